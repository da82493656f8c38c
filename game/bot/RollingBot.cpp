/*
 * Drives the ball by converting a planned ground velocity into pointer strokes, one step per Poll.
 * A poll updates the course record first, then deals with menu screens, and only steers when no
 * screen holds it and the ball has a movable body. PlanRolling reads the level's path and the
 * ground ahead and returns a velocity or a wait; Poll turns that into a force, then into a swipe.
 * The stroke, the course in progress and the platform sightings persist between polls, and Track
 * drops the last two when the manager changes.
 */
#include "game/bot/RollingBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/bot/BotInput.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/PlayerPrefsHandler.h"

namespace game::bot {

using RollingBall::MyScripts::GamePlayManager;
using RollingBall::MyScripts::PlayerPrefsHandler;
using vuvad::GameObject;
using vuvad::Vector2;
using vuvad::Vector3;

namespace {

constexpr float kLookAhead = 2.6f;     // the pursued point, along the path
constexpr float kCruise = 6.5f;        // units a second on the straight
constexpr float kBendSpeed = 4.2f;     // through a sharp bend
constexpr float kGain = 3.0f;          // per second, on the velocity error
constexpr float kBrakeGain = 6.0f;     // when holding the ball still
constexpr float kMaxAccel = 30.0f;
constexpr double kBoardWindow = 0.5;   // seconds after a platform stops in which the bot boards it

// Drops the height, so slopes and falls do not count as steering error.
Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

struct PathView {
    std::vector<Vector3> points;
    int segment = -1;  // the segment nearest the ball
    float along = 0;   // distance from the path's start to the nearest point

    // Walks the segments until the one holding s. With segments of 4 and 6, s = 7 passes the first
    // and lands (7 - 4) / 6 = 0.5 along the second. Zero-length segments are passed over, as they
    // would divide by zero, and an s beyond the end gives the last point.
    Vector3 At(float s) const {
        float acc = 0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const float len = Vector3::Distance(points[i - 1], points[i]);
            if (s <= acc + len && len > 0) return Vector3::Lerp(points[i - 1], points[i], (s - acc) / len);
            acc += len;
        }
        return points.empty() ? Vector3::zero() : points.back();
    }
    // Takes the heading from two points one unit apart, which smooths it across a corner. Near the
    // start the rear point is held at 0.
    Vector3 Direction(float s) const { return Flat(At(s + 0.5f) - At(std::max(0.0f, s - 0.5f))).normalized(); }
};

// Null path points are left out, so their neighbours join directly. With no level or fewer than
// two points, segment stays -1, which PlanRolling takes as having no path.
PathView LookAtPath(GamePlayManager& manager, Vector3 ball) {
    PathView view;
    if (!manager.currentLevel) return view;
    for (const auto& t : manager.currentLevel->pathPoints)
        if (t) view.points.push_back(t->position());
    float best = std::numeric_limits<float>::infinity(), acc = 0;
    for (std::size_t i = 1; i < view.points.size(); ++i) {
        const Vector3 a = view.points[i - 1], b = view.points[i];
        const Vector3 ab = b - a;
        const float len = ab.magnitude();
        // Projects the ball onto the segment as a fraction, clamped to its ends. On a segment 10
        // long with the ball 4 along it, the dot product is 40 and 40 / 100 gives 0.4.
        const float f = len > 0 ? std::clamp(Vector3::Dot(ball - a, ab) / (len * len), 0.0f, 1.0f) : 0.0f;
        const float d = Vector3::Distance(a + ab * f, ball);
        // Strictly less, so at a corner shared by two segments the earlier one wins.
        if (d < best) {
            best = d;
            view.segment = static_cast<int>(i - 1);
            view.along = acc + f * len;
        }
        acc += len;
    }
    return view;
}

// Solid ground under a point, seen from above (zones are not ground).
GameObject* GroundUnder(Vector3 p) {
    vuvad::RaycastHit hit;
    // Starting 1.5 above and reaching 3.5 down, the ray finds ground from 1.5 above the point to 2
    // below it, so the path need not lie exactly on the surface.
    if (!vuvad::Physics::Raycast(p + Vector3(0, 1.5f, 0), Vector3::down(), hit, 3.5f, vuvad::Physics::DefaultRaycastLayers,
                                 vuvad::QueryTriggerInteraction::Ignore) ||
        !hit.collider)
        return nullptr;
    // Prefers the body's object to the collider's, so a platform built of several colliders gives
    // one pointer to compare and to use as a key.
    vuvad::Rigidbody* body = hit.collider->attachedRigidbody();
    return body ? &body->gameObject() : &hit.collider->gameObject();
}

bool InLiftZone(Vector3 p) {
    for (GameObject* zone : GameObject::FindGameObjectsWithTag(PlayerPrefsHandler::OppositeGravityTag)) {
        // Tests the collider's bounding box, not its exact shape, at 0.8 above the point.
        auto* c = zone->GetComponent<vuvad::Collider>();
        if (c && c->isActiveAndEnabled() && c->bounds().Contains(p + Vector3(0, 0.8f, 0))) return true;
    }
    return false;
}

}  // namespace

// ---- planning ----

RollingPlan PlanRolling(GamePlayManager& manager, double gameTime, PlatformWatch& watch) {
    RollingPlan plan;
    if (!manager.ball) return plan;
    const Vector3 ball = manager.ball->transform().position();
    const PathView path = LookAtPath(manager, ball);
    if (path.segment < 0) return plan;

    // Slow for what bends ahead.
    const Vector3 here = path.Direction(path.along + 0.5f);
    float speed = kCruise;
    // Below 0.87 the headings differ by about 30 degrees or more. They are flat, so a change of
    // slope alone does not slow the ball.
    for (float s : {2.0f, 4.0f, 6.0f})
        if (Vector3::Dot(here, path.Direction(path.along + s)) < 0.87f) speed = kBendSpeed;

    // A gap ahead: go on only over a lift, or onto a platform that has just come to rest here.
    for (float s : {1.0f, 1.8f, 2.6f, 3.4f}) {
        // The probes run from near to far, and the first gap or platform found settles the matter;
        // plain ground lets the search go on.
        const Vector3 q = path.At(path.along + s);
        GameObject* ground = GroundUnder(q);
        if (!ground) {
            // A lift under the ball or at the gap restores cruising speed, even if a bend had
            // lowered it.
            if (InLiftZone(q) || InLiftZone(ball)) {
                speed = kCruise;
                break;
            }
            plan.wait = true;
            break;
        }
        if (ground->CompareTag(PlayerPrefsHandler::MovingPlatformTag)) {
            GameObject* under = GroundUnder(ball);
            // Without this exit the motion of the platform under the ball would itself make the
            // plan wait.
            if (under == ground) break;  // riding it already
            auto* body = ground->GetComponent<vuvad::Rigidbody>();
            const Vector3 p = body ? body->position() : ground->transform().position();
            auto it = watch.lastSeen.find(ground);
            // A first sighting has no earlier place to compare with, so it counts as moving and
            // the ball waits at least one more plan.
            const bool still = it != watch.lastSeen.end() && Vector3::Distance(it->second, p) < 1e-3f;
            watch.lastSeen[ground] = p;
            if (!still) watch.stillSince.erase(ground);
            else if (!watch.stillSince.count(ground)) watch.stillSince[ground] = gameTime;
            // A platform first found at rest at 12.0 may be boarded at 12.3 but not at 12.6. Any
            // movement erases the start time, so the next stop opens a new window.
            if (!still || gameTime - watch.stillSince[ground] > kBoardWindow) plan.wait = true;
            break;
        }
    }
    if (plan.wait) return plan;
    // Aims from the ball itself rather than along the path, so a ball that has drifted off is
    // drawn back.
    Vector3 aim = Flat(path.At(path.along + kLookAhead) - ball);
    plan.velocity = aim.normalized() * speed;
    return plan;
}

// ---- playing ----

void RollingBot::Poll(double gameTime) {
    if (finger_.Release()) return;
    GamePlayManager* manager = GamePlayManager::Instance();
    // Runs even without a manager, since that is how a course gets closed when its manager goes
    // away.
    Track(manager, gameTime);
    if (!manager || HandleScreens(*manager, gameTime) || !manager->ball || !manager->ball->body) {
        Lift();
        return;
    }
    vuvad::Rigidbody& body = *manager->ball->body;
    // Forces do not move a kinematic body, so there is nothing to steer.
    if (body.isKinematic || manager->gameCompleteFlag) {
        Lift();
        return;
    }
    const RollingPlan plan = PlanRolling(*manager, gameTime, platforms_);
    const Vector3 v = Flat(body.velocity());
    // Feed forward the steering drag, feed back the rest.
    Vector3 accel = (plan.velocity - v) * (plan.wait ? kBrakeGain : kGain) + plan.velocity * body.drag;
    // Scales the whole vector to keep its direction. From rest at cruise with a drag of 1, the
    // demand is 6.5 * 3 + 6.5 = 26, under the cap.
    if (accel.magnitude() > kMaxAccel) accel = accel.normalized() * kMaxAccel;
    const Vector3 force = accel * body.mass;
    vuvad::Transform* cam = manager->ball->cam.get();
    Vector3 f = cam ? Flat(cam->forward()) : Vector3::forward();
    Vector3 r = cam ? Flat(cam->right()) : Vector3::right();
    const float k = manager->ball->force;
    // A camera looking straight down has no flat forward, and the division below would then fail.
    if (f.sqrMagnitude() < 1e-6f || r.sqrMagnitude() < 1e-6f || k <= 0) {
        Lift();
        return;
    }
    // Solves force = k * (x * r + y * f) for the swipe. Flattened axes are shorter than 1, hence
    // the squared lengths: with f of length 0.5, k = 1 and a force of 10 along it, 5 / 0.25 = 20,
    // and 20 * 0.5 gives back 10.
    Vector2 swipe(Vector3::Dot(force, r) / (k * r.sqrMagnitude()), Vector3::Dot(force, f) / (k * f.sqrMagnitude()));
    if (swipe.magnitude() > settings_.maxStroke) swipe = swipe.normalized() * settings_.maxStroke;
    Swipe(swipe);
}

void RollingBot::Swipe(Vector2 delta) {
    const Vector2 screen = vuvad::Input::screenSize();
    const Vector2 centre(screen.x * 0.5f, screen.y * 0.45f);
    // The first call only puts the pointer down and drops its delta; travel starts with the next
    // one.
    if (!stroke_) {
        vuvad::InputEvents::PointerDown(0, centre.x, centre.y);
        stroke_ = centre;
        return;
    }
    const Vector2 next = *stroke_ + delta;
    // Strokes stay in the middle of the screen, clear of the corner buttons.
    if (next.x < screen.x * 0.28f || next.x > screen.x * 0.72f || next.y < screen.y * 0.15f || next.y > screen.y * 0.7f) {
        // The delta is dropped here too, and the next call starts again at the centre. On a screen
        // 1000 wide, five moves of 40 to the right reach 700 and the sixth lifts.
        Lift();
        return;
    }
    vuvad::InputEvents::PointerMove(0, next.x, next.y);
    stroke_ = next;
}

void RollingBot::Lift() {
    // Does nothing without a stroke, so callers need not check first.
    if (!stroke_) return;
    vuvad::InputEvents::PointerUp(0, stroke_->x, stroke_->y);
    stroke_.reset();
}

void RollingBot::Track(GamePlayManager* manager, double gameTime) {
    if (manager != manager_.get()) {
        Finish();
        manager_ = vuvad::Ref<GamePlayManager>(manager);
        // The keys are raw pointers to the old course's objects and must not be matched against
        // new ones.
        platforms_ = {};
        if (manager) {
            current_.emplace();
            current_->startTime = gameTime;
            current_->record.course = PlayerPrefsHandler::GetCurrentLevel();
        }
    }
    if (!manager || !current_) return;
    Current& c = *current_;
    // Only rises are added, so a count that drops back does not take lives off the record.
    if (manager->_liveCount > c.lastLiveCount) c.record.livesUsed += manager->_liveCount - c.lastLiveCount;
    c.lastLiveCount = manager->_liveCount;
    // The flag latches, so the time is taken once, at the first poll that sees completion.
    if (manager->gameCompleteFlag && !c.complete) {
        c.complete = true;
        c.record.gameSeconds = gameTime - c.startTime;
    }
}

void RollingBot::Finish() {
    if (!current_) return;
    CourseRecord r = current_->record;
    // Completion outranks a skip, and a course that ended with neither counts as left.
    r.outcome = current_->complete ? "complete" : current_->skipped ? "skipped" : "left";
    courses_.push_back(r);
    current_.reset();
}

// Returns true while a screen holds the game, which makes Poll lift the stroke and not steer.
bool RollingBot::HandleScreens(GamePlayManager& manager, double gameTime) {
    auto* ui = manager.uiManager.get();
    if (!ui) return false;
    GameObject* fail = ui->GetMenu(PlayerPrefsHandler::LevelFail);
    const std::string screen = Visible(fail) ? "fail" : ui->GetActiveMenu(PlayerPrefsHandler::LevelComplete) ? "complete" : "";
    if (screens_.Look(screen, gameTime)) asked_ = false;
    if (screen.empty()) return false;
    // A completed course is only waited out here; nothing is tapped.
    if (screen == "complete" || asked_ || !screens_.LookedAt(settings_.tapDelay, gameTime)) return true;
    Lift();
    if (!current_) return true;
    // With the default of 4, the fifth failure on a course goes to the skip button.
    const bool refill = current_->record.refills < settings_.refillsPerCourse;
    // When the tap does not succeed, asked_ stays false and the next poll tries again.
    if (finger_.TapOn(Child(fail, refill ? PlayerPrefsHandler::RefillBalls : PlayerPrefsHandler::SkipLevel))) {
        asked_ = true;
        if (refill) {
            current_->record.refills++;
            current_->lastLiveCount = 0;
        } else {
            current_->skipped = true;
        }
    }
    return true;
}

}  // namespace game::bot
