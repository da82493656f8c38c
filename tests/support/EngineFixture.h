#pragma once
#include <string>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vuvad::test {

// An engine with the core types registered, for one test.
struct EngineFixture {
    EngineFixture() { RegisterCoreTypes(); }
    Engine engine;
    void Frames(int n, float dt = 1.0f / 60.0f) { engine.RunFrames(n, dt); }
};

// Records lifecycle calls into a shared journal.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

}  // namespace vuvad::test
