#pragma once

namespace vuvad {
class Transform;
}

namespace bench {

// A merge level as the game builds one, in low-poly placeholder art: a 220-unit course of
// ground tiles, 160 numbered balls, 16 valued walls, 40 obstacles, a player ball with a trail
// and lane lines, three spark effects, a sun and a sky. Returns the camera's transform.
vuvad::Transform& BuildMergeCourse();
// The merge HUD: level caption, progress bar, coin counter, settings and pause buttons, the
// power-up buttons with prices, and a line of Chinese help text.
void BuildMergeHud();

}  // namespace bench
