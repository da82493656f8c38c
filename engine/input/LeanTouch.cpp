/*
 * Keeps finger records in step with the frame's touches, raises the gesture events and projects
 * finger positions into the world. UpdateFingers retires the fingers lifted a frame ago, matches
 * touches to records by id, and raises events once all the records are up to date. Records come
 * from a pool that reuses them and does not free them between touches.
 */
#include "engine/input/LeanTouch.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"

namespace vuvad {

ScreenProjection::Projector ScreenProjection::mainCamera;

namespace {

struct FingerPool {
    // Owns the records through pointers so that their addresses hold as the vector grows; inactive
    // lists those free for reuse.
    std::vector<std::unique_ptr<LeanFinger>> all;
    std::vector<LeanFinger*> inactive;
    bool warnedNoCamera = false;
};

FingerPool& Pool() {
    static FingerPool pool;
    return pool;
}

// Overwrites a reused record in place, so a pointer kept from an earlier touch now sees the new
// finger.
LeanFinger* Acquire() {
    auto& pool = Pool();
    if (!pool.inactive.empty()) {
        LeanFinger* f = pool.inactive.back();
        pool.inactive.pop_back();
        *f = LeanFinger{};
        return f;
    }
    pool.all.push_back(std::make_unique<LeanFinger>());
    return pool.all.back().get();
}

Vector3 Project(Vector2 screen, float distance, const ScreenProjection& camera) {
    if (auto p = camera.Project(Vector3(screen.x, screen.y, distance))) return *p;
    if (!Pool().warnedNoCamera) {
        Pool().warnedNoCamera = true;
        Log::Error("LeanFinger: no camera to project the finger into the world; pass one or set a main camera");
    }
    return Vector3::zero();
}

}  // namespace

std::optional<Vector3> ScreenProjection::Project(Vector3 screenWithDistance) const {
    // A null camera leaves fn_ empty and a dead Ref makes it return nothing; both fall through to
    // the main camera.
    if (fn_)
        if (auto p = fn_(screenWithDistance)) return p;
    if (mainCamera) return mainCamera(screenWithDistance);
    return std::nullopt;
}

Vector3 LeanFinger::GetWorldPosition(float distance, ScreenProjection camera) const {
    return Project(ScreenPosition, distance, camera);
}
Vector3 LeanFinger::GetStartWorldPosition(float distance, ScreenProjection camera) const {
    return Project(StartScreenPosition, distance, camera);
}
Vector3 LeanFinger::GetLastWorldPosition(float distance, ScreenProjection camera) const {
    return Project(LastScreenPosition, distance, camera);
}

std::vector<LeanFinger*> LeanTouch::GetFingers(bool ignoreIfStartedOverGui, bool ignoreIfOverGui,
                                               int requiredFingerCount) {
    std::vector<LeanFinger*> out;
    for (LeanFinger* f : Fingers) {
        if (ignoreIfStartedOverGui && f->StartedOverGui) continue;
        if (ignoreIfOverGui && f->IsOverGui()) continue;
        out.push_back(f);
    }
    // All or nothing: with 2 required, three matching fingers give an empty list, not the first
    // two. Zero or less turns the test off.
    if (requiredFingerCount > 0 && static_cast<int>(out.size()) != requiredFingerCount) out.clear();
    return out;
}

void LeanTouch::UpdateFingers(const std::vector<Touch>& touches, float unscaledDelta) {
    auto& pool = Pool();
    // Fingers that lifted last frame leave the list now.
    std::erase_if(Fingers, [&](LeanFinger* f) {
        // Retiring a frame late keeps a lifted finger listed, with Up and Tap readable, for the
        // whole frame of its lift.
        if (f->Set) return false;
        pool.inactive.push_back(f);
        return true;
    });

    for (const Touch& t : touches) {
        auto found = std::find_if(Fingers.begin(), Fingers.end(), [&](LeanFinger* g) { return g->Index == t.fingerId; });
        if (found == Fingers.end()) {
            LeanFinger* f = Acquire();
            f->Index = t.fingerId;
            f->Set = true;
            f->StartScreenPosition = f->LastScreenPosition = f->ScreenPosition = t.position;
            f->StartedOverGui = Input::IsPointerOverUi(t.fingerId);
            Fingers.push_back(f);
            // Skipping the update below leaves LastSet false and Age 0, which makes Down true for
            // this frame.
            continue;
        }
        LeanFinger* f = *found;
        // Copied before a lift clears Set, so the lifting frame has LastSet true and Set false,
        // which is what Up tests.
        f->LastSet = f->Set;
        f->LastScreenPosition = f->ScreenPosition;
        f->ScreenPosition = t.position;
        f->Age += unscaledDelta;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            f->Set = false;
            // At the default limits a lift after 0.15 seconds, 30 pixels from the landing, is a
            // tap; one exactly 50 pixels away is not. Distance runs from start to end, so a finger
            // that wanders off and returns in time still taps. A cancelled touch never does.
            f->Tap = t.phase == TouchPhase::Ended && f->Age <= TapThreshold &&
                     f->SwipeScreenDelta().magnitude() < SwipeThreshold;
        }
    }
    // A finger whose touch vanished without an end (the input state was reset under it) lifts.
    for (LeanFinger* f : Fingers) {
        bool listed = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == f->Index; });
        if (!listed && f->Set) {
            f->LastSet = true;
            f->Set = false;
            f->Tap = false;
        }
    }

    // Handlers run over a copy, so one that changes Fingers does not disturb this loop.
    auto snapshot = Fingers;
    for (LeanFinger* f : snapshot) {
        if (f->Down()) OnFingerDown.Raise(*f);
        OnFingerUpdate.Raise(*f);
        if (f->Up()) OnFingerUp.Raise(*f);
        if (f->Tap) OnFingerTap.Raise(*f);
    }
}

// Drops the handlers as well, and the InputSystem constructor calls this, so subscribe after the
// system is made. The two thresholds keep their values.
void LeanTouch::Reset() {
    Fingers.clear();
    auto& pool = Pool();
    pool.inactive.clear();
    for (auto& f : pool.all) pool.inactive.push_back(f.get());
    pool.warnedNoCamera = false;
    OnFingerDown.Clear();
    OnFingerUpdate.Clear();
    OnFingerUp.Clear();
    OnFingerTap.Clear();
}

}  // namespace vuvad
