#pragma once
// Marks a copy made by the ObjectPool with the template it came from, so Despawn knows where
// to return it without a lookup table that would allocate on every spawn.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class PooledObject final : public Component {
    SANDBOX_REFLECT(PooledObject);

public:
    Handle Original() const { return _original; }
    bool InPool() const { return _inPool; }

private:
    friend class ObjectPool;
    Handle _original;
    bool _inPool = false;
};

}  // namespace Engine
