#pragma once
// Only the physics library includes this.
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsInternal.h"

namespace vuvad::physics_detail {

enum class EventType : std::uint8_t { Exit, Enter, Stay };

struct RawContact {
    Vector3 point;
    Vector3 normal;  // towards the pair's first collider
    float separation;
};

// A touching pair. Its colliders and bodies stay valid: destroyed ones are scrubbed out first.
struct PairRecord {
    std::uint64_t key = 0;  // low serial << 32 | high serial
    Collider* a = nullptr;  // the lower serial
    Collider* b = nullptr;
    Rigidbody* ra = nullptr;  // their bodies when found
    Rigidbody* rb = nullptr;
    // Read for this step's enters and stays only (a sleeping pair's are left as they were).
    const Proxy* pa = nullptr;  // where a and b come from until resolved
    const Proxy* pb = nullptr;
    const btPersistentManifold* manifold = nullptr;
    std::uint32_t contactBegin = 0;
    std::uint16_t first = 0, count = 0;  // its points in the manifold
    std::uint8_t kind = 0;               // 0 contact, 1 trigger
    bool swapped = false;                // a is the manifold's second body
    bool awake = false;
    bool resolved = false;  // a, b, ra, rb are set
    bool dead = false;      // a collider of it was destroyed while callbacks ran
};

// Which collider pairs touch after each step, and which of them began, lasted or ended. Sleeping
// pairs go on touching without a stay.
class ContactTracker {
public:
    // Reads the manifolds of the step just taken.
    void Update(btDispatcher& dispatcher);

    // Calls fn(record, type) for the step's exits, then enters, then stays. Callbacks may destroy
    // colliders meanwhile: their records turn dead and are dropped afterwards.
    template <class Fn>
    void ForEachEvent(Fn&& fn) {
        dispatching_ = true;
        for (PairRecord& r : ended_) fn(r, EventType::Exit);
        for (std::uint32_t j : enters_) fn(pairs_[j], EventType::Enter);
        for (std::uint32_t j : stays_) fn(pairs_[j], EventType::Stay);
        dispatching_ = false;
        EndStep();
    }

    // The points of this step's enters and stays (a record's from its contactBegin).
    const std::vector<RawContact>& contacts() const { return contacts_; }

    // The pairs a collider being destroyed leaves, now dead; `report` false drops them silently.
    std::vector<PairRecord> End(std::uint32_t serial, bool report);
    // Scrubs a collider or body about to be freed out of every pair.
    void Forget(std::uint32_t serial);
    void ForgetBody(const Rigidbody& body);
    void Clear();
    std::size_t pairCount() const { return pairs_.size(); }

private:
    struct SortEntry {
        std::uint64_t key;
        std::uint32_t index;
    };

    void CollectPairs(btDispatcher& dispatcher);
    void AddPair(PairRecord& r, const btCollisionObject& o0, const btCollisionObject& o1, std::uint32_t s0,
                 std::uint32_t s1, const btPersistentManifold& m, int points);
    void AddRun(Collider* c0, Collider* c1, const Proxy& p0, const Proxy& p1, const btCollisionObject& o0,
                const btCollisionObject& o1, const btPersistentManifold& m, int first, int count);
    PairRecord& NextGathered();
    void NoteKey(std::size_t i, std::uint64_t key);
    void SortGathered();
    bool CarryOver();
    void Rebuild();
    void Take(PairRecord& r, const PairRecord& now, bool awake, std::uint32_t index);
    void CopyContacts(const std::vector<std::uint32_t>& which);
    void EndStep();
    void EraseDeadPairs();

    std::vector<PairRecord> pairs_;      // touching after the last step, by key
    std::vector<PairRecord> ended_;      // this step's exits, as they were, by key
    std::vector<PairRecord> next_;       // scratch: the pairs when some began or ended
    std::vector<PairRecord> gathered_;   // in manifold order, the first `gatheredCount_`
    std::size_t gatheredCount_ = 0;
    std::vector<SortEntry> order_;             // `gathered_` by key
    std::vector<std::uint64_t> gatheredKeys_;  // the keys `order_` was sorted from, the first `keyCount_`
    std::size_t keyCount_ = 0;
    std::vector<SortEntry> changed_, kept_;    // scratch
    std::vector<RawContact> contacts_;
    std::vector<std::uint32_t> enters_, stays_;  // into `pairs_`
    bool dispatching_ = false;
    bool deadPairs_ = false;
};

}  // namespace vuvad::physics_detail
