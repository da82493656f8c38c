/*
 * Eases this object each frame towards an aim point chosen from the target's local position.
 * Inside the band the aim is the position held at Start; outside it, the target itself, with a
 * sideways gap while it is not heading back to the centre.
 */
#include "game/merge/FollowerX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace GameData::MyScripts {

using namespace vuvad;

void FollowerX::Start() {
    _startPos = transform().localPosition();
    if (target) _lastTargetPos = target->localPosition();
}

void FollowerX::Update() {
    if (!target) return;
    const Vector3 p = target->localPosition();
    // A 0.02 s frame covers a tenth of the remaining way; the clamp prevents overshoot in frames
    // over 0.2 s.
    const float factor = Mathf::Clamp(Time::deltaTime() * kFollowRate, 0.0f, 1.0f);
    Vector3 aim = _startPos;
    if (p.x < minLimit || p.x > maxLimit) {
        const float s = transform().localScale().x + 1.0f;
        float x = p.x;
        // The gap is on the centre side: at scale 1, s is 2, so a target moving out through x = -6
        // gives an aim of -4.
        if (p.x < 0.0f && p.x <= _lastTargetPos.x) x = p.x + s;
        else if (p.x > 0.0f && p.x >= _lastTargetPos.x) x = p.x - s;
        aim = Vector3(x, p.y, p.z);
    }
    transform().SetLocalPosition(Vector3::Lerp(transform().localPosition(), aim, factor));
    _lastTargetPos = p;
}

void FollowerX::Describe(TypeBuilder<FollowerX>& t) {
    t.Field("target", &FollowerX::target).Field("minLimit", &FollowerX::minLimit).Field("maxLimit", &FollowerX::maxLimit);
}

}  // namespace GameData::MyScripts
