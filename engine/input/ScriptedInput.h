#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvents.h"
#include "engine/input/InputSystem.h"

namespace vuvad {

// A timeline of input, one event per line, times in game seconds, '#' starts a comment:
//
//   0.5 down 640 360        pointer 0 lands (an optional third number picks another pointer)
//   0.6 move 700 360        pointer 0 moves (or hovers, when it is up)
//   0.9 up                  pointer 0 lifts where it is ("up 1" lifts pointer 1)
//   1.0 cancel              pointer 0 is cancelled
//   1.0 key down Space      key names as in KeyCode
//   1.2 key up Space
//   1.3 key press Return    down, and up a frame later
//   1.5 wheel -1            wheel notches
//   2.0 axis Horizontal 0.5 hold an axis (0 releases it)
//   3.0 tap 640 360         down, and up a frame later
//
// Parsing is strict: times never go back, pointers and keys go up only after they went down.
struct ScriptedEvent {
    double time = 0;
    int line = 0;
    InputEvent event;
};

struct InputScript {
    std::string name;
    std::vector<ScriptedEvent> events;

    // Null on the first error; `error` names the script and the line.
    static std::optional<InputScript> Parse(std::string_view text, std::string name, std::string* error);
    static std::optional<InputScript> LoadFile(const std::filesystem::path& path, std::string* error);

    // For bots building a timeline in code; keeps the events in time order.
    InputScript& At(double time, InputEvent event);
};

// Feeds a script's events into the queue on the first frame whose game time has reached them.
class ScriptedInput final : public InputSource {
public:
    explicit ScriptedInput(InputScript script) : script_(std::move(script)) {}

    void Poll(double gameTime) override;
    bool finished() const { return next_ >= script_.events.size(); }
    std::size_t delivered() const { return next_; }
    const InputScript& script() const { return script_; }

private:
    InputScript script_;
    std::size_t next_ = 0;
};

}  // namespace vuvad
