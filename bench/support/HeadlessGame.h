#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"

namespace bench {

// The game as it starts headless, with physics at 50 steps a second, a fixed random seed and no
// saved progress: every benchmark run begins from the same state.
class HeadlessGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit HeadlessGame(int seed = 1);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    vuvad::Engine& engine() { return *engine_; }
    bool Load(std::string_view scene);
    // Runs frames until `ready` holds, for ten game seconds at the most (a menu that waits for a
    // tap never becomes ready without a player).
    void RunUntil(const std::function<bool()>& ready);

private:
    std::unique_ptr<vuvad::Engine> engine_;
};

}  // namespace bench
