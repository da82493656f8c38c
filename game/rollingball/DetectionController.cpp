/*
 * Turns the ball's physics contacts into game effects, chosen by comparing the other object's tag
 * with the PlayerPrefsHandler constants. Solid contacts push the ball, tie it to moving ground or
 * record where it left a platform; trigger zones change its flight, drag and camera alignment,
 * collect items and finish the level. Effects go out through the ball's IMovable, the camera
 * controller, the level manager, sound and vibration, each tested for null, so an absent one drops
 * just its own effect.
 */
#include "game/rollingball/DetectionController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/rollingball/CameraController.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/IMovable.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/rollingball/VibrationManager.h"
#include "game/shell/SoundController.h"

namespace RollingBall::MyScripts {

using GameData::MyScripts::SoundController;
using vuvad::GameObject;
using P = PlayerPrefsHandler;

namespace {

void PeekVibrate() {
    if (GamePlayManager* m = GamePlayManager::Instance())
        if (m->vibrationManager) m->vibrationManager->TapPeekVibrate();
}

void HitSound() {
    if (auto* sound = SoundController::Instance()) sound->PlayRollingBallHitSound();
}

CameraController* Camera() {
    GamePlayManager* m = GamePlayManager::Instance();
    return m ? m->GetCameraController() : nullptr;
}

}  // namespace

// Searches by interface, so any component that implements IMovable will do, and caches the first
// live one. A miss is not cached, so a mover added later is found at the next call.
IMovable* DetectionController::Movable() {
    if (!_movable)
        for (const auto& c : gameObject().components())
            if (auto* m = dynamic_cast<IMovable*>(c.get()); m && !c->IsPendingDestroy()) {
                _movable = m;
                break;
            }
    return _movable;
}

void DetectionController::OnCollisionEnter(const vuvad::Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other) return;
    const std::string& tag = other->tag();
    if (tag == P::PendulumTag) {
        if (IMovable* m = Movable()) m->Push(other->transform().up() * kPendulumPush);
        HitSound();
        PeekVibrate();
    } else if (tag == P::PendulumSingleSideTag) {
        if (IMovable* m = Movable()) {
            // Set before the push and not undone when the contact ends; here it takes a
            // NormalDragTag zone to call MinimumDrag(false).
            m->MinimumDrag(true);
            m->Push(other->transform().up() * kSingleSidePush);
        }
        HitSound();
        PeekVibrate();
    } else if (tag == P::MovingPlatformTag) {
        // As a child of the platform the ball is carried along with it, until OnCollisionExit
        // clears the parent.
        transform().SetParent(&other->transform());
        PeekVibrate();
    } else if (tag == P::PropTag) {
        HitSound();
        PeekVibrate();
    }
}

void DetectionController::OnCollisionStay(const vuvad::Collision& collision) {
    GameObject* other = collision.gameObject();
    // Runs throughout the contact, so the ball is tied again if something cleared its parent; the
    // parent test skips the call while the tie holds.
    if (other && other->tag() == P::CirclePlatformTag && transform().parent() != &other->transform())
        transform().SetParent(&other->transform());
}

void DetectionController::OnCollisionExit(const vuvad::Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other) return;
    const std::string& tag = other->tag();
    if (tag == P::CirclePlatformTag || tag == P::MovingPlatformTag) {
        transform().SetParent(nullptr);
    } else if (tag == P::PlatformTag) {
        // Plain platforms alone record a position; moving and circular ones just release the ball.
        if (IMovable* m = Movable()) m->SetBallLastPos(transform().position());
    }
}

void DetectionController::OnTriggerEnter(vuvad::Collider& zone) {
    GameObject& other = zone.gameObject();
    const std::string& tag = other.tag();
    if (tag == P::OppositeGravityTag) {
        if (IMovable* m = Movable()) m->FlyUp(true);
        if (CameraController* c = Camera()) c->PauseTheAlignmentOnly();
    } else if (tag == P::ReverseViewTriggerTag) {
        if (CameraController* c = Camera()) c->UnPauseTheAlignment();
    } else if (tag == P::NonReverseViewTriggerTag) {
        if (CameraController* c = Camera()) c->PauseTheAlignmentOnly();
    } else if (tag == P::LevelCompleteTriggerTag) {
        if (IMovable* m = Movable()) m->AllowMovement(false);
        if (GamePlayManager* manager = GamePlayManager::Instance()) manager->LevelComplete(3.0f);
    } else if (tag == P::CollectableTag) {
        // Clearing the tag keeps a second contact with the same item from collecting it again.
        other.set_tag(P::NoneTag);
        vuvad::Transform& t = other.transform();
        // The order of the item's children matters: child 0 is hidden and child 1 is shown in its
        // place.
        if (t.childCount() > 0) t.GetChild(0)->gameObject().SetActive(false);
        if (t.childCount() > 1) t.GetChild(1)->gameObject().SetActive(true);
        if (auto* sound = SoundController::Instance()) sound->PlayRollingBallCoinSound();
        PeekVibrate();
    } else if (tag == P::NormalDragTag) {
        if (IMovable* m = Movable()) m->MinimumDrag(false);
    }
}

void DetectionController::OnTriggerExit(vuvad::Collider& zone) {
    // The opposite-gravity zone is the one undone on leaving; view and drag zones keep their
    // effect until something else changes it.
    if (zone.gameObject().tag() != P::OppositeGravityTag) return;
    if (IMovable* m = Movable()) m->FlyUp(false);
    if (CameraController* c = Camera()) c->UnPauseTheAlignment();
}

void DetectionController::Describe(vuvad::TypeBuilder<DetectionController>&) {}

}  // namespace RollingBall::MyScripts
