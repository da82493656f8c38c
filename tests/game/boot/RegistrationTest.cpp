#include <gtest/gtest.h>

#include "engine/core/DataChecks.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "game/setup/GameSetup.h"

namespace {

// The types are registered from the lines beside their classes, library by library: a type only
// the data names (no code refers to it) is still there once the game is set up, and a base class
// is known as the component it is before its subclasses, whatever order they are registered in.
TEST(Registration, EveryComponentTypeTheDataNamesIsRegistered) {
    vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
    game::RegisterAllTypes();
    const auto used = vuvad::ComponentTypesInData();
    ASSERT_GT(used.size(), 50u) << "the scan found the data";
    auto& registry = vuvad::TypeRegistry::Instance();
    for (const std::string& name : used) {
        const vuvad::TypeInfo* type = registry.Find(name);
        EXPECT_TRUE(type && type->create) << "'" << name << "' is not a registered component type";
    }
    const vuvad::TypeInfo* box = registry.Find("BoxCollider");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->base, nullptr);
    EXPECT_EQ(box->base, registry.Find("Collider")) << "the base is the registered component, not a bare record";
}

}  // namespace
