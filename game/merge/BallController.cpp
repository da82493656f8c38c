/*
 * Runs the player ball from physics steps, with the camera target moved on drawn frames instead.
 * Collision callbacks set isGrounded and speed from the tag of the ground touched, and FixedUpdate
 * turns these into velocity. StartMovement gates all of it: without startRun there is no push, no
 * sideways slide and no score. In infinite mode the same physics step counts the score and
 * repositions the stacked balls.
 */
#include "game/merge/BallController.h"

#include "engine/anim/Animator.h"
#include "engine/core/DrawnPose.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/merge/MagnetPowerUp.h"
#include "game/merge/MergeEvents.h"
#include "game/merge/MergeInfinityBallBase.h"

namespace GameData::MyScripts {

using namespace vuvad;

void BallController::Start() {
    Application::SetTargetFrameRate(60);
    rb = GetComponent<Rigidbody>();
    // Kept as the sideways rest position to which FollowCameraTarget returns the target.
    if (cameraTarget) _startPos = cameraTarget->localPosition();
    _lastTargetPos = transform().localPosition();
}

void BallController::FixedUpdate() {
    if (!startRun) return;
    if (isGrounded && rb) {
        const Vector3 d = forwardTransform ? forwardTransform->forward() : transform().forward();
        // Replaces the whole velocity, including any vertical part, rather than adding to it.
        // Speed is scaled by the step length, so with a step of 0.02 s a speed of 500 gives 10
        // units per second, and changing the physics step changes how fast the ball runs.
        rb->SetVelocity(d * speed * Time::fixedDeltaTime());
        if (magnetPowerUp) magnetPowerUp->AttractBallsByMagnet();
    }
    // Sideways movement does not need the ground, so the ball can be steered in the air.
    // levelComplete stops the steering but not the forward push.
    if (!levelComplete && horizontalMovement) {
        Vector3 p = transform().localPosition();
        p.x += Input::GetAxis("Horizontal") * axisSpeed * Time::deltaTime();
        p.x = Mathf::Clamp(p.x, minHorizontalMovement, maxHorizontalMovement);
        transform().SetLocalPosition(p);
    }
    if (PlayerPrefsHandler::CurrentMode() == GameMode::Infinite) KeepScore();
}

void BallController::KeepScore() {
    _score += Time::fixedDeltaTime();
    // Truncates, so 12.9 seconds score 12. ScoreChanged is raised on every step, also when the
    // whole number is the same as before.
    _scoreI = static_cast<int>(_score);
    MergeEvents::ScoreChanged.Raise(_scoreI);
    // Equalling the record does not count. The flag is not cleared in this class, so
    // HighScoreBeaten is raised at most once per component, while HighScoreChanged follows each
    // new record.
    if (_scoreI > PlayerPrefsHandler::HighScore()) {
        if (!_isHighScoreNotificationShowed) {
            _isHighScoreNotificationShowed = true;
            MergeEvents::HighScoreBeaten.Raise();
        }
        PlayerPrefsHandler::SetHighScore(_scoreI);
        MergeEvents::HighScoreChanged.Raise(_scoreI);
    }
    if (mergeInfinityBall) mergeInfinityBall->SetStackedBallsPosition();
}

void BallController::Update() { FollowCameraTarget(); }

// The target sits on the ball along the course (the camera follows it there) and lags sideways:
// inside the band it drifts back to its start x, outside it aims one ball width short of the ball.
void BallController::FollowCameraTarget() {
    if (!cameraTarget) return;
    // The ball as drawn, so that the camera moves on every frame and not only on physics steps.
    const Transform* rig = transform().parent();
    const Vector3 drawn = DrawnPose::Position(transform());
    // The drawn position is in world space, while the target's local position and the side limits
    // are compared in the parent's space, so it is converted first.
    const Vector3 ballPos = rig ? rig->InverseTransformPoint(drawn) : drawn;
    Vector3 target = cameraTarget->localPosition();
    if (startRun && horizontalMovement) {
        const float x = ballPos.x;
        // A larger lerpSpeed makes the target slower: at 60 frames per second and a value of 5, it
        // covers about 0.3 percent of the remaining distance each frame. The clamp keeps a long
        // frame from overshooting.
        const float factor = Mathf::Clamp(Time::deltaTime() / lerpSpeed, 0.0f, 1.0f);
        float aimX = _startPos.x;
        if (x < minLimit || x > maxLimit) {
            const float s = ball ? ball->transform().localScale().x : 1.0f;
            aimX = x;
            // The one-width offset applies only while the ball moves outward or holds its x. With
            // a width of 1, going from 6 to 7 aims at 6, but coming back from 8 to 7 aims at 7
            // itself.
            if (x < 0.0f && x <= _lastTargetPos.x) aimX = x + s;
            else if (x > 0.0f && x >= _lastTargetPos.x) aimX = x - s;
        }
        target.x = Mathf::Lerp(target.x, aimX, factor);
        // Holds the ball's position, not the target's; the next frame compares with it to tell
        // outward from inward movement.
        _lastTargetPos = ballPos;
    }
    target.y = ballPos.y;
    target.z = ballPos.z;
    cameraTarget->SetLocalPosition(target);
}

// Runs on enter and on every stay, so a changed actualSpeed reaches speed at the next contact with
// flat ground or an upward slope. At 500, flat ground gives 500 and an upward slope 750; a
// downward slope gives a fixed 20 whatever actualSpeed is.
void BallController::Touching(const Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other || !layersToDetect.Contains(other->layer())) return;
    if (other->CompareTag(Tags::Ground)) {
        isGrounded = true;
        speed = actualSpeed;
    } else if (other->CompareTag(Tags::SlopeDownward)) {
        isGrounded = true;
        speed = kDownwardSlopeSpeed;
    } else if (other->CompareTag(Tags::SlopeUpward)) {
        isGrounded = true;
        speed = kUpwardSlopeFactor * actualSpeed;
    }
}

void BallController::OnCollisionEnter(const Collision& collision) { Touching(collision); }
void BallController::OnCollisionStay(const Collision& collision) { Touching(collision); }

void BallController::OnCollisionExit(const Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other || !layersToDetect.Contains(other->layer())) return;
    // Leaving a downward slope zeroes speed at once. Leaving the other kinds keeps it for
    // kStopDelay, though FixedUpdate stops setting the velocity straight away because isGrounded
    // is false.
    if (other->CompareTag(Tags::SlopeDownward)) {
        isGrounded = false;
        speed = 0.0f;
    } else if (other->CompareTag(Tags::Ground) ||
               other->CompareTag(Tags::SlopeUpward)) {
        isGrounded = false;
        // Allows one pending stop at a time; SpeedZero clears the flag so that a later exit can
        // schedule another.
        if (!_invokedFlag) {
            _invokedFlag = true;
            Invoke(&BallController::SpeedZero, kStopDelay);
        }
    }
}

void BallController::StartMovement(bool flag) {
    startRun = flag;
    if (ball) ball->set_enabled(flag);
}

void BallController::SetBallToRotate(Animator* animator) {
    ball = animator;
    // The new animator is switched on even when the run has not started; StartMovement is what
    // switches it off.
    if (animator && !animator->enabled()) animator->set_enabled(true);
}

Transform* BallController::GetCameraTarget() {
    if (!cameraTarget) return nullptr;
    // Sets the full world position, unlike ResetCameraTarget, which moves only the local x and
    // leaves height and distance alone.
    cameraTarget->SetPosition(transform().position());
    return cameraTarget.get();
}

void BallController::ResetCameraTarget() {
    if (!cameraTarget) return;
    Vector3 p = cameraTarget->localPosition();
    p.x = transform().localPosition().x;
    cameraTarget->SetLocalPosition(p);
}

void BallController::IncreaseActualSpeed(int incValue) {
    // Adding 150 to 500 stops at 600, and a negative amount cannot go below 300. The current speed
    // changes only when Touching next copies it.
    actualSpeed = Mathf::Clamp(actualSpeed + static_cast<float>(incValue), kMinActualSpeed, kMaxActualSpeed);
}

void BallController::StartMagnetEffect() {
    if (!magnetPowerUp) return;
    magnetPowerUp->gameObject().SetActive(true);
    magnetPowerUp->ActivateMagnetEffect(true);
}

void BallController::SpeedZero() {
    speed = 0.0f;
    _invokedFlag = false;
}

void BallController::Describe(TypeBuilder<BallController>& t) {
    t.Field("speed", &BallController::speed)
        .Field("actualSpeed", &BallController::actualSpeed)
        .Field("axisSpeed", &BallController::axisSpeed)
        .Field("minHorizontalMovement", &BallController::minHorizontalMovement)
        .Field("maxHorizontalMovement", &BallController::maxHorizontalMovement)
        .Field("startRun", &BallController::startRun)
        .Field("horizontalMovement", &BallController::horizontalMovement)
        .Field("levelComplete", &BallController::levelComplete)
        .Field("ball", &BallController::ball)
        .Field("layersToDetect", &BallController::layersToDetect)
        .Field("cameraTarget", &BallController::cameraTarget)
        .Field("magnetPowerUp", &BallController::magnetPowerUp)
        .Field("forwardTransform", &BallController::forwardTransform)
        .Field("minLimit", &BallController::minLimit)
        .Field("maxLimit", &BallController::maxLimit)
        .Field("lerpSpeed", &BallController::lerpSpeed)
        .Field("mergeInfinityBall", &BallController::mergeInfinityBall)
        .Operation("StartMovement", &BallController::StartMovement)
        .Operation("SetBallToRotate", &BallController::SetBallToRotate)
        .Operation("SetForwardTransform", &BallController::SetForwardTransform)
        .Operation("ResetCameraTarget", &BallController::ResetCameraTarget)
        .Operation("IncreaseActualSpeed", &BallController::IncreaseActualSpeed)
        .Operation("StartMagnetEffect", &BallController::StartMagnetEffect)
        .Operation("SpeedZero", &BallController::SpeedZero);
}

}  // namespace GameData::MyScripts
