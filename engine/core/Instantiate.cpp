/*
 * Copies an object with its children and components in two passes. CloneNode builds the new tree
 * and records which new object stands for which old one, then CloneHierarchy copies the component
 * fields using that record. InstantiateImpl picks the scene, places the copy and finishes its
 * construction last. FindCounterpart works apart from this record and finds a copied component by
 * its place in the tree.
 */
#include <functional>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace Engine {

GameObject* World::CloneNode(const GameObject& src, Transform* parent, Scene* scene, bool prototype, CopyContext& ctx,
                             std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject* go = CreateObjectForLoad(src._name, parent, scene, prototype);
    go->_tag = src._tag;
    go->_layer = src._layer;
    go->_isStatic = src._isStatic;
    go->_sourceLabel = src._sourceLabel;
    go->_activeSelf = src._activeSelf;
    Transform* t = go->_transform;
    t->_localPosition = src._transform->_localPosition;
    t->_localRotation = src._transform->_localRotation;
    t->_localScale = src._transform->_localScale;
    // The local values above were written straight into the fields, so the Transform has to be
    // told that they changed.
    t->MarkDirty();
    ctx.remap[&src] = go;
    // The Transform is recorded for references but not added to `pairs`: its values have just been
    // copied by hand.
    ctx.remap[src._transform] = t;
    for (Component* c : src._componentList) {
        if (c == src._transform || c->_destroyed) continue;
        const TypeInfo* type = c->_type;
        if (!type || !type->create) {
            Log::Error("Instantiate: {} has a component of an unregistered type; it is not copied", src._name);
            continue;
        }
        Component* nc =
            go->Attach(std::unique_ptr<Component>(static_cast<Component*>(type->create())), type, type->hooks);
        nc->_enabled = c->_enabled;
        ctx.remap[c] = nc;
        // Fields must wait: a component here may refer to a sibling or child that has no copy yet.
        pairs.emplace_back(c, nc);
    }
    for (Transform* child : src._transform->Children())
        if (!child->GetGameObject()->_destroyed) CloneNode(*child->GetGameObject(), t, scene, prototype, ctx, pairs);
    return go;
}

GameObject* World::CloneHierarchy(const GameObject& original, Transform* parent, Scene* scene, bool prototype) {
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* root = CloneNode(original, parent, scene, prototype, ctx, pairs);
    // Fields last, when every object of the copy is known, so inner references land on the copy.
    for (auto& [src, dst] : pairs) CopyFields(*src->_type, src, dst, ctx);
    return root;
}

static GameObject* InstantiateImpl(const GameObject& original, Transform* parent, const glm::vec3* position,
                                   const glm::quat* rotation) {
    // The copy lives where the original does: templates are prototypes of the same World.
    World& w = original.GetWorld();
    if (parent && &parent->GetGameObject()->GetWorld() != &w) {
        // A caller's mistake, not content: asserted, then refused so a release build goes on.
        SANDBOX_ASSERT(false, fmt::format("Instantiate: {} cannot be copied under {}, which lives in another World",
                                          original.Name(), parent->Name()));
        return nullptr;
    }
    // A parent decides the scene; only a copy without one goes to the active scene. Under a
    // prototype the copy becomes a prototype too and skips FinishConstruction below.
    Scene* scene = parent ? parent->GetGameObject()->GetScene() : w.ActiveScene();
    const bool prototype = parent && parent->GetGameObject()->IsPrototype();
    GameObject* copy = w.CloneHierarchy(original, parent, scene, prototype);
    Transform* t = copy->GetTransform();
    if (position) {
        t->SetPosition(*position);
        // The two-argument form passes neither value and the other form passes both, so the
        // identity rotation is just a fallback.
        t->SetRotation(rotation ? *rotation : glm::quat(1, 0, 0, 0));
    } else if (!parent) {
        // The original may itself have a parent, and its local values alone would then put the
        // copy elsewhere. With local position (1,0,0) under an unrotated, unscaled parent at
        // (10,0,0), the copy goes to (11,0,0). When a parent is given without a position, the
        // local values are kept instead.
        t->SetPosition(original.GetTransform()->Position());
        t->SetRotation(original.GetTransform()->Rotation());
    }
    // Comes after the placing, so whatever this starts finds the copy at its final position.
    if (!prototype) w.FinishConstruction(copy);
    return copy;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateImpl(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return InstantiateImpl(original, parent, &position, &rotation);
}

Component* FindCounterpart(const GameObject& originalRoot, const Component& component, GameObject& copyRoot) {
    // Path of sibling indices from the root down to the component's object.
    std::vector<int> path;
    // Indices are gathered from the component upwards and walked in reverse below. For child 0 of
    // the root's child 2 the path is {0, 2}, read as 2, then 0. Both trees must have the same
    // child and component order; a missing child or slot gives null.
    for (const Transform* t = component.GetTransform(); t && t != originalRoot.GetTransform(); t = t->Parent())
        path.push_back(t->GetSiblingIndex());
    Transform* t = copyRoot.GetTransform();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (*it >= t->ChildCount()) return nullptr;
        t = t->GetChild(*it);
    }
    const auto& src = component.GetGameObject()->Components();
    const auto& dst = t->GetGameObject()->Components();
    for (size_t i = 0; i < src.size() && i < dst.size(); ++i)
        if (src[i] == &component) return dst[i];
    return nullptr;
}

}  // namespace Engine
