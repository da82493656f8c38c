/*
 * Shared support for the input tests: an engine with input installed, a test fixture around it,
 * and a component that journals input as text. The harness sets up the engine, then tests call
 * Frame() to advance it by a fixed step. During those frames the probe collects lines from finger
 * events and from its own Update, and tests compare or search them as strings.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/LeanTouch.h"
#include "tests/support/EngineFixture.h"

namespace vuvad::test {

// Journal text for a phase. Tests search for these exact words, as in "[0 Began (640,100)", so
// changing one breaks them. The final "?" covers a value outside the enumerators.
inline const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

// Writes down, once per frame from Update, everything game code can read from input, plus the
// finger events raised before it; two runs that read the same produce equal journals.
class InputProbe : public Behaviour {
public:
    // Frame lines start with "frame N:" and finger lines with two spaces, so a search by frame
    // prefix skips the finger lines.
    std::vector<std::string> lines;

    void OnEnable() override {
        // Builds a listener for one kind of event. The inner lambda copies the label pointer,
        // which refers to a string literal, and so stays valid after OnEnable returns.
        auto note = [this](const char* what) {
            return [this, what](LeanFinger& f) {
                lines.push_back(fmt::format("  {} finger {} at ({},{}) from ({},{}) age {:.4f}{}", what, f.Index,
                                            f.ScreenPosition.x, f.ScreenPosition.y, f.StartScreenPosition.x,
                                            f.StartScreenPosition.y, f.Age, f.Tap ? " tap" : ""));
            };
        };
        // The second argument is the owner under which OnDisable removes the listener again.
        LeanTouch::OnFingerDown.Add(note("down"), this);
        LeanTouch::OnFingerUp.Add(note("up"), this);
        LeanTouch::OnFingerTap.Add(note("tap"), this);
    }
    // The listeners hold this, so they must go when the probe is disabled or events would still
    // write into it.
    void OnDisable() override {
        LeanTouch::OnFingerDown.RemoveOwner(this);
        LeanTouch::OnFingerUp.RemoveOwner(this);
        LeanTouch::OnFingerTap.RemoveOwner(this);
    }
    void Update() override {
        // The button flags read "DH-" on the frame of a press, "-H-" while held and "--U" on
        // release. Fixed decimals keep the smoothed values comparable as text.
        std::string l = fmt::format("frame {}: H {:.4f} Hraw {} V {:.4f} MX {:.4f} MY {:.4f} W {:.2f} mouse ({},{}) btn {}{}{}",
                                    Time::frameCount(), Input::GetAxis("Horizontal"), Input::GetAxisRaw("Horizontal"),
                                    Input::GetAxis("Vertical"), Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"),
                                    Input::GetAxis("Mouse ScrollWheel"), Input::mousePosition().x,
                                    Input::mousePosition().y, Input::GetMouseButtonDown(0) ? "D" : "-",
                                    Input::GetMouseButton(0) ? "H" : "-", Input::GetMouseButtonUp(0) ? "U" : "-");
        for (const Touch& t : Input::touches())
            l += fmt::format(" [{} {} ({},{}) d({},{})]", t.fingerId, PhaseName(t.phase), t.position.x, t.position.y,
                             t.deltaPosition.x, t.deltaPosition.y);
        // Starts at 1, so key code 0 is left out. Walking by code lists keys in code order,
        // whatever order they changed in.
        for (int k = 1; k < kKeyCodeCount; ++k) {
            auto key = static_cast<KeyCode>(k);
            if (Input::GetKeyDown(key)) l += fmt::format(" {}-down", KeyCodeName(key));
            if (Input::GetKeyUp(key)) l += fmt::format(" {}-up", KeyCodeName(key));
        }
        lines.push_back(l);
    }
};

// An engine with input installed on a 1280 × 720 screen.
struct InputHarness : EngineFixture {
    // The EngineFixture base is constructed before this initialiser runs, so the engine exists
    // when input is installed into it.
    InputHarness() : input(InstallInput(engine)) {
        RegisterInputTypes();
        Input::SetScreenSize(1280, 720);
    }
    InputSystem& input;
    // Tests count frames against this step: 3 frames are 0.05 s and 30 are half a second.
    static constexpr float kDt = 1.0f / 60.0f;
    void Frame() { engine.RunFrame(kDt); }
};

// Kept apart from the harness so that a plain function can build a harness of its own, even
// several in one test.
struct InputFixture : ::testing::Test, InputHarness {};

}  // namespace vuvad::test
