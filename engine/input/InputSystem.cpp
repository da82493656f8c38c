/*
 * Feeds queued events into the shared input state and derives the frame's touches, key axes and
 * gesture fingers from it. BeginFrame first drops the one-frame facts of the frame before, because
 * Apply uses those flags to decide whether an event fits this frame or must wait. Then the sources
 * are polled and the queue is drained; the touch list built from the resulting pointers goes to
 * the on-screen controls and to LeanTouch.
 */
#include "engine/input/InputSystem.h"
#include "registered/vuvad_input.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "engine/input/LeanTouch.h"
#include "engine/input/TouchPad.h"
#include "engine/math/Mathf.h"

namespace vuvad {
namespace {

using detail::PointerState;

// Key axes move towards their target at 3 units a second and fall back at 3; reversing snaps
// through zero first.
constexpr float kKeySensitivity = 3.0f;
constexpr float kKeyGravity = 3.0f;

// With dt 0.1 a held key takes the axis from 0 to 0.3. Reversing from 0.6 drops to 0 and steps on
// to -0.3 in the same call, so no time is spent unwinding the old direction.
float StepKeyAxis(float value, float target, float dt) {
    if (target == 0) return Mathf::MoveTowards(value, 0.0f, kKeyGravity * dt);
    if (value != 0 && (value > 0) != (target > 0)) value = 0;
    return Mathf::MoveTowards(value, target, kKeySensitivity * dt);
}

// Two keys on one side count once and opposite sides cancel: Right, D and A together give 1 - 1 =
// 0.
float KeyTarget(const detail::InputState& s, KeyCode plusA, KeyCode plusB, KeyCode minusA, KeyCode minusB) {
    return static_cast<float>(s.KeyHeld(plusA) || s.KeyHeld(plusB)) -
           static_cast<float>(s.KeyHeld(minusA) || s.KeyHeld(minusB));
}

// Adds to the delta, so several moves in one frame sum up: x going 10, 15, 12 leaves a delta of 2.
void MoveMouse(detail::InputState& s, Vector2 to) {
    s.mouseDelta += to - s.mousePosition;
    s.mousePosition = to;
}

}  // namespace

InputSystem::InputSystem() {
    detail::ResetInputState();
    InputEvents::Clear();
    LeanTouch::Reset();
}

InputSystem::~InputSystem() {
    detail::ResetInputState();
    InputEvents::Clear();
    LeanTouch::Reset();
    Input::isPointerOverUi = nullptr;
}

// The returned reference survives growth of the vector, which moves the owning pointers and not
// the sources; it ends with RemoveSource or the system.
InputSource& InputSystem::AddSource(std::unique_ptr<InputSource> source) {
    sources_.push_back(std::move(source));
    return *sources_.back();
}

void InputSystem::RemoveSource(const InputSource& source) {
    std::erase_if(sources_, [&](const auto& s) { return s.get() == &source; });
}

// Returns true when the event is used up, even if it had no effect, and false when it must wait
// for the next frame. Each false return comes before any state is changed, so applying the same
// event again counts nothing twice.
bool InputSystem::Apply(const InputEvent& e) {
    auto& s = detail::State();
    using T = InputEvent::Type;
    InputEvent event = e;
    // The primary mouse button is pointer 0.
    if ((event.type == T::KeyDown || event.type == T::KeyUp) && event.key == KeyCode::Mouse0) {
        event.type = event.type == T::KeyDown ? T::PointerDown : T::PointerUp;
        event.pointerId = 0;
        if (event.type == T::PointerDown) event.position = s.mousePosition;
    }

    switch (event.type) {
        case T::PointerDown: {
            Vector2 at = event.position.value_or(s.mousePosition);
            PointerState* p = s.FindPointer(event.pointerId);
            // The pointer landed or lifted earlier this frame. An up followed by a down therefore
            // shows as a lift now and a fresh landing next frame.
            if (p && p->changedThisFrame) return false;
            if (p && p->held) {  // a repeated down: the pointer just moves
                p->position = at;
                if (p->id == 0) MoveMouse(s, at);
                return true;
            }
            // With multi-touch off a further landing is used up without making a pointer, so its
            // later lift finds nothing to end.
            if (!s.multiTouchEnabled && std::any_of(s.pointers.begin(), s.pointers.end(),
                                                    [](const PointerState& q) { return q.held; }))
                return true;
            PointerState np;
            np.id = event.pointerId;
            np.position = np.previous = at;
            np.order = s.nextOrder++;
            np.held = np.began = np.changedThisFrame = true;
            s.pointers.push_back(np);
            if (np.id == 0) s.mousePosition = at;  // landing is not travel
            return true;
        }
        case T::PointerMove: {
            Vector2 to = event.position.value_or(s.mousePosition);
            PointerState* p = s.FindPointer(event.pointerId);
            if (p && !p->held) return false;  // lifted this frame: hovering starts next frame
            if (p) p->position = to;
            // Pointer 0 moves the mouse whether held or not, which is how hovering works without a
            // PointerState.
            if (event.pointerId == 0) MoveMouse(s, to);
            return true;
        }
        case T::PointerUp:
        case T::PointerCancel: {
            PointerState* p = s.FindPointer(event.pointerId);
            if (!p || !p->held) return true;
            if (p->changedThisFrame) return false;
            if (event.position) {
                p->position = *event.position;
                if (p->id == 0) MoveMouse(s, *event.position);
            }
            p->held = false;
            p->changedThisFrame = true;
            (event.type == T::PointerUp ? p->ended : p->cancelled) = true;
            return true;
        }
        case T::KeyDown:
        case T::KeyUp: {
            auto k = static_cast<std::size_t>(event.key);
            // A negative code turns into a huge index in the cast, so the one bounds test catches
            // it too.
            if (k >= s.held.size() || event.key == KeyCode::None) return true;
            bool down = event.type == T::KeyDown;
            // Tested before the once-per-frame check, so an event that changes nothing never holds
            // up the queue.
            if (s.held[k] == down) return true;  // repeats and stray releases change nothing
            if (s.changedThisFrame[k]) return false;
            s.held[k] = down;
            (down ? s.down[k] : s.up[k]) = true;
            s.changedThisFrame[k] = true;
            return true;
        }
        case T::Wheel:
            s.wheel += event.value;
            return true;
        case T::AxisOverride:
            if (event.value == 0) s.overrides.erase(event.axis);
            else s.overrides[event.axis] = event.value;
            return true;
    }
    return true;
}

void InputSystem::BeginFrame() {
    auto& s = detail::State();
    const float dt = Time::unscaledDeltaTime();

    // Last frame's one-frame facts end now.
    std::erase_if(s.pointers, [](const PointerState& p) { return !p.held; });
    // The pointers left are all held, so ended and cancelled are already false. Taking previous
    // here, before the queue is drained, makes the frame's delta cover just this frame's moves.
    for (auto& p : s.pointers) {
        p.previous = p.position;
        p.began = p.changedThisFrame = false;
    }
    s.down.fill(false);
    s.up.fill(false);
    s.changedThisFrame.fill(false);
    s.mouseDelta = Vector2::zero();
    s.wheel = 0;

    const double now = Engine::Exists() ? Engine::Instance().clock().time : 0.0;
    // Poll must not add or remove sources, as that would change the vector under this loop.
    for (auto& source : sources_) source->Poll(now);

    auto& queue = InputEvents::Queue();
    while (!queue.empty() && Apply(queue.front())) queue.pop_front();

    s.touches.clear();
    for (const auto& p : s.pointers) {
        Touch t;
        t.fingerId = p.id;
        t.position = p.position;
        t.deltaPosition = p.position - p.previous;
        t.deltaTime = dt;
        // Landing and lifting win over movement: a finger lifted at a new position reports Ended,
        // with its last travel still in deltaPosition.
        if (p.began) t.phase = TouchPhase::Began;
        else if (p.ended) t.phase = TouchPhase::Ended;
        else if (p.cancelled) t.phase = TouchPhase::Canceled;
        else if (p.position.x != p.previous.x || p.position.y != p.previous.y) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        // A finger that lands at x 10 and moves to 14 in the same frame reports position 14 and no
        // travel.
        if (p.began) t.deltaPosition = Vector2::zero();
        s.touches.push_back(t);
    }

    s.keyHorizontal = StepKeyAxis(
        s.keyHorizontal, KeyTarget(s, KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A), dt);
    s.keyVertical =
        StepKeyAxis(s.keyVertical, KeyTarget(s, KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S), dt);

    for (auto* c : detail::Controls()) c->StepControl(s.touches, dt);

    // Runs last because it calls handlers, which then see this frame's touches, key axes and
    // control values.
    LeanTouch::UpdateFingers(s.touches, dt);
}

InputSystem& InstallInput(Engine& engine) {
    if (auto* sys = engine.GetSystem<InputSystem>()) return *sys;
    return engine.AddSystem<InputSystem>();
}

void RegisterInputTypes() {
    vuvad::registered::vuvad_input();
}

}  // namespace vuvad
