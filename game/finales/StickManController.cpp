/*
 * Plays the stickman's two scripted sequences as routines that advance by frames and timed waits.
 * OnStart runs him forward, shrinks him while the ball grows, and announces both stages through
 * onRollingUp and onRolledUp. OnEnd pushes the ball, unrolls him from it, runs him into the cannon
 * and shoots him into either a fall or a straight flight, as `upToDown` says. PerformLastStunt
 * closes both variants and completes the level. Blend shape weight 100 is the rolled-up shape and
 * 0 the open one.
 */
#include "game/finales/StickManController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/shell/GamePlayManager.h"

namespace GameData::MyScripts {

using vuvad::ForceMode;
using vuvad::GameObject;
using vuvad::Log;
namespace Mathf = vuvad::Mathf;
using vuvad::Quaternion;
using vuvad::Time;
using vuvad::Vector3;

namespace {

vuvad::Rigidbody* BodyOf(GameObject* go) { return go ? go->GetComponent<vuvad::Rigidbody>() : nullptr; }

void Show(GameObject* go, bool show) {
    if (go) go->SetActive(show);
}

// Forward is the world's +z whatever the stickman's own heading.
void MoveForward(GameObject& go, float speed) {
    // Speed is in units per second: 10 over a 0.02 s frame moves 0.2, so the distance covered does
    // not depend on frame rate.
    go.transform().SetPosition(go.transform().position() + Vector3::forward() * (speed * Time::deltaTime()));
}

}  // namespace

void ShowCamera(vuvad::VirtualCameraBase* cam, bool show) {
    if (cam) cam->gameObject().SetActive(show);
}

void LowerPriority(vuvad::VirtualCameraBase* cam, int by) {
    // Subtracts rather than sets, so each further call lowers the camera again.
    if (cam) cam->Priority -= by;
}

Vector3 LyingPlace(const vuvad::Transform& ending, Vector3 ballAt) {
    const Vector3 road = ending.position();
    // Only z comes from the ball: a ball at (1, 2, 50) over an ending at (0, 0, 40) gives (0,
    // kLyingHeight, 50), centred on the ending's x.
    return {road.x, road.y + StickManController::kLyingHeight, ballAt.z};
}

void StickManController::SetBlendShapes(float weight) {
    // Both meshes get the same weight so that they deform together; callers pass 0 to 100.
    if (mesh1) mesh1->SetBlendShapeWeight(0, weight);
    if (mesh2) mesh2->SetBlendShapeWeight(0, weight);
}

void StickManController::Trigger(const char* name) {
    if (anim) anim->SetTrigger(name);
}

// ---- level start ----

void StickManController::OnStart() {
    if (!StickManOpen) {
        Log::Warning("StickManController.OnStart: no StickManOpen");
        return;
    }
    anim = StickManOpen->GetComponent<vuvad::Animator>();
    StickManOpen->SetActive(true);
    SetBlendShapes(0.0f);
    // Without an Animator the routine does not start, and neither onRollingUp nor onRolledUp is
    // raised.
    if (anim) StartRoutine(RunToBall());
}

vuvad::Routine StickManController::RunToBall() {
    Trigger("Running");
    for (float t = 0; t < runningDuration; t += Time::deltaTime()) {
        if (!StickManOpen) co_return;
        // This moves the controller's own object, while the end sequence moves StickManOpen
        // itself.
        MoveForward(gameObject(), kRunToBallSpeed);
        co_await vuvad::NextFrame{};
    }
    Trigger("Roll");
    if (ball) {
        // Shrunk to nothing before it is switched on, so the ball does not show at its old size
        // for a frame.
        ball->transform().SetLocalScale(Vector3::zero());
        ball->SetActive(true);
    }
    onRollingUp.Invoke();
    for (float t = 0; t < kRollUpSeconds; t += Time::deltaTime()) {
        MoveForward(gameObject(), kRunToBallSpeed);
        // Halfway, f is 0.5: the weight is 50, the stickman's scale 0.75, the ball's scale 0.25
        // and its pitch 90 degrees.
        const float f = Mathf::Clamp01(t / kRollUpSeconds);
        SetBlendShapes(100.0f * f);
        if (StickManOpen) StickManOpen->transform().SetLocalScale(Vector3::one() * Mathf::Lerp(1.0f, 0.5f, f));
        if (ball) {
            ball->transform().SetLocalScale(Vector3::one() * Mathf::Lerp(0.0f, 0.5f, f));
            ball->transform().SetEulerAngles({180.0f * f, 0, 0});
        }
        co_await vuvad::NextFrame{};
    }
    // The loop ends before f reaches 1, so the full weight is set by hand.
    SetBlendShapes(100.0f);
    for (float t = 0; t < kBallGrowSeconds; t += Time::deltaTime()) {
        // The second stage takes the ball from half to full size: at g 0.5 its scale is 0.75.
        const float g = Mathf::Clamp01(t / kBallGrowSeconds);
        if (ball) {
            ball->transform().SetLocalScale(Vector3::one() * Mathf::Lerp(0.5f, 1.0f, g));
            ball->transform().SetEulerAngles({180.0f * g, 0, 0});
        }
        co_await vuvad::NextFrame{};
    }
    if (anim) anim->set_enabled(false);
    Show(StickManOpen.get(), false);
    Show(ball.get(), true);
    if (auto* body = BodyOf(ball.get())) body->AddForce(Vector3::forward() * kStartImpulse, ForceMode::Impulse);
    if (auto* m = GamePlayManager::Instance(); m && m->playerCamera) m->playerCamera->SetActive(true);
    // Raised last, when the stickman is hidden, the ball has its push and the player camera is on.
    onRolledUp.Invoke();
}

// ---- level end ----

void StickManController::OnEnd() {
    Show(ball.get(), true);
    Log::Info("oN eND");
    // The camera object stays active; only its priority drops.
    if (auto* m = GamePlayManager::Instance(); m && m->playerCamera)
        if (auto* cam = m->playerCamera->GetComponentInChildren<vuvad::VirtualCameraBase>(true))
            LowerPriority(cam, kPlayerCameraYield);
    Show(cannon.get(), true);
    SetBlendShapes(100.0f);
    // Trigger plays through `anim`, so it has to be found before the routine starts.
    if (StickManOpen) anim = StickManOpen->GetComponent<vuvad::Animator>();
    if (auto* body = BodyOf(ball.get())) body->AddForce(Vector3::forward() * kEndImpulse, ForceMode::Impulse);
    StartRoutine(BallToStickMan());
}

vuvad::Routine StickManController::BallToStickMan() {
    Log::Info("ball to to stick");
    if (!StickManOpen || !ball) {
        Log::Warning("StickManController: the end sequence needs its ball and StickManOpen");
        co_return;
    }
    // `man` refers into StickManOpen and must not be used once that object is gone; a wait added
    // below needs a fresh check before the next use.
    vuvad::Transform& man = StickManOpen->transform();
    man.SetPositionAndRotation(ball->transform().position(), ball->transform().rotation());
    co_await vuvad::WaitForSeconds(1.0f);

    if (!StickManOpen || !ball) co_return;
    StickManOpen->SetActive(true);
    Show(smokeEffect.get(), true);
    ball->SetActive(false);
    Trigger("Roll");
    // The hidden ball's transform can still be read, and gives the z it rolled to during the
    // one-second wait.
    man.SetPosition(LyingPlace(transform(), ball->transform().position()));
    // A pitch of 90 degrees lays him flat; the loop below raises him from there.
    man.SetEulerAngles({90, 0, 0});

    for (float t = 0; t < 1.0f; t += Time::deltaTime()) {
        if (!StickManOpen) co_return;
        MoveForward(*StickManOpen, kUnrollSpeed);
        // Standing up and unrolling share one factor: at 0.25 s the pitch is 67.5 degrees and the
        // weight 75.
        const float f = Mathf::Clamp01(t);
        man.SetEulerAngles({90.0f * (1.0f - f), 0, 0});
        SetBlendShapes(100.0f * (1.0f - f));
        co_await vuvad::NextFrame{};
    }

    Show(smokeEffect.get(), false);
    // The loop stops just short of 1, so the open shape is set exactly.
    SetBlendShapes(0.0f);
    LowerPriority(BallCam.get(), kBallCameraYield);
    ShowCamera(StickManCam.get(), true);
    Trigger("Running");
    for (float t = 0; t < 1.0f; t += Time::deltaTime()) {
        if (!StickManOpen) co_return;
        MoveForward(*StickManOpen, kRunSpeed);
        co_await vuvad::NextFrame{};
    }

    Trigger("Jump");
    // The start pose is kept fixed so that the jump is a straight blend over one second. Blending
    // from the current pose each frame would bend the timing and tie it to frame rate.
    const Vector3 from = man.position();
    const Quaternion turnFrom = man.rotation();
    co_await vuvad::WaitForSeconds(0.4f);
    for (float t = 0; t < 1.0f; t += Time::deltaTime()) {
        // Leaves the loop, not the routine: without tempCanonPosition the jump is skipped and the
        // cannon part still plays. A lost StickManOpen is caught just after.
        if (!StickManOpen || !tempCanonPosition) break;
        man.SetPosition(Vector3::Lerp(from, tempCanonPosition->position(), Mathf::Clamp01(t)));
        man.SetRotation(Quaternion::Slerp(turnFrom, tempCanonPosition->rotation(), t));
        co_await vuvad::NextFrame{};
    }

    if (!StickManOpen) co_return;
    // As a child of the funnel he is carried along by its turning; he is detached again before the
    // shot.
    if (cannonFunnel) man.SetParent(&cannonFunnel->transform());
    co_await vuvad::WaitForSeconds(0.5f);

    auto* cannonAnim = cannon ? cannon->GetComponent<vuvad::Animator>() : nullptr;
    // The same flag later picks the kind of flight, and the ending in PerformLastStunt, so it must
    // not change while the sequence runs.
    if (upToDown) {
        if (cannonAnim) cannonAnim->SetTrigger("Rotate120");
        Show(upToDownTiles.get(), true);
    } else {
        if (cannonAnim) cannonAnim->SetTrigger("Rotate90");
        Show(downToUpTiles.get(), true);
    }
    co_await vuvad::WaitForSeconds(1.0f);

    Show(funnelParticles.get(), true);
    ShowCamera(CannonCam.get(), false);
    ShowCamera(StickManCam.get(), true);
    co_await vuvad::WaitForSeconds(0.1f);

    if (!StickManOpen) co_return;
    man.SetParent(nullptr);
    // Read after detaching, as the fixed start of the straight flight below.
    const Vector3 shotFrom = man.position();
    Show(shootVFX.get(), true);
    auto* body = StickManOpen->GetComponent<vuvad::Rigidbody>();
    // A body already present is reused; gravity and constraints are set in each branch below.
    if (!body) body = StickManOpen->AddComponent<vuvad::Rigidbody>();
    auto* box = StickManOpen->GetComponent<vuvad::BoxCollider>();
    if (upToDown) {
        ShowCamera(finalCam.get(), true);
        body->useGravity = true;
        // Collisions cannot tumble him, while the script can still turn him through the transform.
        body->constraints = vuvad::RigidbodyConstraints::FreezeRotation;
        // The push follows his own up axis, so his pose at the cannon decides the direction.
        body->AddForce(man.up() * kShotImpulse, ForceMode::Impulse);
        co_await vuvad::WaitForSeconds(1.0f);
        if (!StickManOpen) co_return;
        // The collider comes on only after a second of flight, and is looked up again because a
        // pointer taken before the wait may be stale.
        if (auto* b = StickManOpen->GetComponent<vuvad::BoxCollider>()) b->set_enabled(true);
        Trigger("Falling");
        // Keeps only the heading: angles (60, 30, 10) become (0, 30, 0), which sets him upright
        // for the fall.
        man.SetEulerAngles({0, man.eulerAngles().y, 0});
        co_return;  // the fall onto the tiles goes on by physics
    }
    ShowCamera(downToUpCam.get(), true);
    man.SetLocalEulerAngles({-90, 0, 0});
    // The loop below places him directly, so gravity must not pull against it.
    body->useGravity = false;
    body->constraints = vuvad::RigidbodyConstraints::FreezeRotation;
    Trigger("Fly");
    ShowCamera(StickManCam.get(), false);
    if (box) box->set_enabled(true);
    for (float t = 0; t < kFlightSeconds; t += Time::deltaTime()) {
        // Setting stopApplyingForce ends the flight at the next frame and leaves him where he is.
        if (stopApplyingForce || !StickManOpen) co_return;
        // The target is read each frame, so a moving RingsLast is followed. Without one he is not
        // moved, though the loop still runs its time.
        if (RingsLast)
            man.SetPosition(Vector3::Lerp(shotFrom, RingsLast->transform().position(), Mathf::Clamp01(t / kFlightSeconds)));
        co_await vuvad::NextFrame{};
    }
}

void StickManController::PerformLastStunt() {
    ShowCamera(StickManCam.get(), false);
    // The flying variant completes the level at the end of RotateBack, about three seconds later;
    // the falling one asks for it at once.
    if (!upToDown) {
        StartRoutine(RotateBack());
        return;
    }
    Trigger("Land");
    Log::Info("PerformLastStunt");
    if (auto* m = GamePlayManager::Instance()) m->GameComplete(kCompleteDelay);
}

vuvad::Routine StickManController::RotateBack() {
    Trigger("FlyHit");
    co_await vuvad::WaitForSeconds(1.0f);
    if (!StickManOpen) co_return;
    vuvad::Transform& man = StickManOpen->transform();
    const Quaternion from = man.rotation();
    // The first tile sets the heading he turns to. With no tiles the turn is skipped, but its two
    // seconds still pass.
    vuvad::Transform* first = downToUpTiles && downToUpTiles->transform().childCount() > 0
                                  ? downToUpTiles->transform().GetChild(0)
                                  : nullptr;
    for (float t = 0; t < 2.0f; t += Time::deltaTime()) {
        if (!StickManOpen) co_return;
        // Half of t spreads the turn over two seconds: at t 1 he is halfway round.
        if (first) man.SetRotation(Quaternion::Slerp(from, first->rotation(), t * 0.5f));
        co_await vuvad::NextFrame{};
    }
    // `win` chooses only the animation; the level completes either way.
    Trigger(win ? "Win" : "Argue");
    Log::Info("RotateBack");
    if (auto* m = GamePlayManager::Instance()) m->GameComplete(kCompleteDelay);
}

// Switches off BallCam alone; the other cameras keep their state.
void StickManController::HideAllVirtualCameras() { ShowCamera(BallCam.get(), false); }

void StickManController::Describe(vuvad::TypeBuilder<StickManController>& t) {
    t.Field("anim", &StickManController::anim)
        .Field("runningDuration", &StickManController::runningDuration)
        .Field("playerLevel", &StickManController::playerLevel)
        .Field("mesh1", &StickManController::mesh1)
        .Field("mesh2", &StickManController::mesh2)
        .Field("playerMatt", &StickManController::playerMatt)
        .Field("colors", &StickManController::colors)
        .Field("ball", &StickManController::ball)
        .Field("StickManOpen", &StickManController::StickManOpen)
        .Field("cannon", &StickManController::cannon)
        .Field("cannonFunnel", &StickManController::cannonFunnel)
        .Field("RingsLast", &StickManController::RingsLast)
        .Field("downToUpTiles", &StickManController::downToUpTiles)
        .Field("upToDownTiles", &StickManController::upToDownTiles)
        .Field("funnelParticles", &StickManController::funnelParticles)
        .Field("shootVFX", &StickManController::shootVFX)
        .Field("smokeEffect", &StickManController::smokeEffect)
        .Field("BallCam", &StickManController::BallCam)
        .Field("StickManCam", &StickManController::StickManCam)
        .Field("CannonCam", &StickManController::CannonCam)
        .Field("finalCam", &StickManController::finalCam)
        .Field("downToUpCam", &StickManController::downToUpCam)
        .Field("tempCanonPosition", &StickManController::tempCanonPosition)
        .Field("start", &StickManController::start)
        .Field("end", &StickManController::end)
        .Field("upToDown", &StickManController::upToDown)
        .Field("win", &StickManController::win)
        .Field("stopApplyingForce", &StickManController::stopApplyingForce)
        .Field("onRollingUp", &StickManController::onRollingUp)
        .Field("onRolledUp", &StickManController::onRolledUp)
        .Operation("OnStart", &StickManController::OnStart)
        .Operation("OnEnd", &StickManController::OnEnd)
        .Operation("PerformLastStunt", &StickManController::PerformLastStunt)
        .Operation("HideAllVirtualCameras", &StickManController::HideAllVirtualCameras);
}

}  // namespace GameData::MyScripts
