/*
 * Keeps pairs in two parallel arrays of power-of-two size and probes linearly from a hashed home
 * slot until the key or an empty slot turns up. Insert doubles the arrays before they pass half
 * full, so a probe always meets an empty slot and ends. Removal shifts later pairs back instead of
 * leaving markers. Slot pointers therefore go stale when Insert grows the table or EraseAt moves a
 * pair.
 */
#include "engine/physics/detail/PairTable.h"

namespace Engine::detail {

PairTable::PairTable() {
    _slots.resize(1024);
    _data.resize(1024);
    _mask = _slots.size() - 1;
}

size_t PairTable::Home(uint64_t key) const {
    // Fibonacci hashing spreads the serial pairs, which arrive in long runs.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & _mask;
}

PairSlot* PairTable::Find(uint64_t key) {
    for (size_t i = Home(key);; i = (i + 1) & _mask) {
        PairSlot& s = _slots[i];
        if (s.key == key) return &s;
        if (s.key == 0) return nullptr;
    }
}

PairSlot* PairTable::Insert(uint64_t key) {
    // With 1024 slots, the 513th pair is the first to trigger growth.
    if (static_cast<size_t>(_count + 1) * 2 > _slots.size()) Grow();
    for (size_t i = Home(key);; i = (i + 1) & _mask) {
        PairSlot& s = _slots[i];
        if (s.key == 0) {
            s = PairSlot{};
            s.key = key;
            _data[i] = PairData{};
            ++_count;
            return &s;
        }
    }
}

void PairTable::Erase(uint64_t key) {
    for (size_t i = Home(key);; i = (i + 1) & _mask) {
        if (_slots[i].key == key) {
            EraseAt(i);
            return;
        }
        if (_slots[i].key == 0) return;
    }
}

void PairTable::Grow() {
    std::vector<PairSlot> oldSlots;
    std::vector<PairData> oldData;
    oldSlots.swap(_slots);
    oldData.swap(_data);
    _slots.resize(oldSlots.size() * 2);
    _data.resize(oldSlots.size() * 2);
    _mask = _slots.size() - 1;
    _count = 0;
    for (size_t i = 0; i < oldSlots.size(); ++i)
        if (oldSlots[i].key != 0) {
            PairSlot* s = Insert(oldSlots[i].key);
            *s = oldSlots[i];
            Data(s) = oldData[i];
        }
}

void PairTable::EraseAt(size_t index) {
    size_t hole = index;
    for (size_t i = (index + 1) & _mask;; i = (i + 1) & _mask) {
        const PairSlot& s = _slots[i];
        if (s.key == 0) break;
        const size_t home = Home(s.key);
        // Move the pair into the hole unless its home lies cyclically in (hole, i].
        const bool homeBetween = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        // With the hole at 5, a pair at 7 whose home is 6 stays, since its lookup starts past the
        // hole. With home 4 it moves to 5, because the empty slot there would end its lookup
        // early.
        if (!homeBetween) {
            _slots[hole] = s;
            _data[hole] = _data[i];
            hole = i;
        }
    }
    _slots[hole] = PairSlot{};
    --_count;
}

void PairTable::Clear() {
    for (PairSlot& s : _slots) s = PairSlot{};
    _count = 0;
}

}  // namespace Engine::detail
