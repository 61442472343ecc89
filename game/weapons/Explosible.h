#pragma once
// Something that explodes: a barrel, a grenade, a mine, a boss's bomb. Its fuse is lit once, by
// the death of its Health, a mine's contact, a throw or a boss; later triggers find it burning
// and do nothing. When the fuse has burnt down the explosion plays its feedback, pushes and
// damages everything in range (StaticExploder), leaves a scorch mark, and the object goes 1 s
// later. A copy handed out by the ObjectPool goes back to its pool instead, made fresh again:
// full health, no velocity, its body and shape as the template had them, the parts its
// feedback hid shown again, its fuse out and no listeners left from its last life (its own
// Health keeps only the Explosible's death listener). Anything else (a placed barrel, an undone
// or loaded one) is destroyed as always.
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/physics/LayerMask.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine
class Health;

class Explosible : public Engine::Behaviour {
    SANDBOX_REFLECT(Explosible);

public:
    // Scorch marks a World keeps; the oldest goes when one more is made, so a long session of
    // grenades never piles up projected geometry.
    static constexpr int MaxScorchMarks = 32;
    // From the explosion until the object goes (or returns to its pool).
    static constexpr float RemoveDelay = 1.0f;

    // Lights the fuse unless it was lit before.
    void ExplodeWithDelay();
    bool FuseLit() const { return static_cast<bool>(_fuse); }
    bool HasExploded() const { return _exploded; }

    float Radius() const { return _radius; }
    int Damage() const { return _damage; }
    float Impulse() const { return _impulse; }
    float Delay() const { return _delay; }

    // Raised at the explosion, after the damage. A pooled copy forgets its listeners when it
    // goes back, so whoever listened to one throw never hears the next.
    Engine::Event<> OnExploded;

    // Makes the pool hold `count` copies of `original` (an object carrying an Explosible) and
    // as many of the particles their explosions spawn, and enough scorch marks to fill the
    // World's ring, so that a salvo of them costs no allocation. Copies already waiting count
    // towards the numbers.
    static void WarmPool(Engine::World& world, const Engine::GameObject& original, int count);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Engine::Routine Fuse();
    void CheckSettings();
    bool SettingsNeedReport() const;
    void LeaveScorchMark(Engine::World& world, const Engine::GameObject& decal, const glm::vec3& point);
    bool FromPool() const;
    void ReturnToPool();
    void Subscribe();

    Engine::Ref<Health> _health;
    Engine::Ref<Engine::FeedbackPlayer> _explosionPlayer;
    float _radius = 5.0f;
    int _damage = 100;
    float _impulse = 10.0f;
    float _delay = 0.0f;
    Engine::LayerMask _layerMask = Engine::DefaultRaycastLayers;
    Engine::Ref<Engine::GameObject> _decal;  // template of the scorch mark; may be none

    Engine::RoutineHandle _fuse;
    Engine::SubscriptionId _deathSubscription = 0;
    bool _exploded = false;
    bool _checked = false;

    // How the object was made, for a pooled copy to be made so again.
    Engine::Ref<Engine::Rigidbody> _body;
    Engine::Ref<Engine::Collider> _shape;
    bool _freshKinematic = false;
    bool _freshShapeEnabled = true;
    std::vector<std::pair<Engine::Ref<Engine::GameObject>, bool>> _freshShown;
};
