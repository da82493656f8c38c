/*
 * Plays merge levels poll by poll: it turns the live scene into a CourseView, plans a route of
 * lanes over it and steers along that route. Each poll first records how the level stands, then
 * answers a screen if one is in the way, and follows the road when none is. The planner is a
 * dynamic program over road slices, lanes, merges made and shield state, and works from the
 * CourseView alone. The tracked level links the parts: its revive count and saved number guide the
 * taps, and it becomes a LevelRecord once the manager changes.
 */
#include "game/bot/MergeBot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "game/bot/BotInput.h"
#include "game/common/GameMode.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/merge/Ball.h"
#include "game/merge/BallController.h"
#include "game/merge/DestructableCubePiece.h"
#include "game/merge/PlayerBallMerge.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/shell/LevelBasedParams.h"

namespace game::bot {

using GameData::MyScripts::GameMode;
using GameData::MyScripts::GamePlayManager;
using GameData::MyScripts::LevelBasedParams;
using GameData::MyScripts::PlayerPrefsHandler;
namespace Menus = GameData::MyScripts::Menus;
namespace Tags = GameData::MyScripts::Tags;
using vuvad::GameObject;
using vuvad::Vector2;
using vuvad::Vector3;

namespace {

constexpr float kLookAhead = 32.0f;     // how far down the road the bot looks
constexpr float kSlice = kRouteSlice;   // the planner's step along the road
constexpr float kForwardSpeed = 10.0f;  // the push on flat ground
constexpr float kBallRadius = 0.5f;     // the player's own collider
constexpr double kVideoPatience = 6.0;  // seconds a rewarded video may take to pay

}  // namespace

// ---- looking ----

CourseView LookAtPlayer() {
    // `seen` stays false until the manager, the player and both its components are found, so
    // callers must test it before they use the other fields, which until then hold their defaults.
    CourseView v;
    GamePlayManager* manager = GamePlayManager::Instance();
    if (!manager || !manager->currentPlayer) return v;
    GameObject& player = *manager->currentPlayer;
    auto* merge = player.GetComponent<GameData::MyScripts::PlayerBallMerge>();
    auto* controller = player.GetComponent<GameData::MyScripts::BallController>();
    if (!merge || !controller) return v;
    const Vector3 p = player.transform().position();
    v.seen = true;
    v.x = p.x;
    v.z = p.z;
    v.value = merge->GetPlayerNumber();
    v.shield = merge->IsShielded();
    v.running = controller->startRun;
    v.minX = controller->minHorizontalMovement;
    v.maxX = controller->maxHorizontalMovement;
    v.lateralSpeed = controller->axisSpeed;
    // Without a level, upgradeValue stays 16 and finale stays empty, which the planner takes as a
    // road without an ending.
    if (LevelBasedParams* level = manager->currentLevel.get()) {
        v.upgradeValue = level->ballUpgradeValue;
        if (vuvad::Transform* finale = level->GetEndingScenePoint(0)) v.finale = finale->position().z;
    }
    return v;
}

CourseView LookAtCourse() {
    CourseView v = LookAtPlayer();
    if (!v.seen) return v;
    // Safe to dereference here because `seen` is set only after LookAtPlayer has found both the
    // manager and its player.
    GameObject& player = *GamePlayManager::Instance()->currentPlayer;

    for (const auto& owned : vuvad::Engine::Instance().objects()) {
        GameObject& o = *owned;
        if (!Visible(&o) || &o == &player) continue;
        const Vector3 at = o.transform().position();
        // The position is a single point while a collider can reach far past it, so 4 extra units
        // at both ends keep long obstacles in view when only their edge is in range.
        if (at.z < v.z - 4.0f || at.z > v.z + kLookAhead + 4.0f) continue;
        if (auto* ball = o.GetComponent<GameData::MyScripts::Ball>()) {
            if (!ball->IsBallMerged())
                v.balls.push_back({at.x, at.z, 0.5f * o.transform().lossyScale().x, ball->GetNumber()});
            continue;
        }
        const std::string& tag = o.tag();
        if (tag == Tags::Obstacle || tag == Tags::Hole) {
            auto* collider = o.GetComponent<vuvad::Collider>();
            if (!collider || !collider->isActiveAndEnabled()) continue;
            const bool hole = tag == Tags::Hole;
            // The planner treats the ball as a point, so areas grow by its radius plus some room:
            // 0.8 around an obstacle, 0.95 around a hole. An obstacle from x = 1 to 2 thus bars
            // centres between 0.2 and 2.8.
            const float margin = kBallRadius + (hole ? 0.45f : 0.3f);
            const vuvad::Bounds b = collider->bounds();
            v.areas.push_back({b.min().x - margin, b.max().x + margin, b.min().z - margin, b.max().z + margin, hole});
        } else if (tag == "Coin") {
            v.items.push_back({CourseView::Item::Kind::Coin, at.x, at.z});
        } else if (tag == "PowerUp") {
            const std::string& n = o.name();
            if (n.starts_with("Magnet")) v.items.push_back({CourseView::Item::Kind::Magnet, at.x, at.z});
            else if (n.starts_with("Shield")) v.items.push_back({CourseView::Item::Kind::Shield, at.x, at.z});
            else if (n.starts_with("Upgrade")) v.items.push_back({CourseView::Item::Kind::Upgrade, at.x, at.z});
        } else if (auto* wall = o.GetComponent<GameData::MyScripts::DestructableCubePiece>()) {
            // It judges the ball where its trigger begins.
            auto* collider = o.GetComponent<vuvad::Collider>();
            // A scattered wall is left out and so demands no value. Without a collider the
            // object's own z serves as the front edge.
            if (!wall->scattered) v.walls.push_back({collider ? collider->bounds().min().z : at.z, wall->value});
        }
    }
    return v;
}

// ---- planning ----

namespace {

// Exact for powers of two: bit_width(8) is 4, which gives 3. Other values round down.
int Log2(int v) { return std::bit_width(static_cast<unsigned>(v)) - 1; }

}  // namespace

// Runs the whole plan and keeps one entry. Index 1 exists because PlanRoute returns kSlices + 1
// entries on both of its paths.
float PlanSteering(const CourseView& view) { return PlanRoute(view)[1]; }

float AxisToward(const CourseView& view, float laneX) {
    // The divisor is the sideways distance covered at full axis while the ball rolls one slice: at
    // lateral speed 10 it is 10 * 0.6 / 10 = 0.6 units. A lane 0.3 away gives an axis of 0.5, and
    // one 0.6 or more away gives the full axis.
    return std::clamp((laneX - view.x) / (view.lateralSpeed * kSlice / kForwardSpeed), -1.0f, 1.0f);
}

std::vector<float> PlanRoute(const CourseView& v) {
    constexpr int kSlices = static_cast<int>(kLookAhead / kSlice);
    if (v.finale && v.z > *v.finale - 6.0f) return std::vector<float>(kSlices + 1, 0.0f);  // the ending: straight into its walls
    constexpr float kLane = 0.25f;
    constexpr float kDead = -1e6f;
    // Limits of -4.4 and 4.4 give 8.8 / 0.25 = 35.2, so 36 lanes, the last at x = 4.35.
    const int lanes = std::max(1, static_cast<int>(std::floor((v.maxX - v.minX) / kLane)) + 1);
    // Doublings left until 2048. At value 256 this is 11 - 8 = 3, so steps is 4 and the plan may
    // count 0 to 3 merges. The cap of 7 keeps the state table small for low values.
    const int top = Log2(2048) - Log2(std::max(2, v.value));
    const int steps = std::min(7, top + 1);  // merges still to come, 0 .. steps-1
    // Sideways reach per slice at the forward speed of a flat road, with room to spare.
    const float reach = v.lateralSpeed / kForwardSpeed * kSlice * 0.6f;
    // At lateral speed 10 the reach is 0.36 units, which makes the window one lane per slice. The
    // minimum of 1 matters for a slower ball, whose plan could otherwise never change lanes.
    const int window = std::max(1, static_cast<int>(reach / kLane));
    auto laneX = [&](int l) { return v.minX + kLane * static_cast<float>(l); };

    // What lies in each slice.
    struct SliceContent {
        std::vector<const CourseView::Ball*> balls;
        std::vector<const CourseView::Area*> areas;
        std::vector<const CourseView::Item*> items;
        int wall = 0;
    };
    // The slices hold pointers into the vectors of `v`, so those must not change while the plan is
    // made.
    std::vector<SliceContent> content(kSlices + 1);
    // Rounds to the nearest slice: 3 units ahead is slice 5. Whatever rounds to slice 0 or less is
    // dropped below, since the first lane the plan can choose is at slice 1.
    auto sliceOf = [&](float z) { return static_cast<int>(std::lround((z - v.z) / kSlice)); };
    for (const auto& b : v.balls)
        if (int s = sliceOf(b.z); s >= 1 && s <= kSlices) content[static_cast<std::size_t>(s)].balls.push_back(&b);
    for (const auto& it : v.items)
        if (int s = sliceOf(it.z); s >= 1 && s <= kSlices) content[static_cast<std::size_t>(s)].items.push_back(&it);
    // Walls at or past the finale end the level rather than demand a value, so they are skipped.
    // When several walls share a slice, the highest value counts.
    for (const auto& w : v.walls)
        if (!v.finale || w.z < *v.finale)
            if (int s = sliceOf(w.z); s >= 1 && s <= kSlices)
                content[static_cast<std::size_t>(s)].wall = std::max(content[static_cast<std::size_t>(s)].wall, w.value);
    // An area fills every slice from its near edge to its far one, so a path cannot slip through
    // its middle. One that has already begun is cut to start at slice 1.
    for (const auto& a : v.areas)
        for (int s = std::max(1, sliceOf(a.z0)); s <= std::min(kSlices, sliceOf(a.z1)); ++s)
            content[static_cast<std::size_t>(s)].areas.push_back(&a);

    // Score of entering (slice, lane) with k merges made, and the merges made after it.
    // `shielded`: the shield is on (or was picked up on the way); it may be picked up here.
    auto enter = [&](int s, int l, int k, bool& shielded, int& kOut) {
        // The order of the checks matters: a shield is picked up first and already helps against
        // areas in this slice, while areas and walls are judged by the value held before this
        // slice's merges.
        const SliceContent& c = content[static_cast<std::size_t>(s)];
        const float x = laneX(l);
        const int value = v.value << k;
        float gain = 0.0f;
        kOut = k;
        for (const auto* it : c.items)
            if (it->kind == CourseView::Item::Kind::Shield && std::abs(x - it->x) < 1.2f && !shielded) {
                shielded = true;
                gain += 60.0f;
            }
        for (const auto* a : c.areas)
            if (x > a->x0 && x < a->x1) {
                // A hole is a dead end even with a shield. An obstacle without one is a dead end
                // at value 2, where no step is left to lose; above that it costs as much as four
                // merges bring.
                if (a->deadly || (!shielded && value <= 2)) return kDead;
                if (!shielded) gain -= 400.0f;
            }
        if (c.wall && value < c.wall) return kDead;
        for (const auto* b : c.balls)
            if (std::abs(x - b->x) < kBallRadius + b->radius - 0.15f) {
                // Merges are planned head on: a glancing touch may come too late or not at all.
                if (b->value == (v.value << kOut) && kOut + 1 < steps && std::abs(x - b->x) < 0.45f) {
                    // Raising kOut at once lets the next ball match the doubled value: at 4,
                    // lined-up balls of 4 and 8, listed in that order, count as two merges.
                    ++kOut;
                    gain += 100.0f;
                } else {
                    gain -= 3.0f;
                }
            }
        for (const auto* it : c.items) {
            const float d = std::abs(x - it->x);
            switch (it->kind) {
                case CourseView::Item::Kind::Coin:
                    if (d < 0.9f) gain += 2.0f;
                    break;
                case CourseView::Item::Kind::Magnet:
                    if (d < 1.2f) gain += 30.0f;
                    break;
                case CourseView::Item::Kind::Shield:
                    break;
                case CourseView::Item::Kind::Upgrade:
                    if (d < 1.2f) {
                        // Doublings from the present value to the upgrade's: at 4, an upgrade to
                        // 16 gives 4 - 2 = 2. With no merges made yet it earns 200 and sets kOut
                        // to 2; with two or more made it costs 200.
                        const int up = Log2(std::max(2, v.upgradeValue)) - Log2(v.value);
                        if (up > kOut) {
                            gain += 100.0f * static_cast<float>(up - kOut);
                            // The cap keeps the merge count inside the state table.
                            kOut = std::min(up, steps - 1);
                        } else {
                            gain -= 200.0f;  // it would set the ball back
                        }
                    }
                    break;
            }
        }
        return gain;
    };

    // States per lane: merges made (0 .. steps-1) times whether the shield is on.
    // The shield half of the states only when a shield is on or lies ahead.
    const bool shieldAhead = v.shield || std::any_of(v.items.begin(), v.items.end(), [](const CourseView::Item& it) {
                                 return it.kind == CourseView::Item::Kind::Shield;
                             });
    // A state is merges * sh + shield bit. When sh is 1 the bit is always 0, and it cannot turn on
    // along the way, because that takes a shield item, whose presence makes sh 2.
    const int sh = shieldAhead ? 2 : 1;
    const int states = steps * sh;
    const std::size_t cells = static_cast<std::size_t>(lanes) * static_cast<std::size_t>(states);
    // Minus infinity marks a cell that no path reaches. From the single start cell, the reachable
    // lanes spread by at most `window` per slice.
    std::vector<float> score((kSlices + 1) * cells, -std::numeric_limits<float>::infinity());
    std::vector<int> from((kSlices + 1) * cells, -1);
    auto at = [&](int s, int l, int st) {
        return static_cast<std::size_t>(s) * cells + static_cast<std::size_t>(l) * static_cast<std::size_t>(states) +
               static_cast<std::size_t>(st);
    };
    const int startLane = std::clamp(static_cast<int>(std::lround((v.x - v.minX) / kLane)), 0, lanes - 1);
    score[at(0, startLane, v.shield ? 1 : 0)] = 0.0f;
    for (int s = 1; s <= kSlices; ++s)
        for (int l = 0; l < lanes; ++l)
            for (int st = 0; st < states; ++st) {
                // The gain depends on the cell entered and the state, not on the lane the ball
                // comes from, so the best predecessor can be found first and `enter` called once.
                float best = -std::numeric_limits<float>::infinity();
                int bestFrom = -1;
                for (int d = 0; d <= window; ++d)
                    for (int side : {-1, 1}) {
                        if (d == 0 && side == 1) continue;
                        const int p = l + side * d;
                        if (p < 0 || p >= lanes) continue;
                        // Moving late costs more than moving early, so the ball is in place in time.
                        const float moved = score[at(s - 1, p, st)] -
                                            0.4f * static_cast<float>(d) * (1.0f + 0.15f * static_cast<float>(s));
                        // The strict comparison settles ties for the smaller move, then for the
                        // predecessor at lower x.
                        if (moved > best) {
                            best = moved;
                            bestFrom = p;
                        }
                    }
                if (bestFrom < 0 || best == -std::numeric_limits<float>::infinity()) continue;
                bool shielded = st % sh == 1;
                int k2 = st / sh;
                const float gain = enter(s, l, st / sh, shielded, k2);
                const int st2 = k2 * sh + (shielded ? 1 : 0);
                // A dead end scores -2,000,000 instead of minus infinity, so its cell stays
                // reachable and a route still comes out when every lane is blocked. The last term
                // draws the ball gently towards x = 0 when nothing else decides.
                const float total = gain <= kDead ? kDead * 2 : best + gain - 0.02f * std::abs(laneX(l));
                // Different states can lead into the same one, for instance by a merge or by an
                // upgrade, so only the better path is kept.
                if (total > score[at(s, l, st2)]) {
                    score[at(s, l, st2)] = total;
                    // Lane and state are packed into one number: with 14 states, lane 20 and state
                    // 3 become 283, and the walk back recovers them as 283 / 14 and 283 % 14.
                    from[at(s, l, st2)] = bestFrom * states + st;
                }
            }

    // The best end, walked back to the lane one slice ahead.
    std::size_t bestCell = 0;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (std::size_t c = 0; c < cells; ++c)
        if (score[kSlices * cells + c] > bestScore) {
            bestScore = score[kSlices * cells + c];
            bestCell = c;
        }
    int l = static_cast<int>(bestCell) / states, st = static_cast<int>(bestCell) % states;
    // Entry 0 keeps the lane the ball is in now; the walk below fills the others from the far end.
    std::vector<float> route(kSlices + 1, laneX(startLane));
    for (int s = kSlices; s >= 1; --s) {
        route[static_cast<std::size_t>(s)] = laneX(l);
        const int f = from[at(s, l, st)];
        if (f < 0) break;
        l = f / states;
        st = f % states;
    }
    return route;
}

// ---- playing ----

namespace {

// Where the level-complete screen stands: "rate", "cards", "next", "wheel" (until it has paid), or "".
std::string LevelCompleteStep(GameObject* complete) {
    if (!Visible(complete)) return "";
    if (Visible(Child(complete, "RateUs"))) return "rate";
    if (Visible(Child(complete, "Cards"))) return Visible(Child(complete, "Next")) ? "next" : "cards";
    GameObject* collect = Child(complete, "Collect");
    auto* button = collect ? collect->GetComponent<vuvad::Button>() : nullptr;
    // A hidden or disabled button yields "", so HandleScreens then sees no screen and taps
    // nothing.
    return Visible(collect) && button && button->interactable() ? "wheel" : "";
}

int PlayerValue(GamePlayManager& manager) {
    if (!manager.currentPlayer) return 0;
    auto* merge = manager.currentPlayer->GetComponent<GameData::MyScripts::PlayerBallMerge>();
    return merge ? merge->GetPlayerNumber() : 0;
}

}  // namespace

void MergeBot::Poll(double gameTime) {
    // A poll in which Release() returns true ends here, so tracking and steering wait for the next
    // one.
    if (finger_.Release()) return;
    GamePlayManager* manager = GamePlayManager::Instance();
    // Tracking comes before the screens because the revive choice depends on the count it keeps,
    // and it must also run while a screen holds up the steering.
    TrackLevel(manager, gameTime);
    if (!manager || HandleScreens(*manager, gameTime)) {
        stick_.Steer(0.0f);
        return;
    }
    // The counter moves only while a route exists. With replanFrames at 4, three polls follow the
    // old route using the cheap player view, and the fourth looks at the whole course.
    const bool replan = route_.empty() || ++sinceReplan_ >= settings_.replanFrames;
    const CourseView view = replan ? LookAtCourse() : LookAtPlayer();
    if (!view.seen || !view.running) {
        stick_.Steer(0.0f);
        // Dropping the route forces a fresh plan on the first poll in which the ball runs again.
        route_.clear();
        return;
    }
    if (replan) {
        route_ = PlanRoute(view);
        // The anchor for finding the ball's place on an ageing route: 1.0 unit past it is
        // floor(1.67) + 1, so entry 2 is aimed at.
        routeZ_ = view.z;
        sinceReplan_ = 0;
    }
    // Be on the route's lane by the time the ball reaches the next slice.
    const auto next = static_cast<std::size_t>(std::clamp(
        static_cast<int>(std::floor((view.z - routeZ_) / kSlice)) + 1, 1, static_cast<int>(route_.size()) - 1));
    // With aimError at 0 no random number is drawn, so the game's sequence is left undisturbed.
    if (settings_.aimError > 0.0f && gameTime - aimSince_ >= settings_.aimDriftSeconds) {
        aimSince_ = gameTime;
        aimOffset_ = vuvad::Random::Range(-settings_.aimError, settings_.aimError);
    }
    stick_.Steer(AxisToward(view, route_[next] + aimOffset_));
}

void MergeBot::TrackLevel(GamePlayManager* manager, double gameTime) {
    if (manager != manager_.get()) {
        // A changed manager marks the end of a level. Finish must run before current_ is reset, or
        // the level's outcome would be lost.
        Finish();
        manager_ = vuvad::Ref<GamePlayManager>(manager);
        current_.reset();
        if (manager) {
            current_.emplace();
            current_->startTime = gameTime;
            current_->record.level = PlayerPrefsHandler::GetCurrentLevel(GameMode::Merge);
        }
    }
    if (!manager || !current_) return;
    Current& c = *current_;
    if (c.record.finale.empty() && manager->endingScene) c.record.finale = manager->endingScene->name();
    // Completion is final: later polls leave the recorded value and time as they are.
    if (c.complete) return;
    if (manager->gameCompleteFlag) {
        c.complete = true;
        c.record.ballValue = PlayerValue(*manager);
        c.record.gameSeconds = gameTime - c.startTime;
    } else if (manager->gameOverFlag && !c.over) {
        // Value and time are taken once, when the game over is first seen. A revive clears `over`,
        // so a later game over replaces them.
        c.over = true;
        c.overValue = PlayerValue(*manager);
        c.overTime = gameTime - c.startTime;
    } else if (!manager->gameOverFlag && c.over) {
        c.over = false;  // revived
        c.record.revivesUsed++;
    }
}

void MergeBot::Finish() {
    // A level left with neither outcome adds no record.
    if (!current_ || (!current_->complete && !current_->over)) return;
    LevelRecord r = current_->record;
    if (current_->complete) {
        r.outcome = "complete";
    } else {
        r.outcome = "over";
        r.ballValue = current_->overValue;
        r.gameSeconds = current_->overTime;
    }
    // Read when the level is left rather than when it ends, so coins stored in between are
    // included.
    r.coins = PlayerPrefsHandler::Coins();
    vuvad::Log::Info("MergeBot: level " + std::to_string(r.level) + " " + r.outcome + " with " +
                     std::to_string(r.ballValue) + " in " + (r.finale.empty() ? "no finale" : r.finale));
    levels_.push_back(r);
    current_.reset();
}

bool MergeBot::HandleScreens(GamePlayManager& manager, double gameTime) {
    auto* ui = manager.GetGamePlayUIManager();
    if (!ui) return false;
    GameObject* revive = ui->GetMenu(Menus::RevivePopup);
    GameObject* hud = ui->GetMenu(Menus::HUD);
    GameObject* tapToPlay = Child(hud, "TapToPlay");
    GameObject* complete = ui->GetMenu(Menus::LevelComplete);
    std::string screen = Visible(revive) ? "revive" : Visible(tapToPlay) ? "menu" : LevelCompleteStep(complete);
    // An empty screen is reported too, before the early return, so that screens_ also learns when
    // a screen has gone.
    if (screens_.Look(screen, gameTime)) asked_.reset();
    if (screen.empty()) return false;
    // Returning true without a tap keeps the ball from being steered while the delay runs.
    if (!screens_.LookedAt(settings_.tapDelay, gameTime)) return true;
    if (screen != "revive" && screen != "menu") {
        // The level's rewards as a player who wants to get on takes them: the free card, then the
        // plain coins (after closing the rating stars when they come).
        GameObject* at = screen == "rate"    ? Child(Child(complete, "RateUs"), "Close")
                         : screen == "cards" ? Child(complete, "Card0")
                         : screen == "next"  ? Child(complete, "Next")
                                             : Child(complete, "NoThanks");
        finger_.TapOn(at);
        screens_.Again(gameTime);
        return true;
    }
    // A video asked for plays for a while: wait for it rather than ask again (which starts it over).
    if (asked_ && gameTime - *asked_ < kVideoPatience) {
        // On the menu the wait lasts only while the shield button is visible; once it is gone, the
        // run is started without using up the six seconds.
        if (screen == "revive" || Visible(Child(hud, "Shield"))) return true;
    }
    if (screen == "revive") {
        if (asked_) return true;  // the countdown ends it
        // With the default of 2, two revives are taken and the third offer is declined. The count
        // rises when the game over flag clears, not when the button is tapped.
        const bool take = current_ && current_->record.revivesUsed < settings_.revivesPerLevel;
        finger_.TapOn(Child(revive, take ? "Revive" : "NoThanks"));
        asked_ = gameTime;
        return true;
    }
    // The shield is asked for once per menu screen. If the tap fails, or the wait has run out,
    // control falls through to starting the run.
    if (!asked_ && current_ && current_->record.level >= settings_.shieldFromLevel)
        if (finger_.TapOn(Child(hud, "Shield"))) {
            asked_ = gameTime;
            return true;
        }
    finger_.TapOn(tapToPlay);
    screens_.Again(gameTime);
    return true;
}

}  // namespace game::bot
