/*
 * Plays the endless mode through the same input a player has, and records how each run went. Poll
 * does one step per call: it finishes a pending tap, updates the records, deals with a menu or
 * wall popup, and otherwise steers. LookAtInfiniteCourse reduces the scene to a CourseView for the
 * planner, whose target is kept between replans. Summary can be asked for at any time, even in the
 * middle of a run.
 */
#include "game/bot/InfiniteBot.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/bot/BotInput.h"
#include "game/infinite/InfinityManager.h"
#include "game/infinite/MergeInfinityBall.h"
#include "game/infinite/PatchHandler.h"
#include "game/infinite/PlusMinus.h"
#include "game/infinite/Tier.h"
#include "game/merge/BallController.h"
#include "game/merge/BallModifier.h"
#include "game/merge/BallValue.h"
#include "game/merge/WallBreak.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"

namespace game::bot {

using namespace GameData::MyScripts;
using vuvad::GameObject;
using vuvad::Vector2;
using vuvad::Vector3;

namespace {

constexpr float kLookAhead = 34.0f;
constexpr float kRailHalfWidth = 1.2f;
constexpr float kBallRadius = 0.5f;
constexpr double kSampleEvery = 10.0;

// Tiers in one row: 2, 4 ... 2048, 2A ... 2048A, 2B ...
int Ordinal(int value, char16_t letter) {
    const int step = BallValue::IndexOf(value);
    const int tier = letter == 0 ? 0 : letter - u'A' + 1;
    // Each letter spans 11 values, so with 2 at index 0, 2A is 11 and 4B is 2 * 11 + 1 = 23. A
    // negative index counts as 0.
    return tier * 11 + std::max(step, 0);
}

MergeInfinityBall* PlayerBall(GamePlayManager* manager) {
    if (!manager || !manager->currentPlayer) return nullptr;
    return manager->currentPlayer->GetComponent<MergeInfinityBall>();
}

}  // namespace

// ---- looking ----

CourseView LookAtInfiniteCourse() {
    CourseView v;
    GamePlayManager* manager = GamePlayManager::Instance();
    MergeInfinityBall* ball = PlayerBall(manager);
    auto* controller = ball ? ball->GetComponent<BallController>() : nullptr;
    // The view goes back without seen being set, which makes Poll centre the stick.
    if (!ball || !controller) return v;
    const Vector3 p = ball->transform().position();
    v.seen = true;
    v.x = p.x;
    v.z = p.z;
    // The lowest ball has no step left to lose. This flag goes into the obstacle and minus-gate
    // areas in the place where the gap areas always pass true.
    const bool lastStep = ball->value == 2 && ball->character == 0;
    v.value = lastStep ? 2 : 4;
    v.running = controller->startRun;
    v.minX = controller->minHorizontalMovement;
    v.maxX = controller->maxHorizontalMovement;
    v.lateralSpeed = controller->axisSpeed;
    const int own = Ordinal(ball->value, ball->character);
    // A value `d` steps above the player's, as the planner counts.
    auto relative = [&](int d) { return d < 0 ? 1 : d > 8 ? 3 : v.value << d; };
    // From 4 behind the ball to 34 + 4 = 38 ahead: at z = 100, whatever lies between 96 and 138.
    auto near = [&](float z) { return z > v.z - 4.0f && z < v.z + kLookAhead + 4.0f; };

    for (const auto& owned : vuvad::Engine::Instance().objects()) {
        GameObject& o = *owned;
        if (!Visible(&o) || &o == &ball->gameObject()) continue;
        const Vector3 at = o.transform().position();
        if (auto* free = o.GetComponent<BallModifier>()) {
            if (o.CompareTag(Tags::Ball) && near(at.z)) {
                const int d = Ordinal(free->mainValue, free->character) - own;
                // With the player counted as 4, an equal ball gets 4 and one a step higher gets 8.
                // Lower balls, and those more than 8 steps up, get 3, which is no power of two and
                // so never equals a value on the player's scale.
                v.balls.push_back({at.x, at.z, 0.6f, d >= 0 ? relative(d) : 3});
            }
            // A free ball is never tested for the other roles, even when it is out of range.
            continue;
        }
        if (o.CompareTag(Tags::Obstacle) && near(at.z)) {
            auto* collider = o.GetComponent<vuvad::Collider>();
            if (!collider || !collider->isActiveAndEnabled()) continue;
            const vuvad::Bounds b = collider->bounds();
            // Areas grow by the ball's radius plus 0.3, so the ball can be treated as a point: an
            // obstacle from -1 to 1 blocks -1.8 to 1.8.
            const float m = kBallRadius + 0.3f;
            v.areas.push_back({b.min().x - m, b.max().x + m, b.min().z - m, b.max().z + m, lastStep});
        } else if (auto* wall = o.GetComponent<WallBreak>(); wall && near(at.z)) {
            auto* box = o.GetComponent<vuvad::BoxCollider>();
            // The wall is placed at its smallest z, the face a ball running forward meets first.
            if (box && !box->isTrigger())
                v.walls.push_back({box->bounds().min().z, std::max(1, relative(Ordinal(static_cast<int>(wall->value),
                                                                                        wall->alphabet) - own))});
        } else if (auto* gate = o.GetComponent<PlusMinus>(); gate && near(at.z)) {
            // The plus side merges like a ball of the player's own value; the minus side costs a step.
            v.balls.push_back({at.x - 2.5f, at.z, 2.4f, v.value});
            v.areas.push_back({at.x + 0.05f, at.x + 6.0f, at.z - 1.2f, at.z + 1.2f, lastStep});
        } else if (auto* patch = o.GetComponent<PatchHandler>(); patch && patch->gapFiller) {
            // Unfilled pieces of the gap before the patch's floor: only the rail crosses them.
            const float floorStart = at.z - patch->Length() * 0.5f;
            for (vuvad::Transform* piece : patch->gapFiller->children()) {
                const float z = piece->position().z;
                // Active pieces are already filled, and those beyond the start of the floor are
                // not part of this gap. A patch at z = 50 with length 20 has its floor start at
                // 40.
                if (piece->gameObject().activeSelf() || z > floorStart || !near(z)) continue;
                // 1.2 - 0.5 - 0.15 = 0.55, so the two areas leave a strip from -0.55 to 0.55 for
                // the ball's centre.
                const float m = kRailHalfWidth - kBallRadius - 0.15f;
                v.areas.push_back({-20.0f, -m, z - 1.25f, z + 1.25f, true});
                v.areas.push_back({m, 20.0f, z - 1.25f, z + 1.25f, true});
            }
        } else if (o.CompareTag("PowerUp") && o.name() == "MagnetPoint" && near(at.z)) {
            v.items.push_back({CourseView::Item::Kind::Magnet, at.x, at.z});
        }
    }
    return v;
}

// ---- playing ----

void InfiniteBot::Poll(double gameTime) {
    // The finger goes up in the poll after it went down, and nothing else happens in that poll.
    if (finger_.Release()) return;
    GamePlayManager* manager = GamePlayManager::Instance();
    // Runs before the null check, because a vanished manager must also close an open run.
    Track(manager, gameTime);
    if (!manager || HandleScreens(*manager, gameTime)) {
        stick_.Steer(0.0f);
        return;
    }
    const CourseView view = LookAtInfiniteCourse();
    if (!view.seen || !view.running) {
        stick_.Steer(0.0f);
        // Fills the counter, so the first poll of a run plans at once instead of following an old
        // target.
        sinceReplan_ = settings_.replanFrames;
        return;
    }
    if (++sinceReplan_ >= settings_.replanFrames) {
        planned_ = PlanSteering(view);
        sinceReplan_ = 0;
    }
    // The target may be some frames old, but the axis is worked out from the fresh view each time.
    stick_.Steer(AxisToward(view, planned_));
}

void InfiniteBot::Track(GamePlayManager* manager, double gameTime) {
    if (gameTime >= nextSample_ && vuvad::Engine::Exists()) {
        // Counted from now, so a long gap between polls yields one sample, not a burst.
        nextSample_ = gameTime + kSampleEvery;
        livePatches_.push_back(static_cast<int>(vuvad::FindObjectsOfType<PatchHandler>(true).size()));
    }
    if (manager != manager_.get()) {
        if (run_) {  // the scene was reloaded under a run that never saw its end
            run_->outcome = "over";
            runs_.push_back(*run_);
            run_.reset();
        }
        manager_ = vuvad::Ref<GamePlayManager>(manager);
        runStart_.reset();
    }
    MergeInfinityBall* ball = PlayerBall(manager);
    auto* controller = ball ? ball->GetComponent<BallController>() : nullptr;
    if (!ball || !controller) return;
    // The flag check matters after a run ends: startRun may still be set, and without it the same
    // run would open again.
    if (!run_ && controller->startRun && !manager->gameOverFlag) {
        run_.emplace();
        runStart_ = gameTime;
        // Ordinals start at 0, so -1 makes the first ball seen set the label.
        runBestOrdinal_ = -1;
    }
    if (!run_) return;
    const int ordinal = Ordinal(ball->value, ball->character);
    if (ordinal > runBestOrdinal_) {
        runBestOrdinal_ = ordinal;
        run_->highestLabel = Tiers::Label(ball->CurrentTier());
    }
    bestOrdinal_ = std::max(bestOrdinal_, ordinal);
    run_->score = controller->GetScore();
    lastScore_ = run_->score;
    // runStart_ is set together with run_ and cleared only once run_ is empty, so it holds a value
    // here.
    run_->gameSeconds = gameTime - *runStart_;
    run_->outcome = "running";
    if (manager->gameOverFlag) {
        run_->outcome = "over";
        // Stored after the score and time above were updated, so the record has the final figures.
        runs_.push_back(*run_);
        run_.reset();
    }
}

InfiniteSummary InfiniteBot::Summary() const {
    InfiniteSummary s;
    s.score = lastScore_;
    s.highScore = PlayerPrefsHandler::HighScore();
    if (bestOrdinal_ >= 0) {
        // Reverses Ordinal: 13 gives 2 << 2 = 8 and tier 1, hence the label 8A.
        s.highestValue = 2 << (bestOrdinal_ % 11);
        const int tier = bestOrdinal_ / 11;
        s.highestLetter = tier == 0 ? "" : BallValue::LetterText(static_cast<char16_t>(u'A' + tier - 1));
        s.highestLabel = std::to_string(s.highestValue) + s.highestLetter;
    }
    s.wallsBroken = MergeInfinityBall::wallsBroken;
    s.gapPiecesFilled = PatchHandler::gapsFilledTotal;
    s.patchesCreated = InfinityManager::patchesCreated;
    s.patchesDestroyed = InfinityManager::patchesDestroyed;
    s.livePatches = livePatches_;
    for (int n : livePatches_) s.maxLivePatches = std::max(s.maxLivePatches, n);
    s.runs = runs_;
    // A run still going is added to the copy only, with the outcome "running"; Track files it for
    // good when it ends.
    if (run_) s.runs.push_back(*run_);
    return s;
}

// Returns true when a screen claims this frame, which makes Poll centre the stick and skip
// steering.
bool InfiniteBot::HandleScreens(GamePlayManager& manager, double gameTime) {
    auto* ui = manager.GetGamePlayUIManager();
    if (!ui) return false;
    GameObject* hud = ui->GetMenu(Menus::HUD);
    GameObject* wallPopup = ui->GetSubMenu(Menus::BreakTheWallPopup);
    GameObject* tapToPlay = Child(hud, "TapToPlay");
    const std::string screen = Visible(wallPopup) ? "wall" : Visible(tapToPlay) ? "menu" : "";
    if (screens_.Look(screen, gameTime)) asked_.reset();
    if (screen.empty()) return false;
    // Still returns true while waiting, so the bot does not steer behind a screen it has yet to
    // answer.
    if (!screens_.LookedAt(settings_.tapDelay, gameTime)) return true;
    if (screen == "wall") {
        // A video lowers the wall to the ball's value; ask once and wait for it.
        if (!asked_)
            finger_.TapOn(Child(wallPopup, "Watch"));
        asked_ = gameTime;
        return true;
    }
    finger_.TapOn(tapToPlay);
    // Restarts the wait, so if the menu stays up the next tap comes only after another tapDelay.
    screens_.Again(gameTime);
    return true;
}

}  // namespace game::bot
