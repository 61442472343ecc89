#pragma once
// Sits on every ragdoll body of a puppet and hands the body's collisions to its puppet, which
// passes them on to its behaviours (the balance behaviour unpins on hard hits).
#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class MuscleContactRelay final : public Component {
    SANDBOX_REFLECT(MuscleContactRelay);

public:
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace Engine
