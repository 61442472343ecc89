/*
 * Lends out copies of templates and stores returned ones for reuse, in lists keyed by the
 * template's handle. MakeCopy puts a PooledObject on each copy; its handle tells Despawn which
 * list to use, and its `_inPool` flag tells whether the copy is waiting. Spawn takes the copy
 * returned last and makes a new one when none is left alive.
 */
#include "engine/fx/ObjectPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/PooledObject.h"

namespace Engine {

SANDBOX_SUBSYSTEM(ObjectPool, 400);

ObjectPool::ObjectPool(World&) {}

GameObject* ObjectPool::MakeCopy(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                 Transform* parent) {
    GameObject* copy = Instantiate(original, position, rotation, parent);
    if (!copy) return nullptr;
    PooledObject* marker = copy->GetComponent<PooledObject>();
    // A template may already carry a marker, for instance when it is a pooled copy itself; the
    // marker is then reused and pointed at the new original.
    if (!marker) marker = copy->AddComponent<PooledObject>();
    marker->_original = original.GetHandle();
    marker->_inPool = false;
    return copy;
}

GameObject* ObjectPool::Spawn(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                              Transform* parent) {
    auto it = _pools.find(Key(original.GetHandle()));
    if (it != _pools.end()) {
        auto& available = it->second.available;
        while (!available.empty()) {
            GameObject* copy = available.back().Get();
            available.pop_back();
            if (!copy) continue;  // destroyed while waiting (a level unload)
            // Cleared before SetActive, so a component that despawns the copy as it wakes is not
            // turned away as a double return.
            copy->GetComponent<PooledObject>()->_inPool = false;
            copy->GetTransform()->SetParent(parent, false);
            copy->GetTransform()->SetPositionAndRotation(position, rotation);
            copy->SetActive(true);
            return copy;
        }
    }
    GameObject* copy = MakeCopy(original, position, rotation, parent);
    // A spawned copy is in play even when its original is kept inactive.
    if (copy && !copy->ActiveSelf()) copy->SetActive(true);
    return copy;
}

void ObjectPool::Despawn(GameObject* object) {
    if (!object) return;
    PooledObject* marker = object->GetComponent<PooledObject>();
    if (!marker || !Object::Resolve(marker->_original)) {
        Log::Warning("ObjectPool: {} did not come from the pool (or its template is gone); destroying it",
                     object->Name());
        Destroy(object);
        return;
    }
    if (marker->_inPool) return;  // returned twice: the second is a no-op, not a duplicate entry
    // Set before SetActive(false), so a Despawn made while the object is being disabled stops at
    // the check above.
    marker->_inPool = true;
    object->SetActive(false);
    object->GetTransform()->SetParent(nullptr, true);
    _pools[Key(marker->_original)].available.emplace_back(object);
}

void ObjectPool::Prewarm(const GameObject& original, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject* copy =
            MakeCopy(original, original.GetTransform()->Position(), original.GetTransform()->Rotation(), nullptr);
        if (!copy) return;
        // Going through Despawn marks and files the new copy just like a returned one.
        Despawn(copy);
    }
}

int ObjectPool::AvailableCount(const GameObject& original) const {
    auto it = _pools.find(Key(original.GetHandle()));
    if (it == _pools.end()) return 0;
    int n = 0;
    // Copies destroyed while waiting stay in the list until Spawn meets them, so they are skipped
    // here.
    for (const Ref<GameObject>& r : it->second.available) n += r ? 1 : 0;
    return n;
}

bool ObjectPool::IsPooled(const GameObject& object) const {
    const PooledObject* marker = object.GetComponent<PooledObject>();
    return marker && marker->_inPool;
}

void ObjectPool::Clear() {
    for (auto& [key, pool] : _pools)
        for (Ref<GameObject>& r : pool.available)
            if (GameObject* go = r.Get()) Destroy(go);
    // Copies still in play keep their markers; returning one later starts a new list.
    _pools.clear();
}

}  // namespace Engine
