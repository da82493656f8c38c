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
    ended_.clear();
    if (!CarryOver()) Rebuild();
    contacts_.clear();
    CopyContacts(enters_);
    CopyContacts(stays_);
}

void ContactTracker::EndStep() {
    ended_.clear();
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
    for (auto* list : {&pairs_, &ended_})
        for (PairRecord& r : *list)
            if (Involves(r, serial)) {
                r.dead = true;
                if (list == &pairs_) deadPairs_ = true;
            }
    if (!dispatching_ && deadPairs_) EraseDeadPairs();
}

void ContactTracker::ForgetBody(const Rigidbody& body) {
    for (auto* list : {&pairs_, &ended_})
        for (PairRecord& r : *list) {
            if (r.ra == &body) r.ra = nullptr;
            if (r.rb == &body) r.rb = nullptr;
        }
}

void ContactTracker::Clear() {
    pairs_.clear();
    ended_.clear();
}

// The next place in `gathered_`: records are written over from one step to the next, so only
// the fields a record's kind uses are set.
inline PairRecord& ContactTracker::NextGathered() {
    if (gatheredCount_ == gathered_.size()) gathered_.emplace_back();
    return gathered_[gatheredCount_++];
}

// A pair of two one-collider objects: only what the objects themselves hold is read here; the
// colliders and bodies are looked up later for the pairs that need them. Run for most manifolds
// every step, so kept inline.
[[gnu::always_inline]] inline void ContactTracker::AddPair(PairRecord& r, const btCollisionObject& o0,
                                                           const btCollisionObject& o1, std::uint32_t s0,
                                                           std::uint32_t s1, const btPersistentManifold& m, int points) {
    const Proxy* p0 = ProxyOf(&o0);
    const Proxy* p1 = ProxyOf(&o1);
    const bool swap = s0 > s1;
    r.key = swap ? (std::uint64_t(s1) << 32 | s0) : (std::uint64_t(s0) << 32 | s1);
    r.pa = swap ? p1 : p0;
    r.pb = swap ? p0 : p1;
    r.manifold = &m;
    r.first = 0;
    r.count = static_cast<std::uint16_t>(points);
    r.resolved = false;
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
    PairRecord& r = NextGathered();
    r.key = swap ? (std::uint64_t(s1) << 32 | s0) : (std::uint64_t(s0) << 32 | s1);
    r.pa = swap ? &p1 : &p0;
    r.pb = swap ? &p0 : &p1;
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
    NoteKey(gatheredCount_ - 1, r.key);
}

void ContactTracker::CollectPairs(btDispatcher& d) {
    changed_.clear();
    const int n = d.getNumManifolds();
    // Room for one record a manifold; only a compound's runs may ask for more.
    if (gathered_.size() < static_cast<std::size_t>(n)) gathered_.resize(static_cast<std::size_t>(n));
    std::size_t count = 0;
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
        const int points = m.getNumContacts();
        if (points == 0) continue;
        const btCollisionObject& o0 = *m.getBody0();
        const btCollisionObject& o1 = *m.getBody1();
        const int s0 = o0.getUserIndex(), s1 = o1.getUserIndex();
        if (s0 > 0 && s1 > 0) {
            if (s0 == s1) continue;
            PairRecord& r = gathered_[count];
            AddPair(r, o0, o1, static_cast<std::uint32_t>(s0), static_cast<std::uint32_t>(s1), m, points);
            NoteKey(count++, r.key);
            continue;
        }
        gatheredCount_ = count;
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
        count = gatheredCount_;
        if (gathered_.size() < count + static_cast<std::size_t>(n - i)) gathered_.resize(count + static_cast<std::size_t>(n - i));
    }
    gatheredCount_ = count;
    SortGathered();
}

// Orders `gathered_` by key (and index) into `order_`. Manifolds mostly stay where they were from
// one step to the next: last step's order still holds for the places whose key is unchanged, so
// only the changed places are sorted and merged in.
void ContactTracker::SortGathered() {
    auto byKey = [](const SortEntry& x, const SortEntry& y) { return x.key != y.key ? x.key < y.key : x.index < y.index; };
    const std::size_t n = gatheredCount_;
    const bool shrank = n < keyCount_;
    keyCount_ = n;
    if (changed_.empty() && !shrank) return;
    std::erase_if(order_, [this, n](const SortEntry& e) { return e.index >= n || gathered_[e.index].key != e.key; });
    std::sort(changed_.begin(), changed_.end(), byKey);
    kept_.swap(order_);
    order_.resize(kept_.size() + changed_.size());
    std::merge(kept_.begin(), kept_.end(), changed_.begin(), changed_.end(), order_.begin(), byKey);
}

// A record was just gathered at place `i`: its key against the last step's there.
inline void ContactTracker::NoteKey(std::size_t i, std::uint64_t key) {
    if (i < keyCount_ && gatheredKeys_[i] == key) return;
    if (i >= gatheredKeys_.size()) gatheredKeys_.resize(i + 1);
    gatheredKeys_[i] = key;
    changed_.push_back({key, static_cast<std::uint32_t>(i)});
}

// The last step's record of a pair that goes on touching takes this step's look at it (`now`, the
// first of its runs; `awake` if any run is). A sleeping pair keeps who it is and reports nothing,
// so only its flag changes; an awake one is looked up again from its objects, unless a compound's
// run named the parts.
inline void ContactTracker::Take(PairRecord& r, const PairRecord& now, bool awake, std::uint32_t index) {
    r.awake = awake;
    if (now.resolved) {
        r.a = now.a;
        r.b = now.b;
        r.ra = now.ra;
        r.rb = now.rb;
    }
    if (!awake) return;
    r.pa = now.pa;
    r.pb = now.pb;
    r.manifold = now.manifold;
    r.first = now.first;
    r.count = now.count;
    r.swapped = now.swapped;
    r.resolved = now.resolved;
    stays_.push_back(index);
}

// The usual step: the same pairs touch as before, of the same kinds. They are brought up to date
// where they lie; false (and nothing to rely on) as soon as one began, ended or changed kind.
bool ContactTracker::CarryOver() {
    enters_.clear();
    stays_.clear();
    const SortEntry* e = order_.data();
    const SortEntry* const end = e + order_.size();
    const PairRecord* const gathered = gathered_.data();
    PairRecord* const first = pairs_.data();
    PairRecord* const last = first + pairs_.size();
    for (PairRecord* r = first; r != last; ++r) {
        if (e == end || e->key != r->key) return false;
        const PairRecord& now = gathered[e->index];
        if (now.kind != r->kind) return false;
        bool awake = now.awake;
        for (++e; e != end && e->key == r->key; ++e) awake = awake || gathered[e->index].awake;
        Take(*r, now, awake, static_cast<std::uint32_t>(r - first));
    }
    return e == end;
}

// Some pair began, ended or changed kind: the pairs are merged anew. Exits keep the last step's
// record, so the other side is named as it was; a pair whose kind changed (a trigger flag
// flipped) ends as one kind and begins as the other.
void ContactTracker::Rebuild() {
    enters_.clear();
    stays_.clear();
    next_.clear();
    const SortEntry* e = order_.data();
    const SortEntry* const end = e + order_.size();
    const PairRecord* const gathered = gathered_.data();
    PairRecord* r = pairs_.data();
    PairRecord* const last = r + pairs_.size();
    while (r != last || e != end) {
        if (e == end || (r != last && r->key < e->key)) {
            ended_.push_back(*r++);
            continue;
        }
        const PairRecord& now = gathered[e->index];
        bool awake = now.awake;
        for (++e; e != end && e->key == now.key; ++e) awake = awake || gathered[e->index].awake;
        const auto index = static_cast<std::uint32_t>(next_.size());
        if (r != last && r->key == now.key && r->kind == now.kind) {
            Take(next_.emplace_back(*r++), now, awake, index);
            continue;
        }
        if (r != last && r->key == now.key) ended_.push_back(*r++);
        next_.push_back(now);
        next_.back().awake = awake;
        enters_.push_back(index);
    }
    pairs_.swap(next_);
}

// Copies the points of the contacts_ about to be reported: callbacks may free manifolds.
void ContactTracker::CopyContacts(const std::vector<std::uint32_t>& which) {
    for (std::uint32_t j : which) {
        PairRecord& r = pairs_[j];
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
