// Frame updates visit only components that have them, in creation order, while components enable,
// disable, start and die during the visit.
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "engine/core/GameObject.h"

using namespace vuvad;
using vuvad::test::Journal;

namespace {

// Overrides no frame hook, so it must not appear in the update lists.
class Idle : public Behaviour {};

// Logs its label before running onUpdate, so the journal shows the visit order whatever the
// callback changes.
class Ticker : public Behaviour {
public:
    std::string label;
    std::function<void()> onUpdate;
    void Update() override {
        Journal().push_back(label);
        if (onUpdate) onUpdate();
    }
};

class LateOnly : public Behaviour {
public:
    int lates = 0;
    void LateUpdate() override { lates++; }
};

struct FrameUpdatesTest : ::testing::Test, test::EngineFixture {
    // The journal is shared between tests, so it starts empty here.
    FrameUpdatesTest() { Journal().clear(); }
    Ticker* Add(const char* label) {
        auto* t = GameObject::Create(label)->AddComponent<Ticker>();
        t->label = label;
        return t;
    }
};

TEST_F(FrameUpdatesTest, OnlyComponentsWithAnUpdateAreListed) {
    for (int i = 0; i < 10; ++i) GameObject::Create("idle")->AddComponent<Idle>();
    auto* late = GameObject::Create("late")->AddComponent<LateOnly>();
    Add("t");
    Frames(1);
    EXPECT_EQ(engine.UpdatingCount(FrameHook::Update), 1u);
    EXPECT_EQ(engine.UpdatingCount(FrameHook::LateUpdate), 1u);
    EXPECT_EQ(engine.UpdatingCount(FrameHook::FixedUpdate), 0u);
    EXPECT_EQ(late->lates, 1);
    // Hiding the object takes its component off the list, so the next frame leaves lates at 1.
    late->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(engine.UpdatingCount(FrameHook::LateUpdate), 0u);
    EXPECT_EQ(late->lates, 1);
}

TEST_F(FrameUpdatesTest, ChangesDuringTheVisitKeepCreationOrder) {
    Ticker* a = Add("a");
    Ticker* b = Add("b");
    Ticker* c = Add("c");
    Ticker* d = Add("d");
    Frames(1);
    Journal().clear();
    // a re-enables d (ahead of the visit: runs this frame) and disables c (skipped).
    d->set_enabled(false);
    a->onUpdate = [&] {
        d->set_enabled(true);
        c->set_enabled(false);
    };
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a", "b", "d"}));
    Journal().clear();
    // Without this, a would disable c again in the next frame.
    a->onUpdate = nullptr;
    b->set_enabled(false);
    d->onUpdate = [&] { b->set_enabled(true); };  // behind: waits for the next frame
    c->set_enabled(true);
    Frames(1);
    // b comes before d in creation order, so its turn has passed when d enables it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a", "c", "d"}));
    Journal().clear();
    // A Ref rather than a raw pointer, because d runs the callback in both frames and a is gone by
    // the second.
    Ref<GameObject> doomed(&a->gameObject());
    d->onUpdate = [doomed] { Destroy(doomed.get()); };
    Frames(2);
    // In the first frame a has already run when d destroys it; the second frame visits only b, c
    // and d.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a", "b", "c", "d", "b", "c", "d"}));
}

}  // namespace
