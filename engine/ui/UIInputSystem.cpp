/*
 * Finds the graphics under each pointer and turns pointer states into handler calls. BeginFrame
 * lays out the canvases, joins the source's pointers with the queued ones and passes each to
 * ProcessOne, which raycasts and then picks among Press, Drag and Release. The state kept per
 * pointer id ties a press to the drags and the release of later frames, so the handlers chosen at
 * the press stay in charge until it ends.
 */
#include "engine/ui/UIInputSystem.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace vuvad {

namespace {

bool Live(const Component& c) { return c.isActiveAndEnabled() && !c.IsPendingDestroy(); }

// The first object from `from` up through its parents with a live handler of I.
template <class I>
GameObject* HandlerOf(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (dynamic_cast<I*>(c.get()) && Live(*c)) return &t->gameObject();
    return nullptr;
}

// Calls every live handler of I on the object; a handler may hide or destroy the others.
template <class I, class Fn>
void Send(GameObject* target, Fn&& fn) {
    if (!target) return;
    // Collected before the first call, so a handler that adds or removes components cannot upset
    // the loop over them.
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
        if (dynamic_cast<I*>(c.get()) && Live(*c)) handlers.emplace_back(c.get());
    for (auto& ref : handlers)
        if (Component* c = ref.get(); c && Live(*c)) fn(*dynamic_cast<I*>(c));
}

void Collect(Transform& t, Vector2 p, std::vector<Graphic*>& out) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy() || o.IsPendingDestroy()) return;
    // A disabled canvas hides its whole subtree, nested canvases included.
    if (auto* canvas = o.GetComponent<Canvas>(); canvas && !canvas->enabled()) return;
    RectTransform* rect = o.GetComponent<RectTransform>();
    if (auto* mask = o.GetComponent<RectMask2D>(); mask && mask->enabled() && rect && !rect->ContainsScreenPoint(p))
        return;
    const auto& children = t.children();
    // Children go in before their parent's own graphic and the last sibling goes first: a parent P
    // with children A and B yields B, A, P.
    for (auto it = children.rbegin(); it != children.rend(); ++it) Collect(**it, p, out);
    if (auto* g = o.GetComponent<Graphic>(); g && g->raycastTarget && Live(*g) && rect && rect->ContainsScreenPoint(p))
        out.push_back(g);
}

}  // namespace

std::vector<Graphic*> RaycastUiAll(Vector2 screen) {
    std::vector<Graphic*> out;
    auto roots = Canvas::RootsInDrawOrder();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) Collect((*it)->transform(), screen, out);
    return out;
}

Graphic* RaycastUi(Vector2 screen) {
    auto all = RaycastUiAll(screen);
    return all.empty() ? nullptr : all.front();
}

UIInputSystem* UIInputSystem::Get() {
    return Engine::Exists() ? Engine::Instance().GetSystem<UIInputSystem>() : nullptr;
}

void UIInputSystem::BeginFrame() {
    // Hit tests read rectangles, so these must be current before any pointer is processed.
    Canvas::LayoutAll();
    std::vector<UiPointer> frame;
    if (source_) source_(frame);
    frame.insert(frame.end(), queued_.begin(), queued_.end());
    // Emptied before delivery, so a pointer fed by a handler waits for the next frame instead of
    // being wiped.
    queued_.clear();
    Process(frame);
}

// Lays out again to take in what changed since BeginFrame.
void UIInputSystem::Render() { Canvas::LayoutAll(); }

// Drops every press without telling its handlers. The position survives and seen stays true, so
// the next delta is measured from the pointer's last place and not from the origin.
void UIInputSystem::BeforeSceneUnload() {
    for (auto& [id, s] : pointers_) {
        Vector2 at = s.data.position;
        s.pressed = false;
        s.data = PointerEventData{};
        s.data.pointerId = id;
        s.data.position = at;
    }
}

void UIInputSystem::Process(const std::vector<UiPointer>& pointers) {
    for (const UiPointer& p : pointers) ProcessOne(p);
}

bool UIInputSystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.data.pointerEnter;
}

const PointerEventData* UIInputSystem::PointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

void UIInputSystem::ProcessOne(const UiPointer& p) {
    // The first sight of an id creates its state. A std::map keeps this reference valid while
    // other ids are added.
    PointerState& s = pointers_[p.pointerId];
    PointerEventData& e = s.data;
    e.pointerId = p.pointerId;
    e.button = p.button;
    // Must come before the position is overwritten; a pointer seen for the first time has not
    // moved.
    e.delta = s.seen ? p.position - e.position : Vector2::zero();
    e.position = p.position;
    s.seen = true;
    Graphic* hit = RaycastUi(p.position);
    GameObject* over = hit ? &hit->gameObject() : nullptr;
    e.pointerEnter = over;

    if (p.down) {
        if (s.pressed) Release(s, over);  // a release we never heard of
        Press(s, over);
    } else if (s.pressed && !p.held && !p.up) {
        // The pointer is neither held nor reported up, so its release was missed; ending the press
        // here keeps it from sticking.
        Release(s, over);
        return;
    }
    // The last movement still reaches a running drag, but a release never starts one.
    if (s.pressed) Drag(s, !p.up);
    // Down and up may arrive in one state: Press runs first, Drag ignores the zero delta, and this
    // still completes the click.
    if (p.up && s.pressed) Release(s, over);
}

void UIInputSystem::Press(PointerState& s, GameObject* over) {
    PointerEventData& e = s.data;
    e.pressPosition = e.position;
    e.delta = Vector2::zero();
    e.eligibleForClick = true;
    // Set before the handlers run, because OnInitializePotentialDrag may turn it off, as Slider
    // does.
    e.useDragThreshold = true;
    e.dragging = false;
    e.rawPointerPress = over;
    // Chosen once, so the drag stays with this object even after the pointer leaves it.
    e.pointerDrag = HandlerOf<IDragHandler>(over);
    s.pressed = true;
    // The press goes to a down handler; failing one, the object that would take the click or the
    // release still owns the press, so it hears of the release.
    GameObject* press = HandlerOf<IPointerDownHandler>(over);
    if (!press) press = HandlerOf<IPointerClickHandler>(over);
    if (!press) press = HandlerOf<IPointerUpHandler>(over);
    e.pointerPress = press;
    Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    Send<IInitializePotentialDragHandler>(e.pointerDrag.get(),
                                          [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void UIInputSystem::Drag(PointerState& s, bool mayBegin) {
    PointerEventData& e = s.data;
    GameObject* drag = e.pointerDrag.get();
    if (!drag || (e.delta.x == 0.0f && e.delta.y == 0.0f)) return;
    if (!e.dragging) {
        if (!mayBegin) return;
        Vector2 moved = e.position - e.pressPosition;
        // The distance is taken from the press point, so slow movement adds up over frames. With a
        // threshold of 10, (6, 0) gives 36 < 100 and waits, while (6, 8) gives 100 and starts the
        // drag.
        if (e.useDragThreshold && moved.sqrMagnitude() < dragThreshold * dragThreshold) return;
        e.dragging = true;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        // A drag taken by another object (a carousel behind a button) ends the press: no click.
        GameObject* press = e.pointerPress.get();
        // When the same object takes both press and drag, the press lives on and can still end in
        // a click.
        if (press && press != drag) {
            Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.eligibleForClick = false;
            e.pointerPress = nullptr;
        }
    }
    // Read again, since the handlers called above may have changed it. The frame that begins a
    // drag also delivers its first OnDrag.
    Send<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void UIInputSystem::Release(PointerState& s, GameObject* over) {
    PointerEventData& e = s.data;
    s.pressed = false;
    GameObject* press = e.pointerPress.get();
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // OnPointerUp may have removed the object, so the pointer is fetched afresh before the click.
    press = e.pointerPress.get();
    // A click needs the pointer to be over something that leads up to the same handler; letting go
    // elsewhere cancels it.
    if (press && e.eligibleForClick && press == HandlerOf<IPointerClickHandler>(over))
        Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (e.dragging) Send<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    // Cleared last, as the up, click and end-drag handlers are all given this data.
    e.eligibleForClick = false;
    e.dragging = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
}

}  // namespace vuvad
