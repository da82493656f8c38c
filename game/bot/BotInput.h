#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector2.h"

namespace vuvad {
class GameObject;
}

namespace game::bot {

// What a player could see and touch: alive and shown.
bool Visible(const vuvad::GameObject* object);

// The first object named `name` anywhere under `root`.
vuvad::GameObject* Child(vuvad::GameObject* root, std::string_view name);

// Where a shown button's middle lies on the screen, in pointer coordinates.
std::optional<vuvad::Vector2> ScreenCentre(vuvad::GameObject* button);

// A tap takes two frames: the pointer goes down now and up on the next frame, as a finger's would.
class TapFinger {
public:
    void Tap(vuvad::Vector2 at);
    // Taps the middle of a shown button; false (and no tap) when it is not shown.
    bool TapOn(vuvad::GameObject* button);
    // Lifts a tap made last frame; true when it did (the frame is spent on it).
    bool Release();

private:
    std::optional<vuvad::Vector2> down_;
};

// The touch pad's "Horizontal" axis, written only when it changes.
class SteeringStick {
public:
    void Steer(float axis);

private:
    float axis_ = 0;
};

// Which screen the bot looks at and since when, so a button is tapped only once a player could
// have read the screen.
class ScreenWatch {
public:
    // Notes the screen shown now ("" for none); true when it differs from the last one noted.
    bool Look(std::string_view screen, double gameTime);
    // The current screen has been looked at for `delay` seconds.
    bool LookedAt(double delay, double gameTime) const { return gameTime - since_ >= delay; }
    // Looks at the same screen afresh, as after tapping one of its buttons.
    void Again(double gameTime) { since_ = gameTime; }

private:
    std::string screen_;
    double since_ = 0;
};

}  // namespace game::bot
