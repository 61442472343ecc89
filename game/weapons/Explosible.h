#pragma once
// Something that explodes: a barrel, a grenade, a mine. Its fuse is lit once, by the death of
// its Health, a mine's contact, a throw or a boss; later triggers find it burning and do
// nothing. When the fuse has burnt down the explosion plays its feedback, pushes and damages
// everything in range (StaticExploder), leaves a scorch mark, and the object goes 1 s later.
#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/physics/LayerMask.h"

class Health;

class Explosible : public Engine::Behaviour {
    SANDBOX_REFLECT(Explosible);

public:
    // Scorch marks a World keeps; the oldest goes when one more is made, so a long session of
    // grenades never piles up projected geometry.
    static constexpr int MaxScorchMarks = 32;

    // Lights the fuse unless it was lit before.
    void ExplodeWithDelay();
    bool FuseLit() const { return static_cast<bool>(_fuse); }
    bool HasExploded() const { return _exploded; }

    float Radius() const { return _radius; }
    int Damage() const { return _damage; }
    float Impulse() const { return _impulse; }
    float Delay() const { return _delay; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Engine::Routine Fuse();
    void CheckSettings();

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
};
