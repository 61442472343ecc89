/*
 * Serves Bullet's small allocations from per-size free lists carved out of 64 KB slabs and leaves
 * larger ones to malloc. Allocate pops a block from the list of its size class and calls Grow when
 * that list is empty. Free gets no size, so it looks the address up in the sorted slab table to
 * learn the class, and an address outside the slabs goes to std::free. Both work on one shared
 * heap, whose lists and table are guarded by its mutex.
 */
#include "engine/physics/detail/EngineHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Engine::detail {
namespace {

constexpr size_t ClassCount = 6;
constexpr size_t ClassSizes[ClassCount] = {32, 64, 128, 256, 512, 1024};
constexpr size_t SlabBytes = 64 * 1024;
constexpr size_t MaxSlabs = 4096;  // 256 MB of small blocks; beyond that, plain malloc

struct Slab {
    char* begin;
    int sizeClass;
};

struct Heap {
    std::mutex lock;
    void* freeList[ClassCount] = {};
    Slab slabs[MaxSlabs];  // sorted by address
    size_t slabCount = 0;
    std::atomic<uint64_t> mallocs{0};
};

Heap& TheHeap() {
    static Heap* heap = new Heap();  // never destroyed: the engine may free during static teardown
    return *heap;
}

int ClassFor(size_t size) {
    for (size_t i = 0; i < ClassCount; ++i)
        if (size <= ClassSizes[i]) return static_cast<int>(i);
    return -1;
}

// Index of the slab holding p, or -1.
int SlabOf(const Heap& h, const void* p) {
    const char* c = static_cast<const char*>(p);
    size_t lo = 0, hi = h.slabCount;
    // Finds the first slab that ends above p; the check after the loop rejects an address in the
    // gap before that slab.
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (h.slabs[mid].begin + SlabBytes <= c) lo = mid + 1;
        else hi = mid;
    }
    if (lo < h.slabCount && h.slabs[lo].begin <= c && c < h.slabs[lo].begin + SlabBytes) return static_cast<int>(lo);
    return -1;
}

bool Grow(Heap& h, int cls) {
    if (h.slabCount == MaxSlabs) return false;
    char* slab = static_cast<char*>(std::malloc(SlabBytes));
    if (!slab) return false;
    h.mallocs.fetch_add(1, std::memory_order_relaxed);
    size_t at = h.slabCount;
    // Insertion keeps the table in address order, which the binary search in SlabOf depends on.
    while (at > 0 && h.slabs[at - 1].begin > slab) {
        h.slabs[at] = h.slabs[at - 1];
        --at;
    }
    h.slabs[at] = {slab, cls};
    ++h.slabCount;
    const size_t size = ClassSizes[cls];
    // A free block's first bytes hold the link to the next one. A slab of 1024-byte blocks yields
    // 64 of them.
    for (size_t off = 0; off + size <= SlabBytes; off += size) {
        void* block = slab + off;
        *static_cast<void**>(block) = h.freeList[cls];
        h.freeList[cls] = block;
    }
    return true;
}

void* Allocate(size_t size) {
    Heap& h = TheHeap();
    const int cls = ClassFor(size);
    if (cls >= 0) {
        std::lock_guard<std::mutex> guard(h.lock);
        if (h.freeList[cls] || Grow(h, cls)) {
            void* block = h.freeList[cls];
            h.freeList[cls] = *static_cast<void**>(block);
            return block;
        }
    }
    // Also reached when Grow fails; Free then finds no slab for the block and returns it to
    // std::free.
    h.mallocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void Free(void* p) {
    if (!p) return;
    Heap& h = TheHeap();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        const int slab = SlabOf(h, p);
        if (slab >= 0) {
            const int cls = h.slabs[slab].sizeClass;
            *static_cast<void**>(p) = h.freeList[cls];
            h.freeList[cls] = p;
            return;
        }
    }
    std::free(p);
}

std::once_flag g_installed;

}  // namespace

void EngineHeap::Install() {
    std::call_once(g_installed, [] {
        TheHeap();
        btAlignedAllocSetCustom(&Allocate, &Free);
    });
}

uint64_t EngineHeap::HeapAllocations() { return TheHeap().mallocs.load(std::memory_order_relaxed); }

}  // namespace Engine::detail
