#pragma once
// Multicast callback. Starts empty, so raising it never needs a listener check.
// - Handlers run in subscription order.
// - Adding during an invocation is safe: the new handler runs from the next invocation on.
// - Removing during an invocation is safe: a removed handler that has not run yet is skipped.
// - A handler subscribed with an owner is skipped (and dropped) once its owner is destroyed.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/InplaceFunction.h"
#include "engine/core/Object.h"

namespace Engine {

using SubscriptionId = uint32_t;

template <class... Args>
class Event {
public:
    using Handler = InplaceFunction<void(Args...), 48>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionId Add(Handler handler) { return Push(Entry{0, {}, nullptr, {}, std::move(handler)}); }

    // The handler is skipped once `owner` is destroyed.
    SubscriptionId Add(const Object* owner, Handler handler) {
        return Push(Entry{0, owner ? owner->GetHandle() : Handle{}, owner, {}, std::move(handler)});
    }

    // Subscribes owner->method; Remove(owner, method) removes one matching subscription.
    template <class T>
    SubscriptionId Add(T* owner, void (T::*method)(Args...)) {
        Entry e{0, {}, owner, {}, [owner, method](Args... args) { (owner->*method)(args...); }};
        if constexpr (std::is_base_of_v<Object, T>) e.owner = static_cast<const Object*>(owner)->GetHandle();
        StoreKey(e, method);
        return Push(std::move(e));
    }

    bool Remove(SubscriptionId id) {
        if (id == 0) return false;
        for (auto* list : {&_entries, &_pending})
            for (Entry& e : *list)
                if (e.id == id) {
                    Kill(e);
                    if (_depth == 0) Settle();
                    return true;
                }
        return false;
    }

    template <class T>
    bool Remove(T* owner, void (T::*method)(Args...)) {
        Entry probe{};
        StoreKey(probe, method);
        for (auto* list : {&_entries, &_pending})
            for (Entry& e : *list)
                if (e.id != 0 && e.ownerPtr == owner && std::memcmp(e.key, probe.key, sizeof(e.key)) == 0) {
                    Kill(e);
                    if (_depth == 0) Settle();
                    return true;
                }
        return false;
    }

    void Invoke(Args... args) {
        ++_depth;
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& e = _entries[i];
            if (e.id == 0) continue;
            if (e.owner && Object::Resolve(e.owner) == nullptr) {
                Kill(e);
                continue;
            }
            e.handler(args...);
        }
        if (--_depth == 0) Settle();
    }
    void operator()(Args... args) { Invoke(args...); }

    void Clear() {
        for (auto* list : {&_entries, &_pending})
            for (Entry& e : *list) Kill(e);
        if (_depth == 0) Settle();
    }

    // Live subscriptions (handlers of destroyed owners still count until the next invocation).
    int Count() const {
        int n = 0;
        for (auto* list : {&_entries, &_pending})
            for (const Entry& e : *list) n += e.id != 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        SubscriptionId id = 0;
        Handle owner;
        const void* ownerPtr = nullptr;
        unsigned char key[16] = {};
        Handler handler;
    };

    template <class M>
    static void StoreKey(Entry& e, M method) {
        static_assert(sizeof(M) <= sizeof(e.key), "member pointer larger than the key");
        std::memcpy(e.key, &method, sizeof(M));
    }

    SubscriptionId Push(Entry e) {
        e.id = ++_nextId;
        if (_nextId == 0) e.id = _nextId = 1;
        const SubscriptionId id = e.id;
        (_depth > 0 ? _pending : _entries).push_back(std::move(e));
        return id;
    }

    void Kill(Entry& e) {
        e.id = 0;
        _dead = true;
        // The handler itself may be running right now; it is released in Settle().
    }

    void Settle() {
        if (_dead) {
            std::erase_if(_entries, [](const Entry& e) { return e.id == 0; });
            std::erase_if(_pending, [](const Entry& e) { return e.id == 0; });
            _dead = false;
        }
        if (!_pending.empty()) {
            for (Entry& e : _pending) _entries.push_back(std::move(e));
            _pending.clear();
        }
    }

    std::vector<Entry> _entries;
    std::vector<Entry> _pending;
    SubscriptionId _nextId = 0;
    int _depth = 0;
    bool _dead = false;
};

}  // namespace Engine
