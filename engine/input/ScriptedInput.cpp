/*
 * Turns a text timeline of input into time-stamped events and replays them against the game clock.
 * Parse cuts the text into lines and hands them in order to one Parser, which remembers the last
 * time and the pointers and keys held, so each line is judged by those before it. The first bad
 * line ends the parse without a script. ScriptedInput then walks the events with a cursor that
 * moves only forward, so Poll relies on the time order that Parse and At keep.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>

namespace vuvad {
namespace {

// Events due this close to a frame's time count as reached: frame times add up in floats.
constexpr double kTimeSlack = 1e-6;

// The words are views into `line`, so they last only as long as the caller's text. Runs of blanks
// give no empty words: "1.0   up" yields "1.0" and "up".
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave i at the end with nothing between it and start; without this test
        // they would add an empty word.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

template <class N>
bool ParseNumber(std::string_view text, N& out) {
    // from_chars ignores the locale and may stop early, so the end is checked too: "12px" fails,
    // and so does "1.5" when N is int.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // "inf" and "nan" are valid input to from_chars, but a NaN time would slip through the order
    // checks in Line.
    if constexpr (std::is_floating_point_v<N>) return std::isfinite(out);
    return true;
}

class Parser {
public:
    Parser(std::string name, std::string* error) : name_(std::move(name)), error_(error) {}

    bool Line(int number, std::string_view line) {
        line_ = number;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // The text is split at '\n' alone, so a CRLF file leaves a '\r' here that would stick to
        // the last word and make "360" fail as a number.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto words = Split(line);
        // Blank and comment-only lines are fine, and they still count towards the line number in
        // errors.
        if (words.empty()) return true;
        double time = 0;
        if (!ParseNumber(words[0], time) || time < 0)
            return Fail(fmt::format("expected a time in seconds, got '{}'", words[0]));
        // Equal times pass, so several events can share a moment and keep the order of their
        // lines.
        if (time < lastTime_) return Fail(fmt::format("time {} is before the previous event's {}", time, lastTime_));
        lastTime_ = time;
        time_ = time;
        if (words.size() < 2) return Fail("expected an event after the time");
        std::string_view verb = words[1];
        std::vector<std::string_view> args(words.begin() + 2, words.end());
        if (verb == "down" || verb == "tap") return PointerLanding(verb, args);
        if (verb == "move") return Move(args);
        if (verb == "up" || verb == "cancel") return Lift(verb, args);
        if (verb == "key") return Key(args);
        if (verb == "wheel") return Wheel(args);
        if (verb == "axis") return Axis(args);
        return Fail(fmt::format("unknown event '{}'; expected down, move, up, cancel, tap, key, wheel or axis", verb));
    }

    InputScript Take() { return std::move(script_); }
    void SetName(std::string name) { script_.name = std::move(name); }

private:
    // Returns false so that a handler can report and leave in one statement. The caller may pass a
    // null `error` and get only the failed result.
    bool Fail(const std::string& message) {
        if (error_) *error_ = fmt::format("input script '{}' line {}: {}", name_, line_, message);
        return false;
    }
    void Emit(InputEvent e) { script_.events.push_back({time_, line_, std::move(e)}); }

    bool Position(std::string_view verb, const std::vector<std::string_view>& args, Vector2& at, int& id) {
        if (args.size() != 2 && args.size() != 3)
            return Fail(fmt::format("'{}' takes X Y [POINTER]", verb));
        if (!ParseNumber(args[0], at.x) || !ParseNumber(args[1], at.y))
            return Fail(fmt::format("'{}': expected pixel coordinates, got '{} {}'", verb, args[0], args[1]));
        // Without a third argument the event belongs to pointer 0.
        return PointerId(verb, args.size() == 3 ? args[2] : std::string_view("0"), id);
    }
    bool PointerId(std::string_view verb, std::string_view text, int& id) {
        // A number too large for an int fails in ParseNumber and gets the same message.
        if (!ParseNumber(text, id) || id < 0)
            return Fail(fmt::format("'{}': pointer ids are whole numbers from 0, got '{}'", verb, text));
        return true;
    }

    bool PointerLanding(std::string_view verb, const std::vector<std::string_view>& args) {
        Vector2 at;
        int id = 0;
        if (!Position(verb, args, at, id)) return false;
        if (pointersDown_.contains(id)) return Fail(fmt::format("pointer {} is already down", id));
        Emit(InputEvent::PointerDown(id, at.x, at.y));
        // A tap is complete in itself, so its pointer never enters pointersDown_ and the next line
        // may tap with the same id again.
        if (verb == "tap") Emit(InputEvent::PointerUp(id));
        else pointersDown_.insert(id);
        return true;
    }
    bool Move(const std::vector<std::string_view>& args) {
        Vector2 at;
        int id = 0;
        if (!Position("move", args, at, id)) return false;
        if (id != 0 && !pointersDown_.contains(id))
            return Fail(fmt::format("pointer {} is not down; only pointer 0 can hover", id));
        Emit(InputEvent::PointerMove(id, at.x, at.y));
        return true;
    }
    bool Lift(std::string_view verb, const std::vector<std::string_view>& args) {
        if (args.size() > 1) return Fail(fmt::format("'{}' takes [POINTER]; move the pointer first to lift elsewhere", verb));
        int id = 0;
        if (!args.empty() && !PointerId(verb, args[0], id)) return false;
        // erase returns how many ids it removed, so one call both checks that the pointer was down
        // and marks it as up.
        if (!pointersDown_.erase(id)) return Fail(fmt::format("pointer {} is not down", id));
        Emit(verb == "up" ? InputEvent::PointerUp(id) : InputEvent::PointerCancel(id));
        return true;
    }
    bool Key(const std::vector<std::string_view>& args) {
        if (args.size() != 2 || (args[0] != "down" && args[0] != "up" && args[0] != "press"))
            return Fail("expected 'key down NAME', 'key up NAME' or 'key press NAME'");
        auto key = ParseKeyCode(args[1]);
        if (!key || *key == KeyCode::None) return Fail(fmt::format("unknown key '{}'", args[1]));
        if (*key == KeyCode::Mouse0) return Fail("Mouse0 is pointer 0: use down and up");
        bool held = keysDown_.contains(*key);
        if (args[0] == "up") {
            if (!held) return Fail(fmt::format("key {} is not down", args[1]));
            keysDown_.erase(*key);
            Emit(InputEvent::KeyUp(*key));
            return true;
        }
        if (held) return Fail(fmt::format("key {} is already down", args[1]));
        Emit(InputEvent::KeyDown(*key));
        // Like a tap, a press emits both halves and leaves keysDown_ alone.
        if (args[0] == "press") Emit(InputEvent::KeyUp(*key));
        else keysDown_.insert(*key);
        return true;
    }
    bool Wheel(const std::vector<std::string_view>& args) {
        float notches = 0;
        if (args.size() != 1 || !ParseNumber(args[0], notches)) return Fail("expected 'wheel NOTCHES'");
        Emit(InputEvent::Wheel(notches));
        return true;
    }
    bool Axis(const std::vector<std::string_view>& args) {
        // Axis names may hold spaces ("Mouse X"): the value is the last word.
        float value = 0;
        if (args.size() < 2 || !ParseNumber(args.back(), value)) return Fail("expected 'axis NAME VALUE'");
        std::string name;
        // Joins all words but the last with single spaces: "axis Mouse X 0.5" gives the name
        // "Mouse X" and the value 0.5.
        for (std::size_t i = 0; i + 1 < args.size(); ++i) name += (i ? " " : "") + std::string(args[i]);
        Emit(InputEvent::AxisOverride(name, value));
        return true;
    }

    std::string name_;
    std::string* error_;
    InputScript script_;
    int line_ = 0;
    double time_ = 0, lastTime_ = 0;
    // What the lines so far have left held. A script may end with pointers or keys still in these
    // sets.
    std::set<int> pointersDown_;
    std::set<KeyCode> keysDown_;
};

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string name, std::string* error) {
    Parser parser(name, error);
    int number = 0;
    std::size_t start = 0;
    // `<=` lets empty text, or text ending in '\n', give one last empty line, which Line accepts.
    // Once the final piece is read, start is size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!parser.Line(++number, text.substr(start, end - start))) return std::nullopt;
        start = end + 1;
    }
    // The parser was given its own copy of the name for its messages, so the argument can be moved
    // into the script now.
    parser.SetName(std::move(name));
    return parser.Take();
}

std::optional<InputScript> InputScript::LoadFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "input script '" + path.string() + "': cannot open the file";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts nothing, so str() is empty and Parse returns a script with no events.
    text << in.rdbuf();
    return Parse(text.str(), path.string(), error);
}

InputScript& InputScript::At(double time, InputEvent event) {
    ScriptedEvent e{time, 0, std::move(event)};
    // upper_bound finds the place after events with the same time, so two calls of At(1.0, ...)
    // play in the order they were made.
    auto pos = std::upper_bound(events.begin(), events.end(), time,
                                [](double t, const ScriptedEvent& other) { return t < other.time; });
    events.insert(pos, std::move(e));
    return *this;
}

void ScriptedInput::Poll(double gameTime) {
    // One slow frame can deliver several events: with events at 0.50, 0.52 and 0.60, a poll at
    // 0.55 pushes the first two and leaves next_ at the third.
    while (next_ < script_.events.size() && script_.events[next_].time <= gameTime + kTimeSlack)
        InputEvents::Push(script_.events[next_++].event);
}

}  // namespace vuvad
