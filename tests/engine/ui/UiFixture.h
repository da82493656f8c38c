#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInputSystem.h"
#include "engine/ui/Ui.h"
#include "tests/support/EngineFixture.h"

namespace vuvad::test {

// An engine with the UI installed on a 1280 x 720 screen, and builders for small layouts.
struct UiFixture : EngineFixture {
    UIInputSystem& ui = InstallUi(engine);

    UiFixture() {
        Canvas::SetScreenSize({1280.0f, 720.0f});
        Journal().clear();
    }

    GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }

    // A rectangle with its lower-left corner at `min` in its parent (anchored to the parent's
    // lower-left corner), with an Image unless `withImage` is false.
    GameObject* Box(const std::string& name, GameObject* parent, Vector2 min, Vector2 size, bool withImage = true) {
        GameObject* o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        auto& r = RequireRectTransform(*o);
        r.SetAnchors(Vector2::zero(), Vector2::zero());
        r.SetPivot(Vector2::zero());
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(min);
        if (withImage) o->AddComponent<Image>();
        return o;
    }

    void Press(Vector2 at, int id = 0) { ui.Process({UiPointer{id, at, true, true, false, 0}}); }
    void Hold(Vector2 at, int id = 0) { ui.Process({UiPointer{id, at, false, true, false, 0}}); }
    void Release(Vector2 at, int id = 0) { ui.Process({UiPointer{id, at, false, false, true, 0}}); }
    void Tap(Vector2 at, int id = 0) {
        Press(at, id);
        Release(at, id);
    }
    // Press at `from`, move there in `steps` held frames, release at `to`.
    void Swipe(Vector2 from, Vector2 to, int steps = 5, int id = 0) {
        Press(from, id);
        for (int i = 1; i <= steps; ++i) Hold(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / steps), id);
        Release(to, id);
    }
};

// Writes "object:event" into the journal for each pointer event it gets.
struct PointerLog : Behaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    void OnPointerDown(const PointerEventData&) override { Journal().push_back(gameObject().name() + ":down"); }
    void OnPointerUp(const PointerEventData&) override { Journal().push_back(gameObject().name() + ":up"); }
    void OnPointerClick(const PointerEventData&) override { Journal().push_back(gameObject().name() + ":click"); }
};

struct DragLog : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
    void OnBeginDrag(const PointerEventData&) override { Journal().push_back(gameObject().name() + ":begin"); }
    void OnDrag(const PointerEventData&) override { Journal().push_back(gameObject().name() + ":drag"); }
    void OnEndDrag(const PointerEventData&) override { Journal().push_back(gameObject().name() + ":end"); }
};

// Journal entries without the repeated ":drag" lines, which depend on the number of frames.
inline std::vector<std::string> JournalWithoutDrags() {
    std::vector<std::string> out;
    for (auto& s : Journal())
        if (s.size() < 5 || s.substr(s.size() - 5) != ":drag") out.push_back(s);
    return out;
}

inline void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace vuvad::test
