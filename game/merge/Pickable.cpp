/*
 * Moves an item to its local targets, either in one step or through a routine that eases it there
 * over about a second. Just the timed way ends by running the pick actions; the instant way
 * returns without them.
 */
#include "game/merge/Pickable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace GameData::MyScripts {

using namespace vuvad;

void Pickable::SetPickablePositionInLifter(bool instantPlacement) {
    if (instantPlacement) {
        transform().SetLocalPosition(targetPosition);
        transform().SetLocalRotation(Quaternion::Euler(targetRotation));
        transform().SetLocalScale(targetScale);
        return;
    }
    // On an inactive object a timed request does nothing: the item stays put and `onPick` does not
    // run.
    if (gameObject().activeInHierarchy()) StartRoutine(PlaceOverTime());
}

Routine Pickable::PlaceOverTime() {
    float t = 0.0f;
    const Quaternion rotation = Quaternion::Euler(targetRotation);
    while (true) {
        t += Time::deltaTime();
        const float f = Mathf::Min(t, 1.0f);
        Transform& tr = transform();
        // Each step blends from the current pose, not the starting one, so the motion closes in
        // faster than linearly. With 0.5 s frames, the first step covers half the distance and the
        // second, at f = 1, lands on the target.
        tr.SetLocalPosition(Vector3::Lerp(tr.localPosition(), targetPosition, f));
        tr.SetLocalScale(Vector3::Lerp(tr.localScale(), targetScale, f));
        tr.SetLocalRotation(Quaternion::Slerp(tr.localRotation(), rotation, t));
        const bool done = t >= 1.0f;
        co_await WaitForEndOfFrame();
        if (done) break;
        co_await NextFrame();
    }
    onPick.Invoke();
}

void Pickable::Describe(TypeBuilder<Pickable>& t) {
    t.Field("targetPosition", &Pickable::targetPosition)
        .Field("targetRotation", &Pickable::targetRotation)
        .Field("targetScale", &Pickable::targetScale)
        .Field("onPick", &Pickable::onPick)
        .Field("lifterTargetEulerAngle", &Pickable::lifterTargetEulerAngle)
        .Field("lifterTargetScale", &Pickable::lifterTargetScale)
        .Operation("SetPickablePositionInLifter", &Pickable::SetPickablePositionInLifter);
}

}  // namespace GameData::MyScripts
