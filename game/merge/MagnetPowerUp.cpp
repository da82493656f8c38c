/*
 * Pulls free balls that match the player's current value towards the magnet for a limited time.
 * ActivateMagnetEffect sets the flag, shows the timer, enables the sphere collider and starts
 * Countdown. While the flag is on, the trigger callbacks collect matching bodies in
 * caughtRigidbodies, and each AttractBallsByMagnet call sets the velocity of those that still
 * match. Countdown waits for the run to begin, ticks the timer down, then empties the list and
 * switches the magnet and its object off.
 */
#include "game/merge/MagnetPowerUp.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/merge/Ball.h"
#include "game/merge/BallController.h"
#include "game/merge/BallModifier.h"
#include "game/merge/MergeEvents.h"
#include "game/merge/MergeInfinityBallBase.h"
#include "game/merge/PlayerBallMerge.h"
#include "game/merge/PlayerController.h"

namespace GameData::MyScripts {

using namespace vuvad;

namespace {

// The object that carries a free ball's value: its rigid body's object, else the collider's parent.
GameObject* BallRoot(const Collider& collider) {
    if (Rigidbody* body = collider.attachedRigidbody()) return &body->gameObject();
    if (Transform* parent = collider.transform().parent()) return &parent->gameObject();
    return nullptr;
}

}  // namespace

void MagnetPowerUp::Awake() { FindOwners(); }
void MagnetPowerUp::Start() { FindOwners(); }

// Runs from both Awake and Start and fills only empty references, so owners set in data are kept
// and one missed the first time gets a second try.
void MagnetPowerUp::FindOwners() {
    if (!playerBallMerge) playerBallMerge = GetComponentInParent<PlayerBallMerge>();
    if (!mergeInfinityBall) mergeInfinityBall = GetComponentInParent<MergeInfinityBallBase>();
}

bool MagnetPowerUp::InfiniteMode() const {
    if (PlayerPrefsHandler::CurrentMode() == GameMode::Infinite) return true;
    // With another mode stored, an infinite-mode owner found without a merge-mode one still
    // selects the infinite rules.
    return !playerBallMerge && mergeInfinityBall;
}

bool MagnetPowerUp::IsBallCollider(const Collider& other) const {
    const GameObject& o = other.gameObject();
    return layersToDetect.Contains(o.layer()) && o.CompareTag(Tags::Ball);
}

bool MagnetPowerUp::Matches(GameObject& ballObject, bool requireUnmerged) const {
    // Tested before InfiniteMode, whose fallback on the owners could otherwise let a ball match in
    // this mode.
    if (PlayerPrefsHandler::CurrentMode() == GameMode::RollingBall) return false;
    if (InfiniteMode()) {
        const BallModifier* modifier = ballObject.GetComponent<BallModifier>();
        // Number and letter must both agree: a 16 with letter 'B' does not match a player at 16
        // with 'A'.
        return modifier && mergeInfinityBall && modifier->mainValue == mergeInfinityBall->CurrentNumber() &&
               modifier->character == mergeInfinityBall->CurrentLetter();
    }
    const Ball* ball = ballObject.GetComponent<Ball>();
    if (!ball || !playerBallMerge) return false;
    // A ball that has already merged is left alone even if its number is equal.
    if (requireUnmerged && ball->IsBallMerged()) return false;
    return ball->GetNumber() == playerBallMerge->GetPlayerNumber();
}

void MagnetPowerUp::Catch(Collider& other) {
    if (!magnetEffectFlag || !IsBallCollider(other)) return;
    GameObject* root = BallRoot(other);
    Rigidbody* body = other.attachedRigidbody();
    if (!root || !body || !Matches(*root, true)) return;
    // Trigger callbacks repeat for the same ball, and one ball can have several colliders, so each
    // body is listed once.
    for (auto& caught : caughtRigidbodies)
        if (caught == body) return;
    caughtRigidbodies.emplace_back(body);
}

void MagnetPowerUp::OnTriggerEnter(Collider& other) { Catch(other); }
// Balls already inside when the magnet comes on, or that begin to match when the player's number
// changes, are caught here.
void MagnetPowerUp::OnTriggerStay(Collider& other) { Catch(other); }

void MagnetPowerUp::OnTriggerExit(Collider& other) {
    if (!IsBallCollider(other)) return;
    Rigidbody* body = other.attachedRigidbody();
    // Neither the flag nor the value is checked, so a ball that no longer matches is still dropped
    // when it leaves. References to destroyed bodies are swept out in the same pass.
    std::erase_if(caughtRigidbodies, [body](const Ref<Rigidbody>& r) { return !r || r == body; });
}

void MagnetPowerUp::ActivateMagnetEffect(bool flag) {
    magnetEffectFlag = flag;
    ShowTimer(flag, duration);
    // With the collider off, no new balls are reported while the magnet is idle.
    if (auto* sphere = GetComponent<SphereCollider>()) sphere->set_enabled(flag);
    // The object must be active before this call: otherwise the flag and collider are set but no
    // countdown starts.
    if (flag && gameObject().activeInHierarchy()) StartRoutine(Countdown());
}

void MagnetPowerUp::ShowTimer(bool show, int value) {
    MergeEvents::MagnetTimerShown.Raise(show, value);
}

// Looks for a BallController first and asks a PlayerController only when there is none.
bool MagnetPowerUp::MovementRunning() const {
    if (auto* ball = GetComponentInParent<BallController>()) return ball->startRun;
    if (auto* finger = GetComponentInParent<PlayerController>()) return finger->startRun;
    return true;  // nothing to wait for: the magnet must still run out
}

Routine MagnetPowerUp::Countdown() {
    // Time spent waiting before the run starts is not taken from the magnet's duration.
    co_await WaitUntil([this] { return MovementRunning(); });
    for (int t = 0; t < duration;) {
        // Counted up before the wait, so the event carries the seconds left after it: a duration
        // of 3 sends 2, 1 and 0.
        ++t;
        co_await WaitForSeconds(1.0f);
        MergeEvents::MagnetTimerChanged.Raise(duration - t);
    }
    caughtRigidbodies.clear();
    ActivateMagnetEffect(false);
    // Comes last, after the timer has been hidden and the collider disabled, so the object is
    // already reset when it is next activated.
    gameObject().SetActive(false);
}

void MagnetPowerUp::AttractBallsByMagnet() {
    if (!magnetEffectFlag || caughtRigidbodies.empty()) return;
    const bool infinite = InfiniteMode();
    const Vector3 magnet = transform().position();
    for (const Ref<Rigidbody>& ref : caughtRigidbodies) {
        Rigidbody* body = ref.get();
        if (infinite) {
            if (!body || body->gameObject().CompareTag("wasted")) return;
        } else if (!body) {
            continue;
        }
        // Checked again on each call because the player's number may have changed since the ball
        // was caught; such a ball stays listed but is not pulled.
        if (!Matches(body->gameObject(), true)) continue;
        const Vector3 ballCentre = body->transform().position() + body->centerOfMass;
        // Replaces the ball's velocity instead of adding to it, and slows as the ball nears: with
        // magnetForce 100 and a 0.02 s step, a ball 3 units away gets speed 6, and one 1 unit away
        // gets 2.
        body->SetVelocity((magnet - ballCentre) * magnetForce * Time::deltaTime());
    }
}

void MagnetPowerUp::Describe(TypeBuilder<MagnetPowerUp>& t) {
    t.Field("magnetForce", &MagnetPowerUp::magnetForce)
        .Field("duration", &MagnetPowerUp::duration)
        .Field("layersToDetect", &MagnetPowerUp::layersToDetect)
        .Field("playerBallMerge", &MagnetPowerUp::playerBallMerge)
        .Field("mergeInfinityBall", &MagnetPowerUp::mergeInfinityBall)
        .Operation("ActivateMagnetEffect", &MagnetPowerUp::ActivateMagnetEffect)
        .Operation("AttractBallsByMagnet", &MagnetPowerUp::AttractBallsByMagnet);
}

}  // namespace GameData::MyScripts
