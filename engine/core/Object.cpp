/*
 * Keeps one process-wide table that maps handles to live objects. Construction takes a slot,
 * reusing the most recently freed one first, and destruction clears it and raises its generation,
 * so Resolve rejects handles from the slot's earlier owners.
 */
#include "engine/core/Object.h"

#include <vector>

namespace Engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

struct HandleTable {
    // Because index 0 is never handed out, a freeHead or nextFree of 0 can mean the end of the
    // free list.
    std::vector<Slot> slots{1};  // slot 0 is the null handle
    uint32_t freeHead = 0;
    uint32_t live = 0;
    uint64_t serial = 0;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& t = Handles();
    uint32_t index;
    if (t.freeHead != 0) {
        index = t.freeHead;
        t.freeHead = t.slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    _handle = {index, t.slots[index].generation};
    _serial = ++t.serial;
    ++t.live;
}

Object::~Object() {
    HandleTable& t = Handles();
    Slot& s = t.slots[_handle.index];
    s.object = nullptr;
    ++s.generation;
    // On wrap-around 0 is skipped, as it is the generation of a default Handle.
    if (s.generation == 0) s.generation = 1;
    s.nextFree = t.freeHead;
    t.freeHead = _handle.index;
    --t.live;
}

Object* Object::Resolve(Handle h) {
    if (h.index == 0) return nullptr;
    HandleTable& t = Handles();
    if (h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

uint32_t Object::LiveCount() { return Handles().live; }

}  // namespace Engine
