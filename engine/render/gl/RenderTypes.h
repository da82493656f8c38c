#pragma once

namespace vuvad::gl {

// Switches for one frame of drawing (tests compare frames with and without text).
struct RenderOptions {
    bool drawWorldText = true;
    bool drawUi = true;
    bool drawUiText = true;
    // The directional light's shadows; off saves a depth pass on slow machines.
    bool shadows = true;
};

// What the last frame drew.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int meshInstances = 0;
    long meshTriangles = 0;  // of the meshes seen through the cameras
    int shadowCasters = 0;   // drawn into the shadow map this frame, still or moving
    bool skyKept = false;    // the sky was the picture kept from an earlier frame
    int worldGlyphs = 0;
    int uiQuads = 0;
    int uiGlyphs = 0;
};

}  // namespace vuvad::gl
