/*
 * Plays the ending in which the ball becomes a running, jumping stickman. OnEnd prepares the ball,
 * cameras, figure and tile smash, then starts Sequence, which plays the stages one after another
 * over about five seconds: 1 rolling, 1 unrolling, 1.5 running and three waits of 0.5. The value
 * and material are handed to FallOnTiles at the start, and Sequence wakes it at the end.
 */
#include "game/finales/JumpOnEnd.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/finales/FallOnTiles.h"
#include "game/finales/StickManController.h"
#include "game/finales/StickManTextureSetting.h"
#include "game/merge/BallValue.h"
#include "game/shell/GamePlayManager.h"

namespace GameData::MyScripts {

namespace Mathf = vuvad::Mathf;
using vuvad::Time;
using vuvad::Vector3;

// Shape 0 of both meshes moves together: 100 is the rolled-up figure and 0 the open one.
void JumpOnEnd::SetBlendShapes(float weight) {
    if (mesh1) mesh1->SetBlendShapeWeight(0, weight);
    if (mesh2) mesh2->SetBlendShapeWeight(0, weight);
}

Vector3 JumpOnEnd::JumpTarget(Vector3 position, Vector3 up, Vector3 forward) {
    // Relative to where he takes off: scaling his world position as well would send him further
    // the further down the course the ending stands.
    return position + (up * kJumpUp + forward) * kJumpScale;
}

void JumpOnEnd::OnEnd() {
    if (!ball || !StickManOpen) {
        vuvad::Log::Warning("JumpOnEnd.OnEnd: no ball or StickManOpen");
        return;
    }
    if (auto* m = GamePlayManager::Instance(); m && m->currentPlayer)
        ball->transform().SetPositionAndRotation(m->currentPlayer->transform().position(),
                                                 m->currentPlayer->transform().rotation());
    if (auto* texture = StickManOpen->GetComponent<StickManTextureSetting>())
        texture->SetTextureOffset(BallValue::IndexOf(playerValue));
    ball->SetActive(true);
    ShowCamera(BallCam.get(), true);
    SetBlendShapes(100.0f);
    anim = StickManOpen->GetComponent<vuvad::Animator>();
    // This push carries the ball during the one-second wait at the start of Sequence.
    if (auto* body = ball->GetComponent<vuvad::Rigidbody>())
        body->AddForce(Vector3::forward() * kBallImpulse, vuvad::ForceMode::Impulse);
    // Must happen before Sequence activates the tile object, whose OnEnable reads both fields.
    if (fallonTiles) {
        fallonTiles->playerValue = playerValue;
        fallonTiles->playerMatt = playerMatt;
    }
    StartRoutine(Sequence());
}

vuvad::Routine JumpOnEnd::Sequence() {
    co_await vuvad::WaitForSeconds(1.0f);
    // The objects may have gone during the wait. The same check follows the later waits, because
    // the transform reference below is valid only while the figure exists.
    if (!StickManOpen || !ball) co_return;
    vuvad::Transform& man = StickManOpen->transform();
    man.SetPositionAndRotation(ball->transform().position(), ball->transform().rotation());
    StickManOpen->SetActive(true);
    ball->SetActive(false);
    if (anim) anim->SetTrigger("Roll");
    // The ball is already hidden here, but its transform still supplies the place where the man
    // starts to unroll.
    man.SetPosition(LyingPlace(transform(), ball->transform().position()));
    man.SetEulerAngles({90, 0, 0});
    // Pitch and blend weight fall together while he slides forward: at t = 0.25 he is at 67.5
    // degrees with weight 75. The loop can end just short of zero, so the weight is set to 0 after
    // it.
    for (float t = 0; t < 1.0f; t += Time::deltaTime()) {
        if (!StickManOpen) co_return;
        man.SetPosition(man.position() + Vector3::forward() * (StickManController::kUnrollSpeed * Time::deltaTime()));
        const float f = Mathf::Clamp01(t);
        man.SetEulerAngles({90.0f * (1.0f - f), 0, 0});
        SetBlendShapes(100.0f * (1.0f - f));
        co_await vuvad::NextFrame{};
    }
    SetBlendShapes(0.0f);
    ShowCamera(BallCam.get(), false);
    ShowCamera(StickManCam.get(), true);
    if (anim) anim->SetTrigger("Running");
    // Distance is speed times frame time, so he covers about the same ground at any frame rate.
    for (float t = 0; t < kRunSeconds; t += Time::deltaTime()) {
        if (!StickManOpen) co_return;
        man.SetPosition(man.position() + Vector3::forward() * (StickManController::kRunSpeed * Time::deltaTime()));
        co_await vuvad::NextFrame{};
    }
    if (anim) anim->SetTrigger("Jump");
    co_await vuvad::WaitForSeconds(0.5f);

    if (!StickManOpen) co_return;
    // The tween is timed for 5 seconds, but he is hidden after 0.5, so just the first tenth of its
    // time is seen.
    vuvad::Tween::Move(man, JumpTarget(man.position(), man.up(), man.forward()), kJumpSeconds);
    co_await vuvad::WaitForSeconds(0.5f);

    if (!StickManOpen) co_return;
    StickManOpen->SetActive(false);
    // His camera steps back before BreakOnTile raises the tile's camera, so that the view can pass
    // to the tile.
    LowerPriority(StickManCam.get(), kStickManCameraYield);
    // Activation comes half a second before BreakOnTile, which gives OnEnable time to apply the
    // material and link the detector.
    if (fallonTiles) fallonTiles->gameObject().SetActive(true);
    co_await vuvad::WaitForSeconds(0.5f);
    if (fallonTiles) fallonTiles->BreakOnTile();
}

void JumpOnEnd::Describe(vuvad::TypeBuilder<JumpOnEnd>& t) {
    t.Field("anim", &JumpOnEnd::anim)
        .Field("fallonTiles", &JumpOnEnd::fallonTiles)
        .Field("ball", &JumpOnEnd::ball)
        .Field("StickManOpen", &JumpOnEnd::StickManOpen)
        .Field("BallCam", &JumpOnEnd::BallCam)
        .Field("StickManCam", &JumpOnEnd::StickManCam)
        .Field("mesh1", &JumpOnEnd::mesh1)
        .Field("mesh2", &JumpOnEnd::mesh2)
        .Field("playerValue", &JumpOnEnd::playerValue)
        .Field("playerMatt", &JumpOnEnd::playerMatt)
        .Operation("OnEnd", &JumpOnEnd::OnEnd);
}

}  // namespace GameData::MyScripts
