#include "game/effects/DetachOnDestroy.h"

namespace Effects {

SANDBOX_DESCRIBE(DetachOnDestroy) { t.Field("_targets", &DetachOnDestroy::_targets); }

void DetachOnDestroy::OnDestroy() {
    for (const Engine::Ref<Engine::GameObject>& ref : _targets) {
        Engine::GameObject* target = ref.Get();
        if (!target) continue;
        Engine::Transform* t = target->GetTransform();
        Engine::Transform* parent = t->Parent();
        t->SetParent(nullptr, true);
        target->SetActive(true);
        if (target->ActiveInHierarchy()) continue;
        // A target inside the hierarchy being destroyed is already on its way out, whatever its
        // parent now: a fresh copy takes its place in the world, and the original goes back
        // under its parent to be removed with the rest.
        Engine::GameObject* copy = Engine::Instantiate(*target, t->Position(), t->Rotation());
        t->SetParent(parent, true);
        if (copy) copy->SetActive(true);
    }
}

}  // namespace Effects
