#pragma once
// Timed routines as C++20 coroutines, owned by a component:
//   Routine Respawn() { co_await Wait(2.0f); ...; co_await NextFrame(); }
// A routine runs synchronously up to its first wait when started. Frames come from a pool, so
// starting a routine does not touch the general heap once the pool is warm.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class RoutineScheduler;
class World;

enum class WaitKind : uint8_t { None, Seconds, Realtime, NextFrame, FixedStep, EndOfFrame, Predicate, Child };

struct RoutinePromise;

class Routine {
public:
    using promise_type = RoutinePromise;
    using HandleType = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(HandleType h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(_h); }
    HandleType Release() { return std::exchange(_h, {}); }

    // `co_await Child()` runs the child routine and resumes when it has finished.
    struct ChildAwaiter {
        HandleType child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<RoutinePromise> parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    void Reset();
    HandleType _h;
};

struct RoutinePromise {
    uint64_t id = 0;
    Handle owner;
    RoutineScheduler* scheduler = nullptr;  // of the owner's World; set when the routine starts
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t frame = 0;
    int64_t fixedStep = 0;
    bool (*predicate)(void*) = nullptr;
    void* predicateContext = nullptr;
    RoutinePromise* parent = nullptr;
    RoutinePromise* child = nullptr;
    bool running = false;
    bool stopRequested = false;
    int allIndex = -1;
    int waitIndex = -1;

    Routine get_return_object() { return Routine(Routine::HandleType::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};

// Waits. Scaled game time unless the name says real time.
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitNextFrame {};
struct WaitNextFixedStep {};
struct WaitEndOfFrame {};

namespace detail {
// Suspends `p` in its World; timed waits end `delay` seconds after now on that World's clock.
void Suspend(RoutinePromise& p, WaitKind kind, double delay);
}  // namespace detail

struct SecondsAwaiter {
    double delay;
    WaitKind kind;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const { detail::Suspend(h.promise(), kind, delay); }
    void await_resume() const noexcept {}
};

inline SecondsAwaiter operator co_await(const WaitForSeconds& w) { return {w.seconds, WaitKind::Seconds}; }
inline SecondsAwaiter operator co_await(const WaitForSecondsRealtime& w) { return {w.seconds, WaitKind::Realtime}; }
inline SecondsAwaiter operator co_await(WaitNextFrame) { return {0, WaitKind::NextFrame}; }
inline SecondsAwaiter operator co_await(WaitNextFixedStep) { return {0, WaitKind::FixedStep}; }
inline SecondsAwaiter operator co_await(WaitEndOfFrame) { return {0, WaitKind::EndOfFrame}; }

inline WaitForSeconds Wait(float seconds) { return {seconds}; }
inline WaitForSecondsRealtime WaitRealtime(float seconds) { return {seconds}; }
inline WaitNextFrame NextFrame() { return {}; }
inline WaitNextFixedStep NextFixedStep() { return {}; }
inline WaitEndOfFrame EndOfFrame() { return {}; }

// Resumes once pred() == expected, checked every frame after the frame update; no wait at all
// when it already holds.
template <class F>
struct PredicateAwaiter {
    F pred;
    bool expected;
    bool await_ready() { return static_cast<bool>(pred()) == expected; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) {
        RoutinePromise& p = h.promise();
        p.predicate = [](void* self) {
            auto* a = static_cast<PredicateAwaiter*>(self);
            return static_cast<bool>(a->pred()) == a->expected;
        };
        p.predicateContext = this;
        detail::Suspend(p, WaitKind::Predicate, 0);
    }
    void await_resume() const noexcept {}
};

// g++ 12 destroys a co_await operand's captures twice when they own something; predicates
// capture pointers or plain values only.
template <class F>
PredicateAwaiter<F> WaitUntil(F pred) {
    static_assert(std::is_trivially_destructible_v<F>, "WaitUntil predicates must capture pointers or plain values");
    return {std::move(pred), true};
}
template <class F>
PredicateAwaiter<F> WaitWhile(F pred) {
    static_assert(std::is_trivially_destructible_v<F>, "WaitWhile predicates must capture pointers or plain values");
    return {std::move(pred), false};
}

// Where in the frame suspended routines get their chance to resume.
enum class ResumePoint { FixedStep, Update, EndOfFrame };

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : _world(world) {}
    ~RoutineScheduler();
    World& GetWorld() const { return _world; }

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    void StopEverything();
    void Resume(ResumePoint point);
    int Count() const;  // live routines

    // Internal: used by awaiters.
    void Suspend(RoutinePromise& p);
    bool StartChild(RoutinePromise& parent, Routine::HandleType child);

private:
    void Run(RoutinePromise& p);
    void Finish(RoutinePromise& p);
    void Kill(RoutinePromise& p);
    void Unlist(RoutinePromise& p);
    bool Ready(const RoutinePromise& p, ResumePoint point) const;

    World& _world;
    std::vector<RoutinePromise*> _all;
    std::vector<RoutinePromise*> _waiting;
    uint64_t _nextId = 0;
    int _resumeDepth = 0;
    bool _holes = false;
};

}  // namespace Engine
