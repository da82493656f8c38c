#pragma once
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

namespace vuvad::rendertest {

// An engine with the render types, the rig and the render system, on the default screen size.
struct RenderFixture : test::EngineFixture {
    RenderFixture() {
        InstallRender(engine);
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
};

// Points the asset loaders at this test folder's data/assets for one test.
class ScopedAssetRoot {
public:
    ScopedAssetRoot() : previous_(Resources::Root()) { Resources::SetRoot(std::filesystem::path(VUVAD_TEST_DATA_DIR) / "assets"); }
    ~ScopedAssetRoot() { Resources::SetRoot(previous_); }

private:
    std::filesystem::path previous_;
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << "x";
    EXPECT_NEAR(actual.y, expected.y, tol) << "y";
    EXPECT_NEAR(actual.z, expected.z, tol) << "z";
}

}  // namespace vuvad::rendertest
