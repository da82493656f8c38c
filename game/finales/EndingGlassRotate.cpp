/*
 * Runs the ball straight down the row of panes and parks it at the slot of its own value. Touching
 * the trigger picks the slot, centres the ball and starts the Lerp routine, which holds the speed
 * until that slot's DropGlassDown reports triggered. The panes judge the ball themselves, so a
 * throw-back comes from them and not from here.
 */
#include "game/finales/EndingGlassRotate.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/common/Names.h"
#include "game/finales/DropGlassDown.h"
#include "game/finales/FinaleRun.h"
#include "game/merge/BallController.h"

namespace GameData::MyScripts {

using namespace vuvad;

EndingGlassRotate::EndingGlassRotate() : lerpTime(12, 0.0f), valuesArr(FinaleRun::DefaultValues()) {}

void EndingGlassRotate::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    GameObject* player = FinaleRun::PlayerOf(other);
    if (!player) return;
    // With the default values a ball of 64 gets slot 5; -1 comes back just when the list is empty.
    const int index = FinaleRun::SlotIndex(valuesArr, FinaleRun::PlayerValue(*player), "EndingGlassRotate");
    if (index < 0) return;
    FinaleRun::Controllers controllers = FinaleRun::ControllersOf(*player);
    controllers.SetRun(true);
    if (controllers.ball) FinaleRun::WatchBall(*controllers.ball);
    Vector3 p = player->transform().position();
    // Only x changes, so the ball lines up with the row and keeps its height and its distance
    // along the course.
    p.x = transform().position().x;
    player->transform().SetPosition(p);
    LerpToTranform(index, player);
    controllers.SetHorizontalMovement(false);
    // The start trigger is switched off so that a later touch cannot begin the run again.
    if (auto* start = GetComponent<BoxCollider>()) start->set_enabled(false);
}

// An earlier run is stopped before the index is checked. Both lists must reach the index: slot 10
// needs at least eleven entries in each.
void EndingGlassRotate::LerpToTranform(int index, GameObject* ball) {
    if (lerp_) StopRoutine(lerp_);
    if (!ball || index < 0 || index >= static_cast<int>(positionsToLerp.size()) ||
        index >= static_cast<int>(glassesToDrop.size()))
        return;
    lerp_ = StartRoutine(Lerp(index, Ref<GameObject>(ball)));
}

// The ball is held as a Ref because it may be gone by the time the routine resumes.
Routine EndingGlassRotate::Lerp(int index, Ref<GameObject> ball) {
    const auto slot = static_cast<std::size_t>(index);
    if (!positionsToLerp[slot] || !ball) co_return;
    // One unit above the slot marker, read once before the run, so later movement of the marker
    // has no effect.
    const Vector3 target = positionsToLerp[slot]->position() + Vector3(0, 1, 0);
    FinaleRun::Controllers controllers = FinaleRun::ControllersOf(*ball);
    if (controllers.ball) controllers.ball->speed *= 2.0f;
    // Polls the slot's pane once a frame and writes the run speed again each time, overriding any
    // change made elsewhere.
    while (!triggered) {
        if (glassesToDrop[slot]) triggered = glassesToDrop[slot]->triggered;
        if (controllers.ball) controllers.ball->speed = kRunSpeed;
        co_await NextFrame();
    }
    co_await WaitForSeconds(kStopDelay);
    if (!ball) co_return;
    // The ball is set exactly on its slot before the run flag drops, wherever its speed had
    // carried it.
    ball->transform().SetPosition(target);
    controllers.SetRun(false);
    if (controllers.ball)
        if (Animator* roll = controllers.ball->GetBallAnimator()) roll->set_enabled(false);
    // A ball that comes to rest at its slot, short of any stronger pane (2048 has none), still
    // ends the level.
    FinaleRun::CompleteLevel(kCompleteDelay);
    co_await NextFrame();
}

void EndingGlassRotate::Describe(TypeBuilder<EndingGlassRotate>& t) {
    t.Field("positionsToLerp", &EndingGlassRotate::positionsToLerp)
        .Field("glassesToDrop", &EndingGlassRotate::glassesToDrop)
        .Field("lerpTime", &EndingGlassRotate::lerpTime)
        .Field("valuesArr", &EndingGlassRotate::valuesArr);
}

}  // namespace GameData::MyScripts
