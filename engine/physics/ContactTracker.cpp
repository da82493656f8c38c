#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace vuvad::physics_detail {
namespace {

// Whether a side moves this step: its own object for a body, the body's for a trigger on one.
bool ProxyAwake(const Proxy& p, const btCollisionObject* object) {
    switch (p.kind) {
        case ProxyKind::Body: return object->isActive();
        case ProxyKind::Controller: return true;
        case ProxyKind::Trigger: return p.body && p.body->state().body->isActive();
        case ProxyKind::Static: return false;
    }
    return false;
}

bool TagAwake(int tag, const btCollisionObject& o, const Proxy& p) {
    if (tag == kBodyTag) return o.isActive();
    if (tag == kControllerTag) return true;
    if (tag == kTriggerTag) return p.body && p.body->state().rb->isActive();
    return false;
}

void Resolve(PairRecord& r) {
    if (r.resolved) return;
    r.a = r.pa->collider;
    r.b = r.pb->collider;
    r.ra = r.pa->body;
    r.rb = r.pb->body;
    r.resolved = true;
}

bool Involves(const PairRecord& r, std::uint32_t serial) {
    return static_cast<std::uint32_t>(r.key >> 32) == serial || static_cast<std::uint32_t>(r.key) == serial;
}

}  // namespace

void ContactTracker::Update(btDispatcher& dispatcher) {
    CollectPairs(dispatcher);
    Diff();
    contacts_.clear();
    CopyContacts(enters_);
    CopyContacts(stays_);
    // From here `pairs_` is this step's; the last step's stay in `collected_` for the exits.
    std::swap(pairs_, collected_);
}

void ContactTracker::EndStep() {
    for (PairRecord& r : pairs_) {
        r.manifold = nullptr;
        r.pa = r.pb = nullptr;
    }
    if (deadPairs_) EraseDeadPairs();
}

void ContactTracker::EraseDeadPairs() {
    std::erase_if(pairs_, [](const PairRecord& r) { return r.dead; });
    deadPairs_ = false;
}

std::vector<PairRecord> ContactTracker::End(std::uint32_t serial, bool report) {
    std::vector<PairRecord> ending;
    for (PairRecord& r : pairs_)
        if (!r.dead && Involves(r, serial)) {
            if (report) ending.push_back(r);
            r.dead = true;
            deadPairs_ = true;
        }
    if (!dispatching_ && deadPairs_) EraseDeadPairs();
    return ending;
}

void ContactTracker::Forget(std::uint32_t serial) {
    for (auto* list : {&pairs_, &collected_})
        for (PairRecord& r : *list)
            if (Involves(r, serial)) {
                r.dead = true;
                if (list == &pairs_) deadPairs_ = true;
            }
    if (!dispatching_ && deadPairs_) EraseDeadPairs();
}

void ContactTracker::ForgetBody(const Rigidbody& body) {
    for (auto* list : {&pairs_, &collected_})
        for (PairRecord& r : *list) {
            if (r.ra == &body) r.ra = nullptr;
            if (r.rb == &body) r.rb = nullptr;
        }
}

void ContactTracker::Clear() {
    pairs_.clear();
    collected_.clear();
}

// A pair of two one-collider objects: only what the objects themselves hold is read here; the
// colliders and bodies are looked up later for the pairs that need them.
void ContactTracker::AddPair(const btCollisionObject& o0, const btCollisionObject& o1, std::uint32_t s0, std::uint32_t s1,
             const btPersistentManifold& m, int points) {
    const Proxy* p0 = ProxyOf(&o0);
    const Proxy* p1 = ProxyOf(&o1);
    const bool swap = s0 > s1;
    PairRecord& r = gathered_.emplace_back();
    r.key = swap ? (std::uint64_t(s1) << 32 | s0) : (std::uint64_t(s0) << 32 | s1);
    r.pa = swap ? p1 : p0;
    r.pb = swap ? p0 : p1;
    r.manifold = &m;
    r.count = static_cast<std::uint16_t>(points);
    const int k0 = o0.getUserIndex2(), k1 = o1.getUserIndex2();
    r.kind = (k0 == kTriggerTag || k1 == kTriggerTag) ? 1 : 0;
    r.swapped = swap;
    r.awake = TagAwake(k0, o0, *p0) || TagAwake(k1, o1, *p1);
}

// A part of a compound body: resolved at once.
void ContactTracker::AddRun(Collider* c0, Collider* c1, const Proxy& p0, const Proxy& p1, const btCollisionObject& o0,
            const btCollisionObject& o1, const btPersistentManifold& m, int first, int count) {
    if (!c0 || !c1 || c0 == c1) return;
    const std::uint32_t s0 = c0->state().serial, s1 = c1->state().serial;
    const bool swap = s0 > s1;
    PairRecord& r = gathered_.emplace_back();
    r.key = swap ? (std::uint64_t(s1) << 32 | s0) : (std::uint64_t(s0) << 32 | s1);
    r.a = swap ? c1 : c0;
    r.b = swap ? c0 : c1;
    r.ra = swap ? p1.body : p0.body;
    r.rb = swap ? p0.body : p1.body;
    r.resolved = true;
    r.manifold = &m;
    r.first = static_cast<std::uint16_t>(first);
    r.count = static_cast<std::uint16_t>(count);
    r.kind = (p0.kind == ProxyKind::Trigger || p1.kind == ProxyKind::Trigger) ? 1 : 0;
    r.swapped = swap;
    r.awake = ProxyAwake(p0, &o0) || ProxyAwake(p1, &o1);
}

void ContactTracker::CollectPairs(btDispatcher& d) {
    gathered_.clear();
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
        const int points = m.getNumContacts();
        if (points == 0) continue;
        const btCollisionObject& o0 = *m.getBody0();
        const btCollisionObject& o1 = *m.getBody1();
        const int s0 = o0.getUserIndex(), s1 = o1.getUserIndex();
        if (s0 > 0 && s1 > 0) {
            if (s0 != s1) AddPair(o0, o1, static_cast<std::uint32_t>(s0), static_cast<std::uint32_t>(s1), m, points);
            continue;
        }
        const Proxy* p0 = ProxyOf(&o0);
        const Proxy* p1 = ProxyOf(&o1);
        if (!p0 || !p1) continue;
        // A compound body: each point names the part it touched.
        int runStart = 0;
        Collider* run0 = nullptr;
        Collider* run1 = nullptr;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m.getContactPoint(j);
            Collider* c0 = PartOf(*p0, pt.m_partId0, pt.m_index0);
            Collider* c1 = PartOf(*p1, pt.m_partId1, pt.m_index1);
            if (j > 0 && (c0 != run0 || c1 != run1)) {
                AddRun(run0, run1, *p0, *p1, o0, o1, m, runStart, j - runStart);
                runStart = j;
            }
            run0 = c0;
            run1 = c1;
        }
        AddRun(run0, run1, *p0, *p1, o0, o1, m, runStart, points - runStart);
    }
    SortGathered();
    collected_.clear();
    for (const SortEntry& e : order_) {
        const PairRecord& r = gathered_[e.index];
        if (!collected_.empty() && collected_.back().key == r.key) {
            collected_.back().awake = collected_.back().awake || r.awake;
            continue;
        }
        collected_.push_back(r);
    }
}

// Orders `gathered_` by key (and index) into `order_`. Manifolds mostly stay where they were from
// one step to the next: last step's order still holds for the places whose key is unchanged, so
// only the changed places are sorted and merged in.
void ContactTracker::SortGathered() {
    auto byKey = [](const SortEntry& x, const SortEntry& y) { return x.key != y.key ? x.key < y.key : x.index < y.index; };
    const std::size_t n = gathered_.size();
    changed_.clear();
    for (std::uint32_t i = 0; i < n; ++i)
        if (i >= gatheredKeys_.size() || gatheredKeys_[i] != gathered_[i].key) changed_.push_back({gathered_[i].key, i});
    if (changed_.empty() && n == gatheredKeys_.size()) return;
    std::erase_if(order_, [this, n](const SortEntry& e) { return e.index >= n || gathered_[e.index].key != e.key; });
    std::sort(changed_.begin(), changed_.end(), byKey);
    kept_.swap(order_);
    order_.resize(kept_.size() + changed_.size());
    std::merge(kept_.begin(), kept_.end(), changed_.begin(), changed_.end(), order_.begin(), byKey);
    gatheredKeys_.resize(n);
    for (std::size_t i = 0; i < n; ++i) gatheredKeys_[i] = gathered_[i].key;
}

// Exits index `pairs` (the last step), enters and stays index `collected` (this step). A pair
// whose kind changed (a trigger flag flipped) ends as one kind and begins as the other.
void ContactTracker::Diff() {
    exits_.clear();
    enters_.clear();
    stays_.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < collected_.size()) {
        if (j == collected_.size() || (i < pairs_.size() && pairs_[i].key < collected_[j].key)) {
            exits_.push_back(static_cast<std::uint32_t>(i++));
        } else if (i == pairs_.size() || collected_[j].key < pairs_[i].key) {
            enters_.push_back(static_cast<std::uint32_t>(j++));
        } else {
            PairRecord& now = collected_[j];
            if (pairs_[i].kind != now.kind) {
                exits_.push_back(static_cast<std::uint32_t>(i));
                enters_.push_back(static_cast<std::uint32_t>(j));
            } else if (now.awake) {
                stays_.push_back(static_cast<std::uint32_t>(j));
            } else if (!now.resolved) {
                // A sleeping pair goes on touching without a stay, and keeps who it is.
                now.a = pairs_[i].a;
                now.b = pairs_[i].b;
                now.ra = pairs_[i].ra;
                now.rb = pairs_[i].rb;
                now.resolved = true;
            }
            ++i;
            ++j;
        }
    }
}

// Copies the points of the contacts_ about to be reported: callbacks may free manifolds.
void ContactTracker::CopyContacts(const std::vector<std::uint32_t>& which) {
    for (std::uint32_t j : which) {
        PairRecord& r = collected_[j];
        Resolve(r);
        r.contactBegin = static_cast<std::uint32_t>(contacts_.size());
        if (r.kind == 1) continue;
        for (int k = r.first; k < r.first + r.count; ++k) {
            const btManifoldPoint& pt = r.manifold->getContactPoint(k);
            Vector3 normal = FromBt(pt.m_normalWorldOnB);  // towards the manifold's first body
            if (r.swapped) normal = -normal;
            contacts_.push_back(
                {FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), normal, pt.getDistance()});
        }
    }
}

}  // namespace vuvad::physics_detail
