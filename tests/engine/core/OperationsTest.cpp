/*
 * Checks how an operation is found by name and called on a component, on an object, or across the
 * scene. Two component types share the operation name "Hit", so the results show how component
 * order, argument kind and an optional type filter decide which one runs. Object and scene
 * searches return the component called, or null if none fits.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;

namespace {

class Counter : public Behaviour {
public:
    int hits = 0;
    int added = 0;
    void Hit() { hits++; }
    void Add(int n) { added += n; }
    static void Describe(TypeBuilder<Counter>& t) { t.Operation("Hit", &Counter::Hit).Operation("Add", &Counter::Add); }
};

// Has "Hit" too, but as another type: a type filter must skip it.
class Other : public Behaviour {
public:
    int hits = 0;
    void Hit() { hits++; }
    static void Describe(TypeBuilder<Other>& t) { t.Operation("Hit", &Other::Hit); }
};

struct OperationsTest : ::testing::Test, vuvad::test::EngineFixture {
    OperationsTest() {
        TypeRegistry::Instance().Register<Counter>("OpsCounter");
        TypeRegistry::Instance().Register<Other>("OpsOther");
    }
};

TEST_F(OperationsTest, CallsTheFirstComponentWhoseOperationTakesTheArgument) {
    GameObject* o = GameObject::Create("o");
    auto* other = o->AddComponent<Other>();
    auto* counter = o->AddComponent<Counter>();

    EXPECT_EQ(CallOperationOn(*o, "Hit"), other) << "components in order";
    // Here {} stands for no argument; the filter passes over Other, though it comes first.
    EXPECT_EQ(CallOperationOn(*o, "Hit", {}, TypeRegistry::Instance().Get<Counter>()), counter);
    EXPECT_EQ(other->hits, 1);
    EXPECT_EQ(counter->hits, 1);

    // Other has no Add, so the search moves on to Counter.
    EXPECT_EQ(CallOperationOn(*o, "Add", Value(3)), counter);
    EXPECT_EQ(counter->added, 3);
    EXPECT_EQ(CallOperationOn(*o, "Add"), nullptr) << "Add takes an int: a call without one finds nothing";
    // The text "3" is not converted to an int, so this finds nothing.
    EXPECT_EQ(CallOperationOn(*o, "Add", Value("3")), nullptr);
    EXPECT_FALSE(CallOperation(*other, "Add", Value(1)));
    // Still 3: the refused calls changed nothing.
    EXPECT_EQ(counter->added, 3);
}

// The hidden and dying objects are created before the live one, so a search that did not skip them
// would meet them first.
TEST_F(OperationsTest, TheSceneSearchSkipsHiddenAndDyingObjects) {
    GameObject* hidden = GameObject::Create("hidden");
    auto* hiddenCounter = hidden->AddComponent<Counter>();
    hidden->SetActive(false);
    GameObject* dying = GameObject::Create("dying");
    auto* dyingCounter = dying->AddComponent<Counter>();
    // No frame runs in this test, so the object still exists and is only marked for destruction
    // when the search happens.
    vuvad::Destroy(dying);
    GameObject* live = GameObject::Create("live");
    auto* liveCounter = live->AddComponent<Counter>();

    const TypeInfo* type = TypeRegistry::Instance().Get<Counter>();
    EXPECT_EQ(FirstInScene(*type), liveCounter);
    EXPECT_EQ(CallOperationInScene("Hit", {}, type), liveCounter);
    EXPECT_EQ(liveCounter->hits, 1);
    EXPECT_EQ(hiddenCounter->hits + dyingCounter->hits, 0);
    EXPECT_EQ(CallOperationInScene("Missing"), nullptr);
}

}  // namespace
