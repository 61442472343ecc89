/*
 * Runs component-owned coroutines through their whole life. Start takes a Routine's frame, lists
 * it in _all and runs it to its first wait; an awaiter then puts its promise into _waiting, and
 * Resume runs it again once Ready agrees for that point of the frame. A parent awaiting a child
 * sits in _all but not in _waiting, and Finish wakes it. A frame that is executing must not be
 * destroyed, so stopping it just sets stopRequested and Run kills it after control returns. Frame
 * memory comes from a shared pool.
 */
#include "engine/core/Routine.h"

#include <new>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

// Size-classed free lists for coroutine frames. Frames are only ever made and freed on the
// main thread, and the lists never shrink: a warm pool serves every routine without malloc.
class FramePool {
public:
    static constexpr std::size_t Granule = 64;
    static constexpr std::size_t Classes = 64;  // frames up to 4 KiB are pooled

    // Sizes round up to whole granules: 100 bytes gives c = 2 and a 128-byte block. The largest
    // pooled class is 63, or 4032 bytes; bigger frames go straight to the heap.
    void* Allocate(std::size_t size) {
        const std::size_t c = (size + Granule - 1) / Granule;
        if (c >= Classes) return ::operator new(size);
        auto& list = _free[c];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        return ::operator new(c* Granule);
    }

    // Needs the same size that was passed to Allocate, because the class, and so the choice
    // between pool and heap, is worked out again from it.
    void Release(void* p, std::size_t size) {
        const std::size_t c = (size + Granule - 1) / Granule;
        if (c >= Classes) {
            ::operator delete(p);
            return;
        }
        _free[c].push_back(p);
    }

    ~FramePool() {
        for (auto& list : _free)
            for (void* p : list) ::operator delete(p);
    }

private:
    std::vector<void*> _free[Classes];
};

FramePool& Pool() {
    static FramePool pool;
    return pool;
}

// Null once the owner no longer resolves, so callers check before touching its routine count.
Component* OwnerOf(const RoutinePromise& p) { return static_cast<Component*>(Object::Resolve(p.owner)); }

}  // namespace

void* RoutinePromise::operator new(std::size_t size) { return Pool().Allocate(size); }
void RoutinePromise::operator delete(void* p, std::size_t size) noexcept { Pool().Release(p, size); }

// Rethrows to tell the exception types apart, then swallows the error. The coroutine goes on to
// its final suspend, so Run sees it as done and a waiting parent resumes as after a normal end.
void RoutinePromise::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("a routine stopped on an error: {}", e.what());
    } catch (...) {
        Log::Error("a routine stopped on an unknown error");
    }
}

void Routine::Reset() {
    if (_h) {
        _h.destroy();
        _h = {};
    }
}

// Returning false lets the parent continue at once without suspending.
bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
    return parent.promise().scheduler->StartChild(parent.promise(), child);
}

namespace detail {
void Suspend(RoutinePromise& p, WaitKind kind, double delay) {
    const Clock& clock = p.scheduler->GetWorld().GetClock();
    p.wait = kind;
    // Timed waits store an absolute end: at time 10 a delay of 2 gives 12. Ready does not read
    // until for the other kinds.
    p.until = kind == WaitKind::Seconds    ? clock.time + delay
              : kind == WaitKind::Realtime ? clock.realtimeSinceStartup + delay
                                           : delay;
    p.scheduler->Suspend(p);
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::HandleType h = routine.Release();
    if (!h) return {};
    RoutinePromise& p = h.promise();
    // Ids start at 1, which leaves 0 for promises that were not started.
    p.id = ++_nextId;
    p.owner = owner.GetHandle();
    p.scheduler = this;
    p.allIndex = static_cast<int>(_all.size());
    _all.push_back(&p);
    ++owner._routineCount;
    // Copied before Run, which may finish the routine and destroy the frame that p lives in.
    const RoutineHandle handle{p.id};
    Run(p);
    return handle;
}

bool RoutineScheduler::StartChild(RoutinePromise& parent, Routine::HandleType child) {
    RoutinePromise& p = child.promise();
    p.id = ++_nextId;
    p.owner = parent.owner;
    p.scheduler = this;
    p.allIndex = static_cast<int>(_all.size());
    _all.push_back(&p);
    if (Component* c = OwnerOf(parent)) ++c->_routineCount;
    parent.child = &p;
    p.parent = &parent;
    parent.wait = WaitKind::Child;
    Run(p);
    // Only the parent may be inspected here, since the child's frame may already be gone. Finish
    // and Kill clear parent.child, which is the sign that there is nothing left to wait for.
    if (parent.child == nullptr) {
        // The child finished (or was stopped) without waiting: the parent goes straight on.
        parent.wait = WaitKind::None;
        return false;
    }
    return true;
}

void RoutineScheduler::Run(RoutinePromise& p) {
    auto h = Routine::HandleType::from_promise(p);
    p.running = true;
    ++_resumeDepth;
    h.resume();
    --_resumeDepth;
    p.running = false;
    // The stop request is tested first, so a routine stopped during its own run is killed whether
    // or not it reached its end.
    if (p.stopRequested) Kill(p);
    else if (h.done()) Finish(p);
}

void RoutineScheduler::Finish(RoutinePromise& p) {
    RoutinePromise* parent = p.parent;
    if (parent) parent->child = nullptr;
    p.parent = nullptr;
    Kill(p);
    // A parent still running is inside StartChild and continues by itself when that returns false.
    // A suspended one is resumed here, in the same pass, and may in turn finish and wake its own
    // parent.
    if (parent && !parent->running) {
        parent->wait = WaitKind::None;
        Run(*parent);
    }
}

void RoutineScheduler::Unlist(RoutinePromise& p) {
    if (p.waitIndex >= 0) {
        // The slot is emptied, not erased, because Resume may be walking _waiting by index; it
        // closes the holes later.
        _waiting[static_cast<size_t>(p.waitIndex)] = nullptr;
        p.waitIndex = -1;
        _holes = true;
    }
}

void RoutineScheduler::Kill(RoutinePromise& p) {
    if (RoutinePromise* child = p.child) {
        p.child = nullptr;
        child->parent = nullptr;
        // A child can be running while its parent is suspended, for example when the child stops
        // the parent. It is detached and flagged, and its own Run destroys it.
        if (child->running) child->stopRequested = true;
        else Kill(*child);
    }
    if (p.parent) {
        p.parent->child = nullptr;
        p.parent = nullptr;
    }
    Unlist(p);
    // Swap-remove from the registry; its order carries no meaning.
    const int i = p.allIndex;
    if (i >= 0) {
        RoutinePromise* last = _all.back();
        _all[static_cast<size_t>(i)] = last;
        last->allIndex = i;
        _all.pop_back();
        // Comes after the swap because p may itself be the last entry, whose allIndex was just
        // written.
        p.allIndex = -1;
    }
    if (Component* c = OwnerOf(p)) --c->_routineCount;
    // Must stay last: p is part of the frame being destroyed.
    Routine::HandleType::from_promise(p).destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (RoutinePromise* p : _all)
        if (p->id == handle.id) {
            if (p->running) p->stopRequested = true;
            else Kill(*p);
            return;
        }
}

void RoutineScheduler::StopAll(const Component& owner) {
    const Handle h = owner.GetHandle();
    for (;;) {
        RoutinePromise* victim = nullptr;
        for (RoutinePromise* p : _all) {
            if (p->owner != h || p->stopRequested) continue;
            if (p->running) p->stopRequested = true;
            else {
                victim = p;
                break;
            }
        }
        if (!victim) break;
        // Kill reorders _all and may remove children too, so the scan starts over. Flagged
        // routines are skipped, which lets the loop end.
        Kill(*victim);
    }
}

void RoutineScheduler::StopEverything() {
    while (!_all.empty()) {
        RoutinePromise* p = _all.back();
        if (p->running) {
            p->stopRequested = true;
            break;
        }
        Kill(*p);
    }
}

int RoutineScheduler::Count() const { return static_cast<int>(_all.size()); }

void RoutineScheduler::Suspend(RoutinePromise& p) {
    World& w = _world;
    // Ready wants a later frame or step than these, so even a wait of 0 seconds lasts until the
    // next frame.
    p.frame = w.GetClock().frameCount;
    p.fixedStep = w.FixedStepCount();
    p.waitIndex = static_cast<int>(_waiting.size());
    _waiting.push_back(&p);
}

bool RoutineScheduler::Ready(const RoutinePromise& p, ResumePoint point) const {
    const World& w = _world;
    const Clock& c = w.GetClock();
    switch (p.wait) {
        case WaitKind::Seconds: return point == ResumePoint::Update && c.frameCount > p.frame && c.time >= p.until;
        case WaitKind::Realtime:
            return point == ResumePoint::Update && c.frameCount > p.frame && c.realtimeSinceStartup >= p.until;
        case WaitKind::NextFrame: return point == ResumePoint::Update && c.frameCount > p.frame;
        case WaitKind::FixedStep: return point == ResumePoint::FixedStep && w.FixedStepCount() > p.fixedStep;
        // Has no frame test: a wait begun during Update can end in the same frame.
        case WaitKind::EndOfFrame: return point == ResumePoint::EndOfFrame;
        case WaitKind::Predicate:
            return point == ResumePoint::Update && c.frameCount > p.frame && p.predicate(p.predicateContext);
        default: return false;
    }
}

void RoutineScheduler::Resume(ResumePoint point) {
    ++_resumeDepth;
    // Fixed before the loop, so routines that suspend during this pass are appended past n and
    // wait for a later one.
    const size_t n = _waiting.size();
    for (size_t i = 0; i < n; ++i) {
        RoutinePromise* p = _waiting[i];
        if (!p || !Ready(*p, point)) continue;
        // Cleared before Run, because the routine may suspend again and take a new slot, or be
        // destroyed.
        _waiting[i] = nullptr;
        p->waitIndex = -1;
        _holes = true;
        p->wait = WaitKind::None;
        Run(*p);
    }
    --_resumeDepth;
    // Compacts only in the outermost call, when no other walk relies on the indices. Order is
    // kept: [A, null, B] becomes [A, B] and B's waitIndex changes from 2 to 1.
    if (_resumeDepth == 0 && _holes) {
        size_t out = 0;
        for (size_t i = 0; i < _waiting.size(); ++i)
            if (RoutinePromise* p = _waiting[i]) {
                p->waitIndex = static_cast<int>(out);
                _waiting[out++] = p;
            }
        _waiting.resize(out);
        _holes = false;
    }
}

}  // namespace Engine
