#pragma once
// A thrown explosive (a grenade): the body a thrower launches, the shape it switches on at the
// launch, and the Explosible whose fuse the thrower lights. All three are set in the template;
// left out, each is looked for on the projectile's own object.
#include "engine/core/Core.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine
class Explosible;

class Projectile : public Engine::Behaviour {
    SANDBOX_REFLECT(Projectile);

public:
    Engine::Rigidbody* Body() const;
    Engine::Collider* GetCollider() const;
    Explosible* GetExplosible() const;

    void OnCreate() override;

private:
    Engine::Ref<Engine::Rigidbody> _body;
    Engine::Ref<Engine::Collider> _collider;
    Engine::Ref<Explosible> _explosible;
};
