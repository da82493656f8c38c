#include <gtest/gtest.h>

#include "game/setup/UnplacedComponents.h"

namespace {

// A built component no scene holds never runs: the lint names it, and names a deliberate-unplaced
// entry that a scene has since taken, so the list cannot hide a placed type.
TEST(UnplacedComponentsTest, NamesUnplacedTypesAndStaleListEntries) {
    auto problems = game::CheckUnplacedComponents({"Placed", "Forgotten", "AdmobManager", "AppOpenAdCaller", "Tutorial"},
                                                  {"Placed", "AppOpenAdCaller", "Tutorial"});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].path, "Forgotten");
    EXPECT_NE(problems[0].message.find("held by no scene or prefab"), std::string::npos);
    EXPECT_EQ(problems[1].path, "AppOpenAdCaller");
    EXPECT_NE(problems[1].message.find("listed as unplaced"), std::string::npos);
    for (const auto& [type, reason] : game::DeliberatelyUnplaced()) EXPECT_FALSE(reason.empty()) << type;
}

}  // namespace
