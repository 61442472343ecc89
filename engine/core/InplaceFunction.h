/*
 * Keeps a callable in a fixed byte buffer and reaches it through a table of four function pointers
 * made for its type. A null `_ops` marks an empty function, and Reset then does nothing.
 * Construction, moving and copying fill the buffer first and set `_ops` after, while Reset
 * destroys the object before clearing the pointer.
 */
#pragma once
// A move-only callable with inline storage and no heap: events, delayed calls and
// predicates hold these so steady-state frames never allocate. A callable that does
// not fit is a compile error, not a silent heap fallback.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

template <class Signature, std::size_t Capacity = 48>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    // Excluding InplaceFunction itself sends a copy of a non-const object to the copy constructor.
    // This template would otherwise be the better match and try to store one function inside
    // another.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InplaceFunction(F&& f) {
        static_assert(sizeof(D) <= Capacity, "callable too large for InplaceFunction; capture less or raise Capacity");
        static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned callable");
        new (&_storage) D(std::forward<F>(f));
        // Set after the construction, so if D's constructor throws, nothing is marked as held.
        _ops = &OpsFor<D>::Table;
    }

    InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InplaceFunction(const InplaceFunction& other) { CopyFrom(other); }
    InplaceFunction& operator=(const InplaceFunction& other) {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return _ops != nullptr; }
    // Needs a stored callable, as `_ops` is read without a null check. The const_cast lets a
    // mutable lambda change its captures even through a const function.
    R operator()(Args... args) const {
        return _ops->invoke(const_cast<void*>(static_cast<const void*>(&_storage)), std::forward<Args>(args)...);
    }

    void Reset() {
        if (_ops) {
            _ops->destroy(&_storage);
            _ops = nullptr;
        }
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* dst, void* src);
        void (*copy)(void* dst, const void* src);
        void (*destroy)(void*);
    };
    template <class D>
    struct OpsFor {
        static R Invoke(void* p, Args&&... args) { return (*static_cast<D*>(p))(std::forward<Args>(args)...); }
        static void Move(void* dst, void* src) { new (dst) D(std::move(*static_cast<D*>(src))); }
        static void Copy(void* dst, const void* src) {
            if constexpr (std::is_copy_constructible_v<D>) new (dst) D(*static_cast<const D*>(src));
        }
        static void Destroy(void* p) { static_cast<D*>(p)->~D(); }
        // One static table for each D, so `_ops` can be handed on by plain pointer copy and never
        // dangles.
        static constexpr Ops Table{&Invoke, &Move, &Copy, &Destroy};
    };

    // Expects this function to be empty, which both callers ensure. The moved-from object is
    // destroyed as well, so `other` ends up empty.
    void MoveFrom(InplaceFunction& other) {
        if (other._ops) {
            other._ops->move(&_storage, &other._storage);
            _ops = other._ops;
            other.Reset();
        }
    }
    void CopyFrom(const InplaceFunction& other) {
        if (other._ops) {
            other._ops->copy(&_storage, &other._storage);
            _ops = other._ops;
        }
    }

    alignas(std::max_align_t) unsigned char _storage[Capacity];
    const Ops* _ops = nullptr;
};

}  // namespace Engine
