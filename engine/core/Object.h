#pragma once
// Base of everything a Ref<T> can point at (game objects, components). Each object owns a slot
// in a generation-checked handle table; deleting the object bumps the generation, so every
// Ref to it turns null instead of dangling.
#include <cstdint>
#include <string>

namespace Engine {

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return _handle; }
    // Creation serial: unique for the process, increasing; used for deterministic ordering.
    uint64_t InstanceId() const { return _serial; }

    // Resolves a handle; null when the object is gone.
    static Object* Resolve(Handle h);
    // Number of live objects (for tests and leak checks).
    static uint32_t LiveCount();

private:
    Handle _handle;
    uint64_t _serial;
};

}  // namespace Engine
