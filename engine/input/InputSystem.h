#pragma once
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputEvents.h"

namespace vuvad {

// Something that pushes events into InputEvents when the frame starts (a script, a bot, a window).
class InputSource {
public:
    virtual ~InputSource() = default;
    // `gameTime`: the game clock of the frame about to run.
    virtual void Poll(double gameTime) = 0;
};

// Turns the queued events into the frame's input state at the start of each frame: polls the
// sources, drains the queue, derives touches and axes, steps the on-screen controls, then updates
// the gesture fingers and raises their events, all before any Update. A pointer or key that went
// down or up this frame cannot change again in the same frame: the queue stops there and the rest
// waits for the next frame, so a tap is always seen as down, then up a frame later.
// One at a time; it resets the shared input state when made and when dropped.
class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    void BeginFrame() override;

    InputSource& AddSource(std::unique_ptr<InputSource> source);
    template <class T, class... Args>
    T& AddSource(Args&&... args) {
        return static_cast<T&>(AddSource(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    void RemoveSource(const InputSource& source);

private:
    bool Apply(const InputEvent& e);
    std::vector<std::unique_ptr<InputSource>> sources_;
};

// Adds the input system once and returns it.
InputSystem& InstallInput(Engine& engine);
// Registers TouchPad, Joystick and LeanTouch for data files.
void RegisterInputTypes();

}  // namespace vuvad
