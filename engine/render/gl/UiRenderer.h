#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlCommon.h"
#include "engine/render/gl/RenderTypes.h"

namespace vuvad {
class Graphic;
class Image;
class Text;
class Transform;
}  // namespace vuvad

namespace vuvad::gl {

// Draws the screen canvases over the world, lowest sorting order first, each depth first in
// sibling order: images (sprite, colour and alpha, simple, preserved-aspect and every fill),
// texts (UTF-8 at their font size times the canvas scale, wrapped to their rectangle) and the
// pressed or disabled tint that buttons put on their target graphic. RectMask2D clips.
class UiRenderer {
public:
    explicit UiRenderer(SharedResources& shared) : shared_(shared) {}

    bool Init(std::string* error);
    void Render(int width, int height, const RenderOptions& options, RenderStats& stats);
    // One line of text on a dark band across the top of the screen, over everything.
    void DrawBanner(const std::string& text, int width, int height, RenderStats& stats);

private:
    struct Batch {
        GLuint texture;
        int glyphPage;  // >= 0: the atlas page stands in for the texture
        bool clipped;
        Rect clip;
        std::size_t first, count;
    };
    // Local rectangle units to screen pixels: origin + x * ax + y * ay.
    struct Mapping {
        Vector2 origin, ax, ay;
        Vector2 operator()(float x, float y) const { return origin + ax * x + ay * y; }
        bool axisAligned() const { return ax.y == 0.0f && ay.x == 0.0f; }
    };

    void Walk(Transform& t, bool clipped, Rect clip, const RenderOptions& options, RenderStats& stats);
    void CollectTints(Transform& root);
    void DrawImage(const Image& image, Color color, RenderStats& stats);
    void DrawText(const Text& text, Color color, RenderStats& stats);
    void DrawTextAt(const std::string& utf8, const std::string& fontName, float fontSize, int alignment,
                    float lineSpacing, bool bold, bool italic, Rect rect, const Mapping& map, Color color,
                    RenderStats& stats);
    static Mapping MappingOf(const Transform& t);
    std::shared_ptr<Sprite> SpriteNamed(const std::string& name);
    void Emit(GLuint texture, int glyphPage, const Vector2 corners[], const Vector2 uvs[], int count, Color color);
    void Flush(int width, int height, RenderStats& stats);

    SharedResources& shared_;
    SpritePass pass_;
    std::vector<SpriteVertex> vertices_;
    std::vector<Batch> batches_;
    bool clipped_ = false;
    Rect clip_;
    std::unordered_map<const Graphic*, Color> tints_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace vuvad::gl
