/*
 * Sends simulated pointers through the UI input system and checks which objects hear of them, in
 * what order, and when a press becomes a click. Logger components write lines such as
 * "Button:down" to a shared journal, which the tests compare with an expected sequence. Presses,
 * drags and releases find their handlers by walking up from the topmost graphic, and a drag that
 * starts takes the press away from the button. Two further fixtures build on the same input: one
 * loads its UI and click calls from JSON, the other drags a slider.
 */
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/SceneData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace vuvad::test {
namespace {

using Lines = std::vector<std::string>;

// On screen the button covers x 100 to 200 and y 50 to 150. The background has a graphic but no
// handlers, so a press there hits UI without anyone being told.
struct PointerEventsTest : ::testing::Test, UiFixture {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* background = Box("Background", canvas, {0, 0}, {1280, 720});
    // A scrolling strip (takes drags) holding a button with a logger beside it (as the game's
    // click components sit on buttons).
    GameObject* strip = Box("Strip", canvas, {0, 0}, {600, 200});
    GameObject* button = Box("Button", strip, {100, 50}, {100, 100});
    Button* b = button->AddComponent<Button>();
    // Counts the Button's own onClick, while the journal records what the PointerLog beside it
    // hears. The two can differ, as the tests with a disabled logger and a non-interactable button
    // show.
    int clicks = 0;

    PointerEventsTest() {
        // Only the strip handles drags, so a drag that starts on the button is passed up to it.
        strip->AddComponent<DragLog>();
        button->AddComponent<PointerLog>();
        b->onClick.AddListener([this] { ++clicks; });
    }
};

TEST_F(PointerEventsTest, PressReleaseAndDragDecideTheClick) {
    struct Case {
        const char* what;
        // The fixture comes in as an argument, so the lambdas in the table need no captures.
        std::function<void(PointerEventsTest&)> gesture;
        Lines expected;
        int clicks;
    };
    const Case cases[] = {
        {"tap", [](PointerEventsTest& t) { t.Tap({150, 100}); }, {"Button:down", "Button:up", "Button:click"}, 1},
        {"released elsewhere: up without click",
         [](PointerEventsTest& t) {
             // The button owns the press and so hears the release wherever it happens, but a click
             // also needs the release to be over it.
             t.Press({150, 100});
             t.Release({900, 600});
         },
         {"Button:down", "Button:up"}, 0},
        {"pressed elsewhere, released on it", [](PointerEventsTest& t) {
             // The press belongs to nobody here, so the button hears neither the release nor a
             // click.
             t.Press({900, 600});
             t.Release({150, 100});
         }, {}, 0},
        {"a jiggle under the drag threshold still clicks",
         [](PointerEventsTest& t) { t.Swipe({150, 100}, {156, 104}); },
         {"Button:down", "Button:up", "Button:click"}, 1},
        {"a drag taken by the strip ends the press",
         [](PointerEventsTest& t) { t.Swipe({150, 100}, {120, 100}); },
         {"Button:down", "Strip:begin", "Button:up", "Strip:end"}, 0},
        {"a drag that comes back over the button still does not click",
         [](PointerEventsTest& t) {
             // x = 190 is still on the button, so it is the 40-pixel drag that ends the press and
             // not the pointer leaving. Once ended, the press is not restored by coming back.
             t.Press({150, 100});
             t.Hold({190, 100});
             t.Release({150, 100});
         },
         {"Button:down", "Strip:begin", "Button:up", "Strip:end"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The journal and the counter gather across gestures, so both are cleared for each row.
        Journal().clear();
        clicks = 0;
        c.gesture(*this);
        // The repeated drag lines are left out, because their number depends on how a swipe is
        // split into steps; begin and end remain.
        EXPECT_EQ(JournalWithoutDrags(), c.expected);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(b->isPressed());
    }
}

TEST_F(PointerEventsTest, DragEventsCarryPositionsAndDeltas) {
    struct Track : Behaviour, IDragHandler {
        std::vector<PointerEventData> seen;
        // Stores a copy, so each event can be checked after the gesture is over.
        void OnDrag(const PointerEventData& e) override { seen.push_back(e); }
    };
    auto* track = strip->AddComponent<Track>();
    Press({300, 100});
    Hold({320, 100});  // past the 10-pixel threshold: begins and drags at once
    Hold({320, 100});  // no movement: no drag event
    // Each delta is taken from the previous position, here (320, 100), which gives (30, -10).
    // pressPosition stays at (300, 100) for the whole gesture.
    Hold({350, 90});
    Release({350, 90});
    // An assertion that stops the test, as the lines below index into the vector. The release at
    // an unchanged position adds no third event.
    ASSERT_EQ(track->seen.size(), 2u);
    ExpectNear(track->seen[0].delta, {20, 0});
    ExpectNear(track->seen[1].delta, {30, -10});
    ExpectNear(track->seen[1].pressPosition, {300, 100});
    EXPECT_TRUE(track->seen[1].dragging);
    EXPECT_EQ(track->seen[1].pointerDrag.get(), strip);
}

TEST_F(PointerEventsTest, HandlersAreFoundUpTheHierarchy) {
    // The label on the button is the topmost graphic; the button above it takes the events.
    GameObject* label = Box("Label", button, {10, 10}, {80, 30}, false);
    label->AddComponent<Text>()->text = "Play";
    ASSERT_EQ(RaycastUi({130, 80}), label->GetComponent<Text>());
    Tap({130, 80});
    EXPECT_EQ(Journal(), (Lines{"Button:down", "Button:up", "Button:click"}));

    // A handler that only listens for releases still hears of the press it owns.
    struct UpOnly : Behaviour, IPointerUpHandler {
        void OnPointerUp(const PointerEventData&) override { Journal().push_back("Plain:up"); }
    };
    GameObject* plain = Box("Plain", canvas, {800, 400}, {100, 100});
    plain->AddComponent<UpOnly>();
    Journal().clear();
    Tap({850, 450});
    EXPECT_EQ(Journal(), Lines{"Plain:up"});

    // Disabled handlers are passed over.
    button->GetComponent<PointerLog>()->set_enabled(false);
    // The Button on the same object is still enabled, so this tap counts as its second click after
    // the one through the label, while the journal stays empty.
    Journal().clear();
    Tap({150, 100});
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerEventsTest, NonInteractableButtonBlocksButDoesNotClick) {
    // The button stays a raycast target and only refuses the press for itself.
    b->SetInteractable(false);
    Press({150, 100});
    EXPECT_FALSE(b->isPressed());
    Release({150, 100});
    EXPECT_EQ(clicks, 0);
    // Its neighbours on the object still hear the pointer, and nothing below gets it.
    EXPECT_EQ(Journal(), (Lines{"Button:down", "Button:up", "Button:click"}));
    EXPECT_TRUE(ui.IsPointerOverUI(0));

    b->SetInteractable(true);
    Press({150, 100});
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(b->CurrentTint().r, b->pressedColor.r);
    // Hiding the button must drop the press at once, without waiting for the release, or it would
    // come back still looking pressed.
    button->SetActive(false);  // hidden while held
    EXPECT_FALSE(b->isPressed());
    Release({150, 100});
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerEventsTest, PointersAreTrackedSeparately) {
    GameObject* other = Box("Other", canvas, {800, 400}, {100, 100});
    other->AddComponent<PointerLog>();
    // The three flags are down, held and up for that frame, and each Process call carries one
    // frame's pointers. Pointer 2 finishes its click while pointer 1 is still held, so a press
    // stored in one shared place would give the wrong order.
    ui.Process({UiPointer{1, {150, 100}, true, true, false, 0}, UiPointer{2, {850, 450}, true, true, false, 0}});
    ui.Process({UiPointer{1, {150, 100}, false, true, false, 0}, UiPointer{2, {850, 450}, false, false, true, 0}});
    ui.Process({UiPointer{1, {150, 100}, false, false, true, 0}});
    EXPECT_EQ(Journal(), (Lines{"Button:down", "Other:down", "Other:up", "Other:click", "Button:up", "Button:click"}));
}

TEST_F(PointerEventsTest, FedPointersAreDeliveredAtTheStartOfTheNextFrame) {
    // Feed only queues the pointer, so the journal stays empty until a frame runs; Process, used
    // above, delivers at once.
    ui.Feed(UiPointer{0, {150, 100}, true, true, false, 0});
    EXPECT_TRUE(Journal().empty());
    Frames(1);
    EXPECT_EQ(Journal(), Lines{"Button:down"});

    // A source polled every frame; a pointer that stops being held without an "up" is released.
    std::vector<UiPointer> next{UiPointer{0, {150, 100}, false, false, false, 0}};
    ui.SetPointerSource([&](std::vector<UiPointer>& out) { out = next; });
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"Button:down", "Button:up", "Button:click"}));
    // The source refers to the local vector, so it is removed before that vector goes out of
    // scope.
    ui.SetPointerSource(nullptr);
}

// ---- listeners set in data and at run time ----

struct ClickCounter : Behaviour {
    int count = 0;
    int total = 0;
    void Count() { ++count; }
    void Add(int n) { total += n; }
    // Publishes the two methods under the names that the "op" entries in the JSON use; "arg"
    // supplies the number for Add.
    static void Describe(TypeBuilder<ClickCounter>& t) {
        t.Operation("Count", &ClickCounter::Count).Operation("Add", &ClickCounter::Add);
    }
};

struct DataUiTest : ::testing::Test, UiFixture {
    std::vector<GameObject*> roots;

    // The type must be registered before Load, since the JSON refers to it by name.
    DataUiTest() { TypeRegistry::Instance().Register<ClickCounter>("ClickCounter"); }

    void Load(const char* json) {
        std::vector<LoadError> errors;
        // Nothing wakes while the objects are being built, so a component does not start before
        // the objects it refers to exist. If the build fails, no roots are passed on to wake.
        engine.SuspendAwake();
        bool ok = SceneData::BuildFromJson(nlohmann::json::parse(json, nullptr, true, true), "scenes/Ui.json", roots,
                                           errors);
        engine.ResumeAwake(ok ? roots : std::vector<GameObject*>{});
        // Reports each load error without stopping, so the size check on the roots in the test is
        // what ends a failed run.
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
    }
};

TEST_F(DataUiTest, ClickRunsDataCallsAndRunTimeListenersRemoveAllKeepsTheDataOnes) {
    Load(R"({ "objects": [
      { "id": "logic", "components": [ { "type": "ClickCounter" } ] },
      { "name": "Canvas", "components": [
          { "type": "Canvas", "sortingOrder": 2 },
          { "type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [640, 360] } ],
        "children": [
          { "id": "upgrade", "name": "UpgradeBtn", "components": [
              { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                "anchoredPosition": [10, 10], "sizeDelta": [100, 40] },
              { "type": "Image", "sprite": "ui/button", "color": "#FF000080", "imageType": "Filled",
                "fillMethod": "Horizontal", "fillAmount": 1.5 },
              { "type": "Button", "onClick": [ { "target": "logic#ClickCounter", "op": "Count" },
                                               { "target": "logic#ClickCounter", "op": "Add", "arg": 5 } ] } ],
            "children": [ { "name": "Text", "components": [
                { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                { "type": "Text", "text": "升级小球 2", "fontSize": 32, "alignment": "MiddleCenter",
                  "color": [1, 1, 1], "raycastTarget": false } ] } ] } ] } ] })");
    ASSERT_EQ(roots.size(), 2u);
    auto* counter = roots[0]->GetComponent<ClickCounter>();
    Transform* found = roots[1]->transform().Find("UpgradeBtn");
    ASSERT_NE(found, nullptr);
    GameObject* btnObject = &found->gameObject();
    auto* btn = btnObject->GetComponent<Button>();
    auto* image = btnObject->GetComponent<Image>();
    EXPECT_EQ(image->sprite.name, "ui/button");
    // The last two hex digits of the colour are its alpha: 80 in hex is 128 out of 255.
    EXPECT_NEAR(image->color.a, 128.0f / 255.0f, 1e-3f);
    EXPECT_EQ(image->fillAmount(), 1.0f);  // clamped
    auto* label = roots[1]->transform().Find("UpgradeBtn/Text")->gameObject().GetComponent<Text>();
    EXPECT_EQ(label->text, "升级小球 2");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    // 640 x 360 reference on a 1280 x 720 screen: twice the size, from pixel (20, 20).
    ExpectRect(btnObject->GetComponent<RectTransform>()->ScreenRect(), {20, 20, 200, 80});

    // The power-up wiring that runs each time the HUD shows: remove all, add one.
    int runTime = 0;
    // Run twice to stand for two showings. If the removal did not work, the tap below would call
    // the run-time listener twice.
    for (int shown = 0; shown < 2; ++shown) {
        btn->onClick.RemoveAllListeners();
        btn->onClick.AddListener([&] { ++runTime; });
    }
    Tap({100, 50});
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(counter->total, 5);
    EXPECT_EQ(runTime, 1);

    // Now only the two calls from the JSON are left, so the next tap raises the count to 2 and
    // leaves runTime at 1.
    btn->onClick.RemoveAllListeners();
    Tap({100, 50});
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(runTime, 1);
}

// ---- slider ----

struct SliderTest : ::testing::Test, UiFixture {
    // The slider covers x 100 to 500. Its slide area is 380 units wide, from 110 to 490, and that
    // is the range the value is measured along.
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* sliderObject = Box("Slider", canvas, {100, 100}, {400, 40});
    // The usual parts: fill and handle, each inside a slide area inset 10 units either side.
    GameObject* fillArea = Box("FillArea", sliderObject, {10, 0}, {380, 40}, false);
    GameObject* fill = Box("Fill", fillArea, {0, 0}, {0, 0});
    GameObject* handleArea = Box("HandleArea", sliderObject, {10, 0}, {380, 40}, false);
    GameObject* handle = Box("Handle", handleArea, {0, 0}, {20, 0});
    Slider* slider = sliderObject->AddComponent<Slider>();
    std::vector<float> changes;

    SliderTest() {
        // With the pivot in the middle, the handle's centre marks the value.
        handle->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
        handle->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
        slider->fillRect = fill->GetComponent<RectTransform>();
        slider->handleRect = handle->GetComponent<RectTransform>();
        slider->onValueChanged.Add([this](float v) { changes.push_back(v); });
        // Called after both rects are assigned, and without notifying, so that the tests start
        // from 0 with an empty list of changes.
        slider->SetValueWithoutNotify(0);
    }
};

TEST_F(SliderTest, PointerAlongTheSlideAreaSetsTheValue) {
    // Press a quarter of the way along the slide area (x from 110 to 490).
    Press({110 + 95, 120});
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    // The fill was created with no size of its own, so this rectangle comes from the slider
    // stretching it over a quarter of its area: 0.25 x 380 = 95.
    ExpectRect(fill->GetComponent<RectTransform>()->ScreenRect(), {110, 100, 95, 40});
    ExpectNear(handle->GetComponent<RectTransform>()->ScreenRect().center(), {205, 120});

    Hold({110 + 285, 130});  // no drag threshold for a slider
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    Hold({900, 130});  // past the end
    Release({900, 130});
    EXPECT_EQ(slider->value(), 1.0f);
    // One change each for 0.25, 0.75 and 1. The release at the same place adds none.
    EXPECT_EQ(changes.size(), 3u);

    // Grabbing the handle off its centre does not make it jump.
    Press({110 + 380 - 6, 120});
    EXPECT_EQ(slider->value(), 1.0f);
    Hold({110 + 190 - 6, 120});
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    Release({110 + 190 - 6, 120});
}

TEST_F(SliderTest, RangeWholeNumbersAndInteractable) {
    slider->SetRange(0, 10);
    slider->SetWholeNumbers(true);
    // 0.27 of the range 0 to 10 is 2.7, which rounds to 3 rather than being cut to 2.
    Tap({110 + 380 * 0.27f, 120});
    EXPECT_EQ(slider->value(), 3.0f);
    // Clamped to 10 first and then notified with the clamped value, which is why the list holds 10
    // and not 42.
    slider->SetValue(42);
    EXPECT_EQ(slider->value(), 10.0f);
    slider->SetValue(10);  // unchanged: no notification
    EXPECT_EQ(changes, (std::vector<float>{3, 10}));

    slider->interactable = false;
    // A tap at the left end would set 0 if the slider still took input.
    Tap({110, 120});
    EXPECT_EQ(slider->value(), 10.0f);
}

}  // namespace
}  // namespace vuvad::test
