/*
 * Derives a rectangle's size and position from its anchors, pivot and parent, and keeps the
 * Transform in step. rect is computed on demand up the parents, while Sync writes the position
 * into the Transform and records it in writtenX_ and writtenY_. A later difference from that
 * record means the Transform was moved elsewhere, and the move is adopted as a new anchored
 * position. Setters run Sync, change members, then Refresh the subtree. A root canvas takes its
 * layout from the screen instead.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace vuvad {

namespace {
Vector2 Xy(Vector3 v) { return {v.x, v.y}; }
}  // namespace

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Field("pivot", &RectTransform::pivot_);
}

RectTransform& RequireRectTransform(GameObject& object) {
    if (auto* r = object.GetComponent<RectTransform>()) return *r;
    return *object.AddComponent<RectTransform>();
}

void RectTransform::Awake() { Refresh(); }

RectTransform* RectTransform::parentRect() const {
    // Looks one level up only: a plain Transform in between counts as no parent rectangle, so
    // anchors then span a zero size.
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

bool RectTransform::DrivenByCanvas() const {
    auto* c = gameObject().GetComponent<Canvas>();
    return c && c->isRootCanvas();
}

Rect RectTransform::rect() const {
    if (DrivenByCanvas()) {
        // A 1280 x 720 screen at scale 2 gives 640 x 360 units centred on zero, whatever the
        // anchor and pivot members hold.
        Vector2 size = Canvas::ScreenSize() / gameObject().GetComponent<Canvas>()->scaleFactor();
        return {size * -0.5f, size};
    }
    RectTransform* parent = parentRect();
    Vector2 parentSize = parent ? parent->rect().size() : Vector2::zero();
    // An 800 wide parent with anchors 0 to 1 and sizeDelta -20 gives 780; with pivot 0.5 it starts
    // at -390.
    Vector2 size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Where an anchored position of zero puts the pivot, in the parent's local units.
Vector2 RectTransform::AnchorReference() const {
    RectTransform* parent = parentRect();
    Rect pr = parent ? parent->rect() : Rect();
    // The pivot blends the two anchors: 0 to 1 with pivot 0.5 is the parent's middle.
    Vector2 a(anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y);
    return pr.min() + Vector2::Scale(pr.size(), a);
}

Vector2 RectTransform::anchoredPosition() const {
    if (DrivenByCanvas()) return anchoredPosition_;
    Vector3 lp = transform().localPosition();
    bool movedOutside = synced_ ? (lp.x != writtenX_ || lp.y != writtenY_)
                                // Never laid out: a placed Transform counts unless data gave a position.
                                : (anchoredPosition_.x == 0.0f && anchoredPosition_.y == 0.0f &&
                                   (lp.x != 0.0f || lp.y != 0.0f));
    return movedOutside ? Xy(lp) - AnchorReference() : anchoredPosition_;
}

void RectTransform::Sync() {
    Transform& t = transform();
    if (DrivenByCanvas()) {
        Vector2 screen = Canvas::ScreenSize();
        float scale = gameObject().GetComponent<Canvas>()->scaleFactor();
        // Overwrites loaded or set values on each pass, so a root canvas cannot be moved or
        // resized through them.
        anchorMin_ = anchorMax_ = Vector2::zero();
        pivot_ = Vector2(0.5f, 0.5f);
        sizeDelta_ = screen / scale;
        anchoredPosition_ = screen * 0.5f;
        Vector3 pos = t.position();
        if (pos.x != screen.x * 0.5f || pos.y != screen.y * 0.5f || pos.z != 0.0f)
            t.SetPosition(Vector3(screen.x * 0.5f, screen.y * 0.5f, 0.0f));
        Quaternion q = t.rotation();
        if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) t.SetRotation(Quaternion::Identity());
        Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3::one();
        // Cancels the parent's scale: 2 under a parent of 0.5 needs a local 4. A zero parent axis
        // uses the scale as is, avoiding a division by zero.
        Vector3 want(parentScale.x != 0.0f ? scale / parentScale.x : scale,
                     parentScale.y != 0.0f ? scale / parentScale.y : scale,
                     parentScale.z != 0.0f ? scale / parentScale.z : scale);
        Vector3 ls = t.localScale();
        if (ls.x != want.x || ls.y != want.y || ls.z != want.z) t.SetLocalScale(want);
        writtenX_ = t.localPosition().x;
        writtenY_ = t.localPosition().y;
        synced_ = true;
        return;
    }
    // Taken before the write below, which would otherwise erase a move made through the Transform.
    anchoredPosition_ = anchoredPosition();
    Vector2 ref = AnchorReference();
    Vector3 lp = t.localPosition();
    float x = ref.x + anchoredPosition_.x, y = ref.y + anchoredPosition_.y;
    if (x != lp.x || y != lp.y) t.SetLocalPosition(Vector3(x, y, lp.z));
    writtenX_ = x;
    writtenY_ = y;
    synced_ = true;
}

void RectTransform::Refresh() {
    Sync();
    // A child without a RectTransform ends the walk on its branch, matching parentRect.
    for (Transform* child : transform().children())
        if (auto* r = child->gameObject().GetComponent<RectTransform>()) r->Refresh();
}

void RectTransform::SyncChain() const {
    std::vector<RectTransform*> chain;
    for (auto* r = const_cast<RectTransform*>(this); r; r = r->parentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

// Setters first take over any outside move of the Transform, so only the changed value differs.
void RectTransform::Set(Vector2& member, Vector2 value) {
    Sync();
    // After Sync the Transform matches the record, so the Sync inside Refresh sees no outside move
    // and keeps the new value. Assigning first would let a pending move replace a new anchored
    // position.
    member = value;
    Refresh();
}

void RectTransform::SetAnchorMin(Vector2 v) { Set(anchorMin_, v); }
void RectTransform::SetAnchorMax(Vector2 v) { Set(anchorMax_, v); }
void RectTransform::SetPivot(Vector2 v) { Set(pivot_, v); }
void RectTransform::SetSizeDelta(Vector2 v) { Set(sizeDelta_, v); }
void RectTransform::SetAnchoredPosition(Vector2 v) { Set(anchoredPosition_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Both anchors change before one Refresh, so no layout runs with a half-updated pair.
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Refresh();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Sync();
    Vector2 shift = v - offsetMin();
    sizeDelta_ -= shift;
    // Moves the lower-left corner alone: width 100, pivot 0.5, position 0 and a new minimum of -30
    // shift by 20, giving width 80, position 10 and a maximum still at 50.
    anchoredPosition_ += Vector2::Scale(shift, Vector2::one() - pivot_);
    Refresh();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Sync();
    Vector2 shift = v - offsetMax();
    sizeDelta_ += shift;
    // The pivot's share of the growth goes into the position, so the minimum stays put.
    anchoredPosition_ += Vector2::Scale(shift, pivot_);
    Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Sync();
    RectTransform* parent = parentRect();
    Vector2 parentSize = parent ? parent->rect().size() : Vector2::zero();
    int i = axis == Axis::Horizontal ? 0 : 1;
    // Size 300 under an 800 parent with anchors 0 to 0.5 stores -100, since the anchors already
    // give 400.
    sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    Refresh();
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    SyncChain();
    Rect r = rect();
    const Transform& t = transform();
    // The order is lower left, upper left, upper right, lower right in local terms.
    return {t.TransformPoint(Vector3(r.xMin(), r.yMin(), 0.0f)), t.TransformPoint(Vector3(r.xMin(), r.yMax(), 0.0f)),
            t.TransformPoint(Vector3(r.xMax(), r.yMax(), 0.0f)), t.TransformPoint(Vector3(r.xMax(), r.yMin(), 0.0f))};
}

Rect RectTransform::ScreenRect() const {
    auto c = WorldCorners();
    Vector2 lo = Xy(c[0]), hi = Xy(c[0]);
    for (const Vector3& p : c) {
        lo = Vector2::Min(lo, Xy(p));
        hi = Vector2::Max(hi, Xy(p));
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    SyncChain();
    const Transform& t = transform();
    // Screen canvases are seen straight down the z axis: meet the rectangle's plane along it.
    Vector3 n = t.rotation() * Vector3::forward();
    Vector3 s = t.lossyScale();
    // A rectangle seen edge-on or scaled flat has no answer, and local stays untouched.
    if (std::abs(n.z) < 1e-6f || s.x == 0.0f || s.y == 0.0f) return false;
    Vector3 o = t.position();
    // Solves the plane equation for z: with normal (0.6, 0, 0.8), a point 40 to the right of o
    // gives o.z - 30.
    float z = o.z - (n.x * (screen.x - o.x) + n.y * (screen.y - o.y)) / n.z;
    local = Xy(t.InverseTransformPoint(Vector3(screen.x, screen.y, z)));
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

}  // namespace vuvad
