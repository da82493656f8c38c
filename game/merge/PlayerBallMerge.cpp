/*
 * Keeps the player's value, its visual and the balls it has swallowed in step. Collisions lead
 * through `HitBall` to `Upgrade`, and obstacle triggers lead to `Degrade`; both change
 * `currentBall.ballNumber` first and then call `SetPlayerBall`, which picks the visual from that
 * number. Swallowed balls wait inactive in `mergedBalls` until a halving gives one back. Other
 * tagged zones stop the run or raise events for the level. `Start` has to find the controllers
 * first, since stopping the run and turning the ball go through them.
 */
#include "game/merge/PlayerBallMerge.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/common/Names.h"
#include "game/merge/Ball.h"
#include "game/merge/BallController.h"
#include "game/merge/BallValue.h"
#include "game/merge/MergeEvents.h"
#include "game/merge/PlayerController.h"

namespace GameData::MyScripts {

using namespace vuvad;

namespace {

// The hook is tested before the call because calling an empty `std::function` throws; unset counts
// as not completed.
bool LevelCompleted() { return MergeEvents::LevelCompleted && MergeEvents::LevelCompleted(); }

// An animator on the ball object itself takes precedence over one on its children. The result may
// be null.
Animator* AnimatorOf(GameObject* ballObject) {
    if (!ballObject) return nullptr;
    if (auto* a = ballObject->GetComponent<Animator>()) return a;
    return ballObject->GetComponentInChildren<Animator>(true);
}

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void PlayerBall::Describe(TypeBuilder<PlayerBall>& t) {
    t.Field("ballNumber", &PlayerBall::ballNumber)
        .Field("ballObject", &PlayerBall::ballObject)
        .Field("mergeEffect", &PlayerBall::mergeEffect)
        .Field("ballTrail", &PlayerBall::ballTrail);
}

void PlayerBallMerge::Start() { FindMovement(); }

// Either pointer may stay null. Where both exist, the stopping code below uses the ball controller
// and leaves the other alone.
void PlayerBallMerge::FindMovement() {
    ballController = GetComponent<BallController>();
    playerController = GetComponent<PlayerController>();
}

// ---- merging ----

void PlayerBallMerge::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other || !layersToDetect.Contains(other->layer())) return;
    if (other->CompareTag(Tags::Ball)) HitBall(other);
}

// Swallows a free ball of equal value; an unequal one just makes the hit sound. For example, a
// player at 4 that hits a 4 becomes 8 and keeps the 4, which is the ball `Degrade` looks for when
// 8 is halved.
void PlayerBallMerge::HitBall(GameObject* otherBall) {
    Ball* ball = otherBall ? otherBall->GetComponent<Ball>() : nullptr;
    if (!ball || ball->IsBallMerged()) return;
    // 2048 is the top value: two equal balls of 2048 bounce instead of merging. After the level is
    // completed nothing merges either.
    if (ball->GetNumber() != GetPlayerNumber() || GetPlayerNumber() == 2048 || LevelCompleted()) {
        MergeEvents::SoundRequested.Raise(MergeEvents::Sound::BallHit);
        return;
    }
    Upgrade();
    ball->SetMergingFlag(true);
    AddMergedBall(ball);
    GameObject& object = ball->gameObject();
    object.SetActive(false);
    // Parked at the zero offset of the unmerging point, the hidden ball travels with it, so a
    // later give-back releases it from there.
    if (unmergingPoint) {
        object.transform().SetParent(unmergingPoint.get(), false);
        object.transform().SetLocalPosition(Vector3::zero());
        object.transform().SetLocalRotation(Quaternion::Identity());
    }
}

void PlayerBallMerge::Upgrade() {
    currentBall.ballNumber *= 2;
    // The visual has to change before the scaling, which must act on the new ball object and reads
    // its size from the new value.
    SetPlayerBall();
    if (currentBall.ballObject) ScaleUp(&currentBall.ballObject->transform());
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::BallMerge);
}

// Holds at most one ball per value, which is enough for one give-back at each halving. A second
// ball of a value already held is not added.
void PlayerBallMerge::AddMergedBall(Ball* ball) {
    if (!ball) return;
    for (auto& kept : mergedBalls)
        if (kept && kept->GetNumber() == ball->GetNumber()) return;
    mergedBalls.emplace_back(ball);
}

Ball* PlayerBallMerge::GetMergedBall(int number) const {
    for (auto& kept : mergedBalls)
        if (kept && kept->GetNumber() == number) return kept.get();
    return nullptr;
}

// Halves the value, or ends the run at 2, the lowest value, leaving the number as it is. At 16 it
// looks for a kept 8 to give back; the player becomes 8 even if none is found. It checks neither
// shield nor latch, so direct callers such as `HitObstacle` bypass both.
void PlayerBallMerge::Degrade() {
    if (GetPlayerNumber() == 2) {
        StopRun();
        GameOverLater();
        return;
    }
    const int half = GetPlayerNumber() / 2;
    for (auto it = mergedBalls.begin(); it != mergedBalls.end(); ++it) {
        Ball* kept = it->get();
        if (!kept || kept->GetNumber() != half) continue;
        GameObject& object = kept->gameObject();
        // Detaching with the world pose kept makes the ball appear where it was carried, not jump
        // to its local offset.
        object.transform().SetParent(nullptr, true);
        object.SetActive(true);
        if (auto* body = object.GetComponent<Rigidbody>()) {
            // Clearing the old velocity first makes the backward impulse alone decide how the ball
            // leaves.
            body->SetVelocity(Vector3::zero());
            body->AddForce(Vector3::back() * kGiveBackImpulse, ForceMode::Impulse);
        }
        // Erasing invalidates the iterator, so the loop must end right here.
        mergedBalls.erase(it);
        break;
    }
    currentBall.ballNumber = half;
    SetPlayerBall();
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::BallUnmerge);
}

// Sets a value directly, without swallowing or giving back a ball. The number should have an entry
// in `playerBalls`; otherwise the old visual stays while the number still changes.
void PlayerBallMerge::SpecificUpgrade(int number) {
    currentBall.ballNumber = number;
    SetPlayerBall();
    if (currentBall.ballObject) {
        ScaleUp(&currentBall.ballObject->transform());
        // This comes after `SetPlayerBall`, which has just handed the same animator to the
        // controller.
        if (ballController)
            if (Animator* a = AnimatorOf(currentBall.ballObject.get())) a->set_enabled(false);
    }
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::Parking);
}

// ---- visuals ----

void PlayerBallMerge::SetPlayerBall() { SetBall(); }

// Hides the current visual, looks up the one for the current number and shows it. Without a match
// the references are untouched, so the final calls show the old visual again.
void PlayerBallMerge::SetBall() {
    SetShown(currentBall.ballTrail, false);
    SetShown(currentBall.mergeEffect, false);
    SetShown(currentBall.ballObject, false);

    const PlayerBall* match = nullptr;
    // The scan does not stop at a hit: with duplicate values, the last entry that has a ball
    // object wins.
    for (const PlayerBall& entry : playerBalls)
        if (entry.ballNumber == currentBall.ballNumber && entry.ballObject) match = &entry;
    if (match) {
        currentBall.ballObject = match->ballObject;
        currentBall.mergeEffect = match->mergeEffect;
        currentBall.ballTrail = match->ballTrail;
    } else {
        // Content error: keep showing the old visual rather than losing the player.
        Log::Error("PlayerBallMerge on '" + gameObject().name() + "': no ball visual for value " +
                   std::to_string(currentBall.ballNumber) + "; keeping the current one");
    }

    SetShown(currentBall.ballTrail, true);
    SetShown(currentBall.mergeEffect, true);
    SetShown(currentBall.ballObject, true);
    if (ballController) ballController->SetBallToRotate(AnimatorOf(currentBall.ballObject.get()));
    // The shield effect is a child of each ball object, so a change of visual needs it switched on
    // again.
    if (_shieldFlag)
        if (GameObject* shield = GetShieldEffect()) shield->SetActive(true);
}

void PlayerBallMerge::ScaleUp(Transform* t) {
    if (!t) return;
    const float s = BallValue::Size(GetPlayerNumber());
    // Starts 0.05 below the final size, so that the growth is visible even when the scale was
    // already right.
    t->SetLocalScale(Vector3::one() * (s - 0.05f));
    if (gameObject().activeInHierarchy()) StartRoutine(Grow(Ref<Transform>(t), s));
}

// Grows the target to `size` with a bump on top. The factor 4 maps the 0.25 s to 0..1 on the
// curve: at 0.125 s, u is 0.5, the default curve gives 0.3 and the bump is 0.15. The loop ends
// after a step with u above 1, where the blend is exactly `size` whatever the frame rate. Changing
// `kGrowSeconds` means changing the 4 as well.
Routine PlayerBallMerge::Grow(Ref<Transform> target, float size) {
    float elapsed = 0.0f;
    while (elapsed <= kGrowSeconds) {
        // Checked on every pass because the target can go away while the routine waits between
        // frames.
        if (!target) co_return;
        elapsed += Time::deltaTime();
        const float u = 4.0f * elapsed;
        const float bump = BounceFactor * Mathf::Clamp01(animationCurve.Evaluate(u));
        const Vector3 blended = Vector3::Lerp(target->localScale(), Vector3::one() * size, Mathf::Min(u, 1.0f));
        target->SetLocalScale(blended + Vector3::one() * bump);
        co_await NextFrame();
    }
}

GameObject* PlayerBallMerge::GetShieldEffect() const {
    if (!currentBall.ballObject) return nullptr;
    Transform* t = currentBall.ballObject->transform().Find("ShieldEffect");
    return t ? &t->gameObject() : nullptr;
}

void PlayerBallMerge::ActivateShield() {
    _shieldFlag = true;
    if (GameObject* shield = GetShieldEffect()) shield->SetActive(true);
}

// ---- zones ----

void PlayerBallMerge::StopRun() {
    if (ballController) ballController->StartMovement(false);
    else if (playerController) playerController->startRun = false;
}

void PlayerBallMerge::StopRunForHole() {
    // The ball drops into the hole instead of carrying its speed over it.
    if (auto* body = GetComponent<Rigidbody>()) body->SetVelocity(Vector3::zero());
    // Speed is cleared along with the run flag, whereas `StopRun` leaves the controller's speed to
    // `StartMovement`.
    if (ballController) {
        ballController->startRun = false;
        ballController->speed = 0.0f;
    } else if (playerController) {
        playerController->startRun = false;
        playerController->horizontalMovement = false;
        playerController->fwdSpeed = 0.0f;
    }
}

void PlayerBallMerge::GameOverLater() { MergeEvents::GameOver.Raise(1.0f); }

void PlayerBallMerge::Hole(Transform* targetPos) {
    if (!targetPos) return;
    Tween::Move(transform(), targetPos->position(), kHoleMoveSeconds);
}

// Reacts to at most one tag per zone, and just on the layers in `layersToDetect`; a new zone kind
// needs both a branch here and a layer in that mask.
void PlayerBallMerge::OnTriggerEnter(Collider& other) {
    GameObject& zone = other.gameObject();
    if (!layersToDetect.Contains(zone.layer())) return;
    const std::string& tag = zone.tag();
    if (tag == Tags::Hole) {
        StopRunForHole();
        if (Transform* pos = zone.transform().Find("Pos")) Hole(pos);
        else Log::Warning("hole '" + zone.name() + "' has no child 'Pos'");
    } else if (tag == Tags::Obstacle) {
        // The latch makes one pass through an obstacle cost one halving, even if several of its
        // colliders report. It opens again in `OnTriggerExit`. A shielded player returns before
        // the latch is set.
        if (_shieldFlag || _degradeFlag) return;
        _degradeFlag = true;
        Degrade();
    } else if (tag == Tags::RevivePointTrigger) {
        if (zone.transform().childCount() > 0) MergeEvents::RevivePointPassed.Raise(*zone.transform().GetChild(0));
    } else if (tag == Tags::EventTrigger) {
        MergeEvents::LevelMiddleReached.Raise();
    } else if (tag == Tags::Lifter) {
        if (auto* box = zone.GetComponent<BoxCollider>()) box->set_enabled(false);
        if (auto* animator = zone.GetComponent<Animator>()) animator->set_enabled(true);
    } else if (tag == Tags::LevelEndPoint) {
        Log::Info("LevelEndPoint triggered");
        // Switching the zone off keeps it from triggering a second time.
        zone.SetActive(false);
        StopRun();
    } else if (tag == Tags::LevelFailTrigger) {
        zone.SetActive(false);
        MergeEvents::SoundRequested.Raise(MergeEvents::Sound::WaterSplash);
        GameOverLater();
    }
}

void PlayerBallMerge::OnTriggerExit(Collider& other) {
    GameObject& zone = other.gameObject();
    if (layersToDetect.Contains(zone.layer()) && zone.CompareTag(Tags::Obstacle))
        _degradeFlag = false;
}

void PlayerBallMerge::OpenScene(int sceneIndex) { Engine::Instance().scenes().LoadScene(sceneIndex); }

// These two adapt a game object to the transform versions; null is passed on and ignored there.
void PlayerBallMerge::HoleObject(GameObject* target) { Hole(target ? &target->transform() : nullptr); }
void PlayerBallMerge::ScaleUpObject(GameObject* target) { ScaleUp(target ? &target->transform() : nullptr); }

void PlayerBallMerge::Describe(TypeBuilder<PlayerBallMerge>& t) {
    t.Field("currentBall", &PlayerBallMerge::currentBall)
        .Field("playerBalls", &PlayerBallMerge::playerBalls)
        .Field("layersToDetect", &PlayerBallMerge::layersToDetect)
        .Field("unmergingPoint", &PlayerBallMerge::unmergingPoint)
        .Field("animationCurve", &PlayerBallMerge::animationCurve)
        .Operation("Upgrade", &PlayerBallMerge::Upgrade)
        .Operation("Degrade", &PlayerBallMerge::Degrade)
        .Operation("HitObstacle", &PlayerBallMerge::HitObstacle)
        .Operation("SpecificUpgrade", &PlayerBallMerge::SpecificUpgrade)
        .Range(2, 2048)
        .Operation("ActivateShield", &PlayerBallMerge::ActivateShield)
        .Operation("Hole", &PlayerBallMerge::HoleObject)
        .Operation("ScaleUp", &PlayerBallMerge::ScaleUpObject)
        .Operation("HitBall", &PlayerBallMerge::HitBall)
        .Operation("OpenScene", &PlayerBallMerge::OpenScene)
        .SceneName()
        .Operation("SetPlayerBall", &PlayerBallMerge::SetPlayerBall)
        .Operation("SetBall", &PlayerBallMerge::SetBall);
}

}  // namespace GameData::MyScripts
