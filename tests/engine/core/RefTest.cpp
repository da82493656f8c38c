/*
 * Checks that a handle resolves through a Ref of a base type but not through one of an unrelated
 * type.
 */
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "engine/core/GameObject.h"

using namespace vuvad;

namespace {

class Marker : public Behaviour {};

struct RefTest : ::testing::Test, test::EngineFixture {};

TEST_F(RefTest, AHandleOfAnotherTypeIsCaughtInDebugBuilds) {
    auto* marker = GameObject::Create("A")->AddComponent<Marker>();
    EXPECT_EQ(Ref<Component>::FromHandle(marker->handle()).get(), marker);
    const auto wrong = Ref<Transform>::FromHandle(marker->handle());
    // When NDEBUG is defined the macro only runs the statement and expects no death.
    EXPECT_DEBUG_DEATH((void)wrong.get(), "another type");
}

}  // namespace
