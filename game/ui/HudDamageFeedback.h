#pragma once
// What the player feels of a hit: the screen's edge flashes red (stronger for a bigger hit),
// the health bar in the corner follows the player's hit points, a hard knock shakes the camera
// a little, and hits, falls and the death are heard. It follows whichever body is the player now,
// through deaths and respawns.
#include "engine/core/Core.h"

namespace Engine {
class CanvasGroup;
class Image;
}  // namespace Engine
class Health;
class RagdollPuppet;

class HudDamageFeedback : public Engine::Behaviour {
    SANDBOX_REFLECT(HudDamageFeedback);

public:
    // The edge's opacity now (0: not shown).
    float EdgeAlpha() const { return _edgeAlpha; }
    // Shows a hit of `damage` points as the player's own would be.
    void ShowHit(int damage);

    void OnUpdate() override;

private:
    Health* PlayerHealth();
    void Sound(const char* name, float volume, float pitch = 1.0f);

    Engine::Ref<Engine::CanvasGroup> _edge;
    Engine::Ref<Engine::Image> _healthFill;
    // Points of one hit that shake the camera.
    int _shakeDamage = 10;
    float _shakeAmplitude = 0.6f;
    float _edgeSeconds = 0.6f;
    float _edgeAlpha = 0.0f;
    Engine::Ref<Health> _health;
    Engine::Ref<RagdollPuppet> _puppet;
    bool _wasDown = false;
    int _lastHp = -1;
    bool _wasDead = false;
};
