#include "game/shell/DisableObject.h"

#include "engine/core/GameObject.h"

namespace GameData::MyScripts {

// A delayed call per showing: each one hides the object on its own schedule.
void DisableObject::OnEnable() { Invoke(&DisableObject::Disable, delay); }

void DisableObject::Disable() { gameObject().SetActive(false); }

void DisableObject::Describe(vuvad::TypeBuilder<DisableObject>& t) {
    t.Field("delay", &DisableObject::delay).Operation("Disable", &DisableObject::Disable);
}

}  // namespace GameData::MyScripts
