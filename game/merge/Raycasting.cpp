#include "game/merge/Raycasting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace GameData::MyScripts {

using namespace vuvad;

void Raycasting::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    Camera* camera = Camera::main();
    if (!camera) return;
    const Vector3 point = camera->ScreenToWorldPoint(Input::mousePosition());
    const int mask = LayerMask::GetMask("Enemy");
    Log::Info(std::to_string(mask));
    // A flat query at the point would need 2D physics; a ray from it into the screen finds the same collider.
    RaycastHit hit;
    if (Physics::Raycast(point, camera->transform().forward(), hit, kInfinity, mask) && hit.collider)
        Log::Info(hit.collider->gameObject().name());
}

}  // namespace GameData::MyScripts
