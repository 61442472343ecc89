#pragma once
// The collider pairs that were in contact at a physics step, keyed by the two colliders'
// registration serials. Open addressing with linear probing over small slots (key, stamp,
// epoch) so lookups and the per-step sweep stay in cache; the rest of each pair lives in a
// parallel array that is only read for new and stale pairs. After warm-up, steps add and remove
// pairs without allocating.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

class btCollisionObject;

namespace Engine::detail {

struct PairSlot {
    uint64_t key = 0;    // 0 = empty
    uint32_t stamp = 0;  // last step the pair was seen in contact
    uint32_t epoch = 0;  // PairData's object pointers were checked at this epoch
};

struct PairData {
    uint32_t serialA = 0, serialB = 0;
    Handle colliderA, colliderB;  // A has the lower serial
    // The engine objects the two report contacts on; trusted while no collider has left the world
    // since the slot's epoch, so resting pairs cost two reads a step instead of two handle look-ups.
    const btCollisionObject* objectA = nullptr;
    const btCollisionObject* objectB = nullptr;
    bool trigger = false;
};

class PairTable {
public:
    PairTable();

    static uint64_t Key(uint32_t serialA, uint32_t serialB) {
        return serialA < serialB ? (uint64_t(serialA) << 32) | serialB : (uint64_t(serialB) << 32) | serialA;
    }

    PairSlot* Find(uint64_t key);
    // Adds an empty pair for the key (which must be absent).
    PairSlot* Insert(uint64_t key);
    PairData& Data(const PairSlot* slot) { return _data[static_cast<size_t>(slot - _slots.data())]; }
    void Erase(uint64_t key);
    int Count() const { return _count; }
    void Clear();

    // Visits every pair; `visit(slot, data)` returns false to remove it. Removal keeps probe chains
    // intact by shifting later pairs back; a pair may be visited twice when one wraps round the
    // end, so visiting must be idempotent for a pair it keeps.
    template <class F>
    void Sweep(F&& visit);

private:
    size_t Home(uint64_t key) const;
    void Grow();
    void EraseAt(size_t index);

    std::vector<PairSlot> _slots;
    std::vector<PairData> _data;
    size_t _mask = 0;
    int _count = 0;
};

template <class F>
void PairTable::Sweep(F&& visit) {
    size_t i = 0;
    while (i < _slots.size()) {
        if (_slots[i].key != 0 && !visit(_slots[i], _data[i])) {
            EraseAt(i);
            continue;  // a later pair may have moved into this slot
        }
        ++i;
    }
}

}  // namespace Engine::detail
