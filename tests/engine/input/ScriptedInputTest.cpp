/*
 * Checks that a text script of timed events plays back just like live input, and that the script
 * parser accepts and refuses the right text. The playback test runs the same timeline twice, once
 * through a ScriptedInput source and once by pushing events between frames, and compares the
 * probes' journals line by line. The parser tests look at the resulting events or at the error
 * text. The last test builds a script in code instead of parsing one.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/input/InputEvents.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/TouchPad.h"
#include "tests/engine/input/InputTestSupport.h"

namespace vuvad {
namespace {

using test::InputFixture;
using test::InputProbe;

// Input plus a touch pad over the lower half and a probe journaling every frame.
struct ProbedHud : test::InputHarness {
    InputProbe* probe = nullptr;
    ProbedHud() {
        auto* hud = GameObject::Create("HUD");
        auto* pad = hud->AddComponent<TouchPad>();
        // Given as fractions of the screen: 0.5 of 720 puts the top at y 360. The presses at y 100
        // and 150 land on the pad, and pointer 2 at y 600 lands above it.
        pad->areaMax = {1, 0.5f};
        probe = hud->AddComponent<InputProbe>();
    }
};

// Runs past the last event, at frame 102, so the journals also cover what follows the cancel.
constexpr int kFrames = 110;

// Plays the script file and returns the journal. ASSERT macros need a void function, so a failed
// load is reported with EXPECT and returns an empty journal, which then fails the size comparison.
std::vector<std::string> RunScripted() {
    ProbedHud t;
    std::string error;
    auto script = InputScript::LoadFile(VUVAD_TEST_DATA_DIR "/drag-tap-keys.txt", &error);
    EXPECT_TRUE(script) << error;
    if (!script) return {};
    t.input.AddSource<ScriptedInput>(*script);
    for (int i = 0; i < kFrames; ++i) t.Frame();
    return t.probe->lines;
}

// The same timeline as a window front end would deliver it: pushed between frames, before the
// frame (at 60 frames a second) whose game time first reaches the script's time.
std::vector<std::string> RunLive() {
    ProbedHud t;
    // Keyed by frame number: frame 30 stands for 0.5 s. The move at 42 repeats the position from
    // 36, giving an event without travel. Frame 75 holds a down and an up together, so the up is
    // seen at 76.
    const std::map<int, std::vector<InputEvent>> byFrame = {
        {30, {InputEvent::PointerDown(0, 640, 100)}},
        {33, {InputEvent::PointerMove(0, 660, 100)}},
        {36, {InputEvent::PointerMove(0, 700, 110)}},
        {42, {InputEvent::PointerMove(0, 700, 110)}},
        {54, {InputEvent::PointerUp(0)}},
        {60, {InputEvent::KeyDown(KeyCode::RightArrow)}},
        {72, {InputEvent::KeyUp(KeyCode::RightArrow)}},
        {75, {InputEvent::PointerDown(0, 200, 150), InputEvent::PointerUp(0)}},
        {78, {InputEvent::Wheel(1)}},
        {84, {InputEvent::AxisOverride("Mouse X", 0.75f)}},
        {90, {InputEvent::AxisOverride("Mouse X", 0)}},
        {96, {InputEvent::PointerDown(2, 100, 600), InputEvent::PointerMove(2, 120, 600)}},
        {102, {InputEvent::PointerCancel(2)}},
    };
    // Counts from 1 to match the frame numbers the probe prints. Events must be pushed before
    // Frame() or they would show up one frame late.
    for (int frame = 1; frame <= kFrames; ++frame) {
        if (auto it = byFrame.find(frame); it != byFrame.end())
            for (const auto& e : it->second) InputEvents::Push(e);
        t.Frame();
    }
    // Copies the journal out before t and its engine are destroyed.
    return t.probe->lines;
}

// Finds a frame's journal line. The colon in the prefix keeps frame 3 from matching "frame 30:".
// The result refers into lines, so the vector must outlive it.
const std::string& LineOfFrame(const std::vector<std::string>& lines, int frame) {
    std::string prefix = "frame " + std::to_string(frame) + ":";
    for (const auto& l : lines)
        if (l.starts_with(prefix)) return l;
    // Static, because the function returns a reference and a plain local would be gone by then.
    static const std::string none;
    return none;
}

TEST(ScriptedInput, PlaysBackExactlyAsLiveInputDoes) {
    auto scripted = RunScripted();
    auto live = RunLive();
    // Equal sizes keep the index below valid for both journals.
    ASSERT_EQ(scripted.size(), live.size());
    for (std::size_t i = 0; i < scripted.size(); ++i) ASSERT_EQ(scripted[i], live[i]) << "journal line " << i;

    // And what both saw is the timeline itself, not a shared mistake.
    EXPECT_EQ(LineOfFrame(scripted, 29).find("[0 "), std::string::npos);
    EXPECT_NE(LineOfFrame(scripted, 30).find("[0 Began (640,100)"), std::string::npos);
    // No key is down until frame 60, so this value comes from the drag on the pad, from x 640 to
    // 660.
    EXPECT_NE(LineOfFrame(scripted, 33).find("H 1.0000"), std::string::npos) << "20 px × 0.1, clamped";
    // The up gives no position, so the touch ends where the last move left it.
    EXPECT_NE(LineOfFrame(scripted, 54).find("[0 Ended (700,110)"), std::string::npos);
    EXPECT_NE(LineOfFrame(scripted, 60).find("RightArrow-down"), std::string::npos);
    EXPECT_NE(LineOfFrame(scripted, 76).find("[0 Ended (200,150)"), std::string::npos) << "a tap lifts a frame later";
    EXPECT_NE(LineOfFrame(scripted, 84).find("MX 0.7500"), std::string::npos);
    EXPECT_NE(LineOfFrame(scripted, 102).find("[2 Canceled (120,600)"), std::string::npos);
    // The finger went down in frame 75 and up in frame 76, so its age is one frame: 1/60 is
    // 0.0167.
    EXPECT_NE(std::find(scripted.begin(), scripted.end(), "  tap finger 0 at (200,150) from (200,150) age 0.0167 tap"),
              scripted.end());
}

TEST(InputScriptParse, ReadsEveryEventKind) {
    std::string error;
    // Also covers a leading tab, a trailing comment, a CRLF ending and an axis name with a space
    // in it. "key press" and "tap" each expand to a down and an up, so six event lines give eight
    // events.
    auto script = InputScript::Parse(
        "# header\n"
        "0.5 down 640 360\n"
        "\t0.6 move 700 360 # trailing comment\r\n"
        "0.9 up\n"
        "1.0 key press Escape\n"
        "2.0 axis Mouse ScrollWheel -0.5\n"
        "3 tap 10 20 4\n",
        "inline", &error);
    ASSERT_TRUE(script) << error;
    const std::vector<InputEvent> expected = {
        InputEvent::PointerDown(0, 640, 360), InputEvent::PointerMove(0, 700, 360),
        InputEvent::PointerUp(0),             InputEvent::KeyDown(KeyCode::Escape),
        InputEvent::KeyUp(KeyCode::Escape),   InputEvent::AxisOverride("Mouse ScrollWheel", -0.5f),
        InputEvent::PointerDown(4, 10, 20),   InputEvent::PointerUp(4),
    };
    ASSERT_EQ(script->events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(script->events[i].event, expected[i]) << i << ": " << Describe(script->events[i].event);
    EXPECT_EQ(script->events[1].line, 3);
    // The up of a tap has the same time as its down; the input queue is what spreads them over two
    // frames.
    EXPECT_EQ(script->events[7].time, 3.0);
}

TEST(InputScriptParse, RejectsMistakesNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is a fragment to look for. The parser also tracks what is held: a second down,
    // or a move or up of a pointer that isn't down, is refused, and so is releasing a key that
    // isn't down.
    const Case cases[] = {
        {"# c\n\n0.5 dwn 1 2", "line 3: unknown event 'dwn'"},
        {"x down 1 2", "line 1: expected a time"},
        {"-1 tap 1 1", "line 1: expected a time"},
        {"1 down 1 2\n0.5 up", "line 2: time 0.5 is before"},
        {"0", "line 1: expected an event"},
        {"0 up", "pointer 0 is not down"},
        {"0 down 1", "'down' takes X Y [POINTER]"},
        {"0 down nan 2", "expected pixel coordinates"},
        {"0 down 1 2 -1", "pointer ids are whole numbers"},
        {"0 down 1 2\n1 down 3 4", "line 2: pointer 0 is already down"},
        {"0 move 5 5 1", "pointer 1 is not down"},
        {"0 down 1 2\n1 up 640 360", "'up' takes [POINTER]"},
        {"0 key down Spacebar", "unknown key 'Spacebar'"},
        {"0 key up Space", "key Space is not down"},
        {"0 key down Mouse0", "Mouse0 is pointer 0"},
        {"0 key hold Space", "expected 'key down NAME'"},
        {"0 axis Horizontal", "expected 'axis NAME VALUE'"},
        {"0 wheel up", "expected 'wheel NOTCHES'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "bad.txt", &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
        // The name passed to Parse and a line number must lead the error, whichever rule was
        // broken.
        EXPECT_TRUE(error.starts_with("input script 'bad.txt' line ")) << error;
    }
}

TEST(InputScriptParse, MissingFileSaysSo) {
    // A file that can't be opened gives an empty result and a message, as a parse error does.
    std::string error;
    EXPECT_FALSE(InputScript::LoadFile(VUVAD_TEST_DATA_DIR "/no-such-script.txt", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(InputFixture, BotTimelinesBuiltInCodeKeepTimeOrder) {
    InputScript script;
    // Added in the wrong order on purpose: At must sort by time. At 60 frames a second, 0.05 s
    // falls on frame 3 and 0.1 s on frame 6, hence the two loops of three frames.
    script.At(0.1, InputEvent::KeyUp(KeyCode::Space)).At(0.05, InputEvent::KeyDown(KeyCode::Space));
    auto& source = input.AddSource<ScriptedInput>(script);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    // The source counts as finished once its last event has been played.
    EXPECT_TRUE(source.finished());
}

}  // namespace
}  // namespace vuvad
