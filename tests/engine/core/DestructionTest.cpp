// End-of-frame destruction: each doomed subtree is visited once, however many roots die together.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/EngineFixture.h"
#include "engine/core/GameObject.h"

using namespace vuvad;

namespace {

// How often each callback ran on one component.
struct Calls {
    int disables = 0, destroys = 0;
};
// Keyed by address, which is only compared and never followed, so the counts can still be read
// after the components are gone.
std::map<const void*, Calls>& Counts() {
    static std::map<const void*, Calls> m;
    return m;
}
// Call sequence across components; only those with a label add to it.
std::vector<std::string>& Order() {
    static std::vector<std::string> o;
    return o;
}

class Counted : public Behaviour {
public:
    std::string label;
    Ref<GameObject> alsoDestroy;  // destroyed from this component's OnDestroy
    void OnDisable() override {
        Counts()[this].disables++;
        if (!label.empty()) Order().push_back(label + ".OnDisable");
    }
    void OnDestroy() override {
        Counts()[this].destroys++;
        if (!label.empty()) Order().push_back(label + ".OnDestroy");
        // Asks for another destruction while one is under way. If the target is already gone,
        // get() is null and nothing is asked.
        if (GameObject* o = alsoDestroy.get()) Destroy(o);
    }
};

struct DestructionTest : ::testing::Test, test::EngineFixture {
    DestructionTest() {
        // Both containers outlive a test, and a later component could reuse an old address.
        Counts().clear();
        Order().clear();
    }
};

// Makes 300 trees of three objects, each with a Counted, so 900 entries are expected.
TEST_F(DestructionTest, ManyRootsInOneFrameGetEachCallOnce) {
    constexpr int kRoots = 300;
    std::vector<Counted*> all;
    for (int i = 0; i < kRoots; ++i) {
        GameObject* root = GameObject::Create("root");
        GameObject* child = GameObject::Create("child", &root->transform());
        GameObject::Create("grandchild", &child->transform());
        for (GameObject* o : {root, child}) all.push_back(o->AddComponent<Counted>());
        all.push_back(child->transform().GetChild(0)->gameObject().AddComponent<Counted>());
    }
    Frames(1);
    // Gathered into a list of its own first, so Destroy is not called while walking
    // engine.objects().
    std::vector<GameObject*> roots;
    for (auto& o : engine.objects())
        if (!o->transform().parent()) roots.push_back(o.get());
    for (GameObject* r : roots) Destroy(r);
    // A child destroyed as well as its root, and a component destroyed as well as its object.
    Destroy(roots[0]->transform().GetChild(0)->gameObject());
    // Each pass pushes root, child, then grandchild, so all[1] belongs to the first root's child.
    Destroy(*all[1]);
    Frames(1);
    ASSERT_EQ(Counts().size(), all.size());
    for (auto& [component, calls] : Counts()) {
        EXPECT_EQ(calls.disables, 1);
        EXPECT_EQ(calls.destroys, 1);
    }
    EXPECT_TRUE(engine.objects().empty());
}

TEST_F(DestructionTest, SubtreeDisablesBeforeDestroysAndCallbacksMayDestroyMore) {
    GameObject* a = GameObject::Create("A");
    GameObject* a1 = GameObject::Create("A1", &a->transform());
    GameObject* b = GameObject::Create("B");
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* late = GameObject::Create("Late", &keeper->transform());
    auto add = [](GameObject* o, const char* label) {
        auto* c = o->AddComponent<Counted>();
        c->label = label;
        return c;
    };
    add(a, "a");
    // late hangs under keeper, outside both doomed trees, so only a1's OnDestroy can bring it
    // down.
    add(a1, "a1")->alsoDestroy = Ref<GameObject>(late);
    add(b, "b");
    add(late, "late");
    Frames(1);
    Destroy(a);
    Destroy(b);
    Frames(1);
    // Within a tree all disables come before the destroys, parent first. late is asked for during
    // a1.OnDestroy, yet waits until b is done and still dies in the same frame.
    EXPECT_EQ(Order(), (std::vector<std::string>{"a.OnDisable", "a1.OnDisable", "a.OnDestroy", "a1.OnDestroy",
                                                 "b.OnDisable", "b.OnDestroy", "late.OnDisable", "late.OnDestroy"}));
    EXPECT_EQ(keeper->transform().childCount(), 0);
    ASSERT_EQ(engine.objects().size(), 1u);
}

}  // namespace
