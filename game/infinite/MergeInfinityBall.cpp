/*
 * Runs the player ball of the infinite mode, whose tier is the pair of value and character.
 * Touching an equal ball raises the tier and adds that ball to the trail, an obstacle lowers it,
 * and a wall either breaks or ends the run. _stackBalls holds one entry per level gained, while
 * stackedBalls holds the visible trail behind the leader. Gap filling takes from the trail only,
 * so the two can differ in length. After a tier change SetBallObject and SetTextOn must both run,
 * to bring the model, the label and InfinityManager up to date.
 */
#include "game/infinite/MergeInfinityBall.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/host/Constant.h"
#include "game/infinite/InfinityManager.h"
#include "game/merge/BallController.h"
#include "game/merge/BallValue.h"
#include "game/merge/MergeEvents.h"
#include "game/merge/WallBreak.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"

namespace GameData::MyScripts {

using namespace vuvad;

namespace {

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// An animator on the model itself wins over one on a child; a missing model gives null.
Animator* AnimatorOf(GameObject* model) {
    if (!model) return nullptr;
    if (auto* a = model->GetComponent<Animator>()) return a;
    return model->GetComponentInChildren<Animator>(true);
}

// A ball without a BallModifier or a text is passed over. The number is hidden while a ball is in
// the trail and shown again when it drops off.
void ShowNumber(Transform& ball, bool shown) {
    if (auto* modifier = ball.gameObject().GetComponent<BallModifier>())
        if (TextMesh3D* text = modifier->GetBallText()) text->gameObject().SetActive(shown);
}

// A swallowed ball wears the player's tag and layer, or "wasted" once it has left the trail; its
// collider child carries them too, since that is what triggers see.
void Retag(GameObject& ball, const std::string& tag, int layer) {
    ball.set_tag(tag);
    ball.set_layer(layer);
    for (Collider* c : ball.GetComponentsInChildren<Collider>(true)) {
        c->gameObject().set_tag(tag);
        c->gameObject().set_layer(layer);
    }
}

}  // namespace

void MergeInfinityBall::Start() {
    _ballController = GetComponent<BallController>();
    _stackBalls.clear();
    SetTextOn();
    stackedBalls.clear();
    // Entry 0 is the leader that the trail follows. It is never moved by SetStackedBallsPosition
    // nor spent on a gap, which is why those methods start at 1 or want more than one entry.
    if (transform().childCount() > 0) stackedBalls.emplace_back(transform().GetChild(0));
}

// The position in intNums also selects the look in infinitePlayerBalls and the material in
// gapFillerMaterials, so the three lists must keep the same order. A number not listed gives -1.
int MergeInfinityBall::IndexOf(int number) const {
    auto it = std::find(intNums.begin(), intNums.end(), number);
    return it == intNums.end() ? -1 : static_cast<int>(it - intNums.begin());
}

Rigidbody* MergeInfinityBall::Body() const { return GetComponent<Rigidbody>(); }

// ---- contacts ----

void MergeInfinityBall::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other) return;
    if (other->CompareTag(Tags::Ball)) {
        auto* modifier = other->GetComponent<BallModifier>();
        // Both number and letter must match; touching any other ball has no effect here.
        if (modifier && modifier->mainValue == value && modifier->character == character) PushInStack(other);
    } else if (other->CompareTag(Tags::Wall)) {
        auto* wall = other->GetComponent<WallBreak>();
        if (!wall) return;
        if (Tiers::Breaks(CurrentTier(), wall->value, wall->alphabet)) BreakWall(*wall);
        else RepelFromWall();
    }
}

void MergeInfinityBall::OnTriggerEnter(Collider& other) {
    GameObject& zone = other.gameObject();
    const std::string& tag = zone.tag();
    if (tag == Tags::Obstacle) {
        // The flag stays up until an obstacle is left, so one made of several triggers costs a
        // single level.
        if (_degrade) return;
        _degrade = true;
        PopFromStack();
    } else if (tag == Tags::LevelFailTrigger) {
        Log::Info("LevelFailTrigger");
        // Switched off so that the same zone can't end the run twice.
        zone.SetActive(false);
        MergeEvents::SoundRequested.Raise(MergeEvents::Sound::WaterSplash);
        MergeEvents::GameOver.Raise(1.0f);
    } else if (tag == Tags::WallTriggerToUpgrade) {
        OfferWallUpgrade(zone);
    }
}

void MergeInfinityBall::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag(Tags::Obstacle)) _degrade = false;
}

// ---- the stack ----

void MergeInfinityBall::PushInStack(GameObject* ball) {
    // Raises the tier by one step and takes the ball into the trail. Each call adds one entry to
    // _stackBalls, which PopFromStack later pays back with one level.
    if (!ball) return;
    _stackBalls.emplace_back(ball);
    AddOtherBallInStack(&ball->transform());
    const Tier up = Tiers::Up(CurrentTier());
    value = up.value;
    character = up.letter;
    SetBallObject();
    SetTextOn();
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::BallMerge);
    // Comes after SetBallObject, which has switched to the model of the new tier; earlier it would
    // scale the old one.
    if (currentInfinitePlayerBall.ballObject) ScaleUp(&currentInfinitePlayerBall.ballObject->transform());
    if (_ballController) _ballController->IncreaseActualSpeed(kSpeedPerMerge);
}

void MergeInfinityBall::PopFromStack() {
    Log::Info("Pop");
    // No level is left to lose. After three merges, three obstacles are survived and the fourth
    // ends the run.
    if (_stackBalls.empty()) {
        Log::Info("Death");
        if (_ballController) _ballController->StartMovement(false);
        MergeEvents::GameOver.Raise(1.0f);
        return;
    }
    // An entry whose ball was spent on a gap is still a level; only its ball is gone.
    Ref<GameObject> top = _stackBalls.back();
    _stackBalls.pop_back();
    if (top) {
        top->transform().SetParent(nullptr, true);
        // The tag changes but the layer stays, so the ball no longer passes for the player's by
        // tag.
        Retag(*top, "wasted", top->layer());
        RemoveBallFromStack(&top->transform());
        // It stays where it dropped off; once far behind the ball it goes, or an endless run
        // would keep every ball it ever lost.
        Destroy(top.get(), kWastedLifetime);
    }
    // Below 2 there is no smaller number in the same letter, so the step goes to the top number of
    // the previous letter. Other values go down through Tiers::Down.
    const Tier down = value == 2 ? Tier{BallValue::Top, Tiers::PreviousLetter(character)}
                                 : Tiers::Down(CurrentTier());
    value = down.value;
    character = down.letter;
    SetBallObject();
    SetTextOn();
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::BallUnmerge);
}

// Turns a loose ball into a follower: detached from its parent, out of the physics, with its
// number hidden and the player's tag and layer.
void MergeInfinityBall::AddOtherBallInStack(Transform* otherBall) {
    if (!otherBall) return;
    otherBall->SetParent(nullptr, true);
    GameObject& ball = otherBall->gameObject();
    // SetStackedBallsPosition moves the ball through its transform, so physics must not move it as
    // well, and as a trigger it pushes nothing.
    if (auto* body = ball.GetComponent<Rigidbody>()) body->SetKinematic(true);
    if (auto* sphere = ball.GetComponentInChildren<SphereCollider>(true)) sphere->SetTrigger(true);
    Retag(ball, gameObject().tag(), gameObject().layer());
    ShowNumber(*otherBall, false);
    // Inserted right behind the leader, or at the front of an empty list. Picking up A, B and C
    // gives leader, C, B, A here but A, B, C in _stackBalls, so an obstacle takes the newest ball
    // and a gap the oldest.
    stackedBalls.insert(stackedBalls.begin() + std::min<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(stackedBalls.size())),
                        Ref<Transform>(otherBall));
}

void MergeInfinityBall::RemoveBallFromStack(Transform* otherBall) {
    if (!otherBall) return;
    ShowNumber(*otherBall, true);
    std::erase_if(stackedBalls, [otherBall](const Ref<Transform>& t) { return t.get() == otherBall; });
}

// ---- walls ----

void MergeInfinityBall::BreakWall(WallBreak& wall) {
    // As a trigger the box no longer blocks what runs into it while the wall comes apart.
    if (auto* box = wall.GetComponent<BoxCollider>()) box->SetTrigger(true);
    wall.BreakWall();
    ++wallsBroken;
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::WallBreaking);
}

void MergeInfinityBall::RepelFromWall() {
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::BallHit);
    if (Rigidbody* body = Body()) {
        // Set before the impulse: 20 on a mass of 2 changes the speed by 10, straight back from
        // where the ball faces.
        body->mass = 2.0f;
        body->AddForce(-transform().forward() * 20.0f, ForceMode::Impulse);
    }
    if (_ballController) _ballController->StartMovement(false);
    MergeEvents::GameOver.Raise(2.0f);
}

void MergeInfinityBall::OfferWallUpgrade(GameObject& trigger) {
    // Switched off before the checks, so each trigger gets one chance, whether or not an offer
    // follows.
    trigger.SetActive(false);
    auto* bridge = game::host::Constant::Require("MergeInfinityBall.WallUpgradeOffer");
    if (!bridge || !bridge->getReward()) return;
    WallBreak* wall = trigger.GetComponentInParent<WallBreak>();
    // A wall the ball would break anyway gets no offer.
    if (wall && !Tiers::Breaks(CurrentTier(), wall->value, wall->alphabet)) SetWallToUpgrade(wall);
}

// Remembers the wall, opens the popup and holds the ball in two ways, movement stopped and body
// kinematic. WallUpgrade releases both.
void MergeInfinityBall::SetWallToUpgrade(WallBreak* wall) {
    _currentWall = wall;
    if (GamePlayManager* manager = GamePlayManager::Instance())
        if (GamePlayUIManager* ui = manager->GetGamePlayUIManager()) ui->SubMenu(Menus::BreakTheWallPopup);
    if (_ballController) _ballController->StartMovement(false);
    if (Rigidbody* body = Body()) body->SetKinematic(true);
}

void MergeInfinityBall::WallUpgrade() {
    // The reference is also empty when no offer was made before, since this can be called by name
    // as an operation.
    if (!_currentWall) {
        Log::Warning("MergeInfinityBall.WallUpgrade: no wall is waiting to be lowered");
        return;
    }
    // The wall takes the tier the ball has at this moment, and its label is made from the same
    // tier so that the two agree.
    _currentWall->value = static_cast<float>(value);
    _currentWall->alphabet = character;
    _currentWall->SetValues(Tiers::Label(CurrentTier()));
    if (Rigidbody* body = Body()) body->SetKinematic(false);
    if (_ballController) _ballController->StartMovement(true);
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::Parking);
}

// ---- looks ----

void MergeInfinityBall::SetTextOn() {
    if (currentInfinitePlayerBall.numberTxt) currentInfinitePlayerBall.numberTxt->SetText(Tiers::Label(CurrentTier()));
    // InfinityManager keeps this tier for the next walled patch, so leaving out this call after a
    // tier change would give that wall an outdated number.
    if (InfinityManager* manager = InfinityManager::Instance()) manager->SetBallDetails(value, character);
}

// Hides the old look, picks the one at the value's index and shows it. The letter plays no part in
// the choice, so a value looks the same under each letter, apart from the trail.
void MergeInfinityBall::SetBallObject() {
    const int index = IndexOf(value);
    SetShown(currentInfinitePlayerBall.ballObject, false);
    SetShown(currentInfinitePlayerBall.mergeEffect, false);
    SetShown(currentInfinitePlayerBall.ballTrail, false);
    if (index < 0 || index >= static_cast<int>(infinitePlayerBalls.size())) {
        // The look is left unchanged, so the lines below show the previous one again and the ball
        // doesn't vanish.
        Log::Error("MergeInfinityBall on '" + gameObject().name() + "': no look for value " + std::to_string(value));
    } else {
        currentInfinitePlayerBall = infinitePlayerBalls[static_cast<std::size_t>(index)];
    }
    SetShown(currentInfinitePlayerBall.ballObject, true);
    SetShown(currentInfinitePlayerBall.mergeEffect, true);
    // The trail effect belongs to the lowest tier alone, a 2 without a letter.
    SetShown(currentInfinitePlayerBall.ballTrail, value == 2 && character == 0);
    // Done after the switch, so the controller turns the model now shown; a look without a model
    // passes null.
    if (_ballController) _ballController->SetBallToRotate(AnimatorOf(currentInfinitePlayerBall.ballObject.get()));
    // Raised last, so listeners find the new look in place.
    OnInfiniteMerge.Raise();
}

void MergeInfinityBall::ScaleUp(Transform* ballToScale) {
    if (!ballToScale) return;
    // Starts 0.1 below the final size, which the routine then grows to: a lettered ball goes from
    // 1.9 to 2.0, others end at BallValue::Size.
    const float s = character != 0 ? 1.9f : BallValue::Size(value) - 0.1f;
    ballToScale->SetLocalScale(Vector3::one() * s);
    if (gameObject().activeInHierarchy())
        StartRoutine(DelayToScaleUp(Ref<Transform>(ballToScale), Vector3::one() * (s + 0.1f)));
}

Routine MergeInfinityBall::DelayToScaleUp(Ref<Transform> ballToScale, Vector3 targetScale) {
    float t = 0.0f;
    while (t <= kGrowSeconds) {
        // Checked each frame, since the ball may be destroyed while the routine waits.
        if (!ballToScale) co_return;
        t += Time::deltaTime();
        // Reaches 1 after a quarter of a second. At 0.05 seconds it is 0.2, which takes a scale of
        // 1.9 aimed at 2.0 to 1.92 before the bump is added.
        const float u = 4.0f * t;
        const float bump = BounceFactor * Mathf::Clamp01(animationCurve.Evaluate(u));
        // Blends from the scale the last frame left, bump included, not from the starting scale,
        // so the growth isn't linear.
        const Vector3 blended = Vector3::Lerp(ballToScale->localScale(), targetScale, u);
        ballToScale->SetLocalScale(blended + Vector3::one() * bump);
        co_await NextFrame();
    }
}

// Draws each trail ball towards a point 0.5 behind the one ahead. The pass runs from front to
// back, so a ball follows the position its leader has just been given.
void MergeInfinityBall::SetStackedBallsPosition() {
    // With a fixed step of 0.02 seconds this is 0.2: a ball at z 9 behind a leader at z 10 aims
    // for 9.5 and moves to 9.1. The clamp keeps a long step from overshooting.
    const float f = Mathf::Clamp01(10.0f * Time::fixedDeltaTime());
    for (std::size_t i = 1; i < stackedBalls.size(); ++i) {
        Transform* leader = stackedBalls[i - 1].get();
        Transform* entry = stackedBalls[i].get();
        // A destroyed ball leaves an empty reference; it is skipped, and so is the ball right
        // behind it, which has nothing to follow.
        if (!leader || !entry) continue;
        const Vector3 ahead = leader->position();
        const Vector3 at = entry->position();
        // A ball that has fallen further behind than this distance is left where it is instead of
        // being pulled across the gap.
        if (Vector3::Distance(ahead, at) > stackedBallsDistance) continue;
        entry->SetPosition(Vector3::Lerp(at, Vector3(ahead.x, ahead.y, ahead.z - 0.5f), f));
        entry->SetRotation(Quaternion::Lerp(entry->rotation(), Quaternion::Identity(), f));
    }
}

// ---- gap filling ----

Transform* MergeInfinityBall::GetBallToFillTheGap() const {
    // Only the leader is left, so there is no ball to spend.
    if (stackedBalls.size() <= 1 || !currentInfinitePlayerBall.ballObject) return nullptr;
    return &currentInfinitePlayerBall.ballObject->transform();
}

// Takes the oldest trail ball, records which material suits it and returns it ready to fly, or
// null when no ball may be spent. The tier and _stackBalls stay as they are, so filling a gap
// costs a ball but no level.
Transform* MergeInfinityBall::RemoveBallToFillTheGap() {
    int n = IndexOf(value);
    if (character != 0) {
        Log::Info("HasCharacterValue: " + std::to_string(stackedBalls.size()));
        n = static_cast<int>(stackedBalls.size());
    }
    // A value at index 3 allows counts 0 to 2, so three gaps; index 0 still allows one. With a
    // letter the limit follows the trail, which shrinks with each gap: five entries, leader
    // included, allow three when none are added meanwhile.
    if (_gapsCounter > std::max(n - 1, 0) || stackedBalls.size() <= 1) return nullptr;
    Transform* last = stackedBalls.back().get();
    stackedBalls.pop_back();
    // The entry is already gone from the list, so an empty reference is cleared out and doesn't
    // come up again.
    if (!last) return nullptr;
    auto* modifier = last->gameObject().GetComponent<BallModifier>();
    const int number = modifier ? modifier->mainValue : 2;
    Log::Info("BallNo: " + std::to_string(number));
    // A number missing from intNums falls back to the first material.
    _gapFillerMatIndex = std::max(0, IndexOf(number));
    Log::Info("index: " + std::to_string(_gapFillerMatIndex));
    ++_gapsCounter;
    // The spent ball itself flies from the player into the gap: a loose ball that touches nothing.
    GameObject& flying = last->gameObject();
    if (currentInfinitePlayerBall.ballObject) last->SetPosition(currentInfinitePlayerBall.ballObject->transform().position());
    Retag(flying, "wasted", kSpentBallLayer);
    // Disabled on the children too, so the flying ball sets off no triggers and pushes nothing on
    // its way.
    for (Collider* c : flying.GetComponentsInChildren<Collider>(true)) c->set_enabled(false);
    flying.SetActive(true);
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::BallUnmerge);
    return last;
}

// Answers for the ball spent last, so ask after RemoveBallToFillTheGap. An index beyond the
// material list gives null.
std::shared_ptr<Material> MergeInfinityBall::GetGapFillerMaterial() const {
    if (_gapFillerMatIndex < 0 || _gapFillerMatIndex >= static_cast<int>(gapFillerMaterials.size())) return nullptr;
    return gapFillerMaterials[static_cast<std::size_t>(_gapFillerMatIndex)];
}

void MergeInfinityBall::Describe(TypeBuilder<MergeInfinityBall>& t) {
    t.Field("value", &MergeInfinityBall::value)
        .Field("character", &MergeInfinityBall::character)
        .Field("intNums", &MergeInfinityBall::intNums)
        .Field("infinitePlayerBalls", &MergeInfinityBall::infinitePlayerBalls)
        .Field("stackPosition", &MergeInfinityBall::stackPosition)
        .Field("currentInfinitePlayerBall", &MergeInfinityBall::currentInfinitePlayerBall)
        .Field("animationCurve", &MergeInfinityBall::animationCurve)
        .Field("stackedBallsDistance", &MergeInfinityBall::stackedBallsDistance)
        .Field("gapFillerMaterials", &MergeInfinityBall::gapFillerMaterials)
        .Operation("PopFromStack", &MergeInfinityBall::PopFromStack)
        .Operation("RepelFromWall", &MergeInfinityBall::RepelFromWall)
        .Operation("WallUpgrade", &MergeInfinityBall::WallUpgrade)
        .Operation("SetTextOn", &MergeInfinityBall::SetTextOn)
        .Operation("SetBallObject", &MergeInfinityBall::SetBallObject)
        .Operation("ResetTheGapCounter", &MergeInfinityBall::ResetTheGapCounter);
}

}  // namespace GameData::MyScripts
