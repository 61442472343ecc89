#pragma once
// Copies of templates handed out and taken back: Spawn reuses a returned copy of the same
// template when there is one (placed, then activated, so its OnEnable sees the new pose),
// and Despawn returns a copy at once: it is deactivated and moved to the scene root in the
// same call, so a parent destroyed later cannot take it along. Copies that a level unload
// destroys simply drop out of the pool.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace Engine {

class GameObject;
class Transform;
class World;

class ObjectPool final : public Subsystem {
public:
    explicit ObjectPool(World& world);

    GameObject* Spawn(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                      Transform* parent = nullptr);
    // The component at the same place in the spawned copy.
    template <class T>
    T* Spawn(const T& component, const glm::vec3& position, const glm::quat& rotation, Transform* parent = nullptr);

    // Returns a spawned copy at once. An object the pool did not make is destroyed instead
    // (with a warning): keeping it would hand a stranger out on the next Spawn.
    void Despawn(GameObject* object);
    // Makes `count` inactive copies ahead of time (a level's first shots then cost nothing).
    void Prewarm(const GameObject& original, int count);

    // Copies of `original` waiting in the pool.
    int AvailableCount(const GameObject& original) const;
    bool IsPooled(const GameObject& object) const;
    // Destroys every waiting copy.
    void Clear();

private:
    struct Pool {
        std::vector<Ref<GameObject>> available;
    };
    static uint64_t Key(Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }
    GameObject* MakeCopy(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent);

    std::unordered_map<uint64_t, Pool> _pools;
};

}  // namespace Engine

#include "engine/core/World.h"

template <class T>
T* Engine::ObjectPool::Spawn(const T& component, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent) {
    const GameObject& root = *component.GetGameObject();
    GameObject* copy = Spawn(root, position, rotation, parent);
    return copy ? static_cast<T*>(FindCounterpart(root, component, *copy)) : nullptr;
}
