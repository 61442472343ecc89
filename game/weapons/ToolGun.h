#pragma once
// The tool gun: holds "Hit" to grab the first body on its beam and carry it along the aim,
// throws it on release, knocks bots into their ragdoll and carries a limb, and flashes a short
// beam to everything the building creator places.
//
// The carry runs in physics steps (the body is moved there, so contacts see it), the beam is
// drawn every frame. While something is carried the "Scroll" action (mouse wheel, the right
// stick's y) pulls it nearer or pushes it away, so the orbit camera is told to leave its pitch
// to the stick's x alone until the body is let go.
//
// On a phone the fingers do the same (CarryGestures): a finger that lands while carrying pinches
// the distance (spread = farther, in proportion, clamped like the scroll), and a flick of the
// trigger or look finger just before the release adds its speed in the camera's plane to the throw.
//   {"type": "ToolGun", "AimTransform": {"ref": "Muzzle"}, "_lineRenderer": {"ref": "Beam"},
//    "_rayStart": {"ref": "RayStart"}, "_muzzle": {"ref": "Muzzle"}, "Effects": [{"ref": "Sparks"}],
//    "_startSound": {"ref": "StartSound"}, "_impactSound": {"ref": "ImpactSound"},
//    "_loopSound": {"ref": "LoopSound"}, "MainTextureLength": 1, "NoiseTextureLength": 1}
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/physics/RaycastHit.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/CarryGestures.h"

namespace Engine {
class AudioSource;
class FeedbackPlayer;
class LineRenderer;
class Outlinable;
class ParticleSystem;
class Rigidbody;
}  // namespace Engine
class CameraController;
class WeaponAnimationSystem;
class WeaponController;
class GameControls;

class ToolGun : public AbstractWeapon {
    SANDBOX_REFLECT(ToolGun);

public:
    static constexpr int BeamPoints = 6;
    static constexpr int MaxHits = 10;
    static constexpr float SearchDistance = 200.0f;
    static constexpr float MinRange = 1.0f;
    static constexpr float MaxRange = 200.0f;
    // Bodies heavier than this stay where they are: the beam slides off them.
    static constexpr float MaxLinkMass = 1000.0f;
    // Share of the way to the carry point a body covers per physics step.
    static constexpr float CarryFollow = 0.1f;
    static constexpr float IdleWidth = 0.15f;
    static constexpr float SearchBeamLength = 100.0f;
    static constexpr int FastLinkFrames = 30;
    // The most a flick adds to a throw, units per second.
    static constexpr float MaxFlickSpeed = 25.0f;

    // The short link: a brief beam from the muzzle to `target`.
    void FastLinkToTransform(Engine::Transform* target);

    void HitStart() override;
    void HitEnd() override;
    // Held by a character: the beam is drawn after its aiming IK, where the gun really is.
    void Setup(WeaponController& controller) override;

    Engine::Rigidbody* LinkedBody() const;
    bool IsSearching() const { return _linkSearch; }
    float LinkedRange() const { return _linkedRange; }
    const std::array<glm::vec3, BeamPoints>& RayPositions() const { return _rayPositions; }
    bool IsFastLinkRunning() const { return _fastLinkRunning; }
    Engine::Outlinable* Outline() const;

    // One carry step of `dt` seconds with the scroll value `scroll`, as the physics step runs
    // it; public so the benchmark can time it alone.
    void CarryStep(float scroll, float dt);
    // A finger's velocity on the screen (pixels per second, y up) as a velocity in the main
    // camera's plane at the carry distance, so a body moves with the finger; capped at MaxFlickSpeed.
    glm::vec3 FlickToWorld(glm::vec2 pixelsPerSecond) const;
    // The flick the last release added to its throw.
    glm::vec3 LastFlick() const { return _lastFlick; }

    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    void SearchStep();
    void Link(Engine::Rigidbody* body, const glm::vec3& point);
    // Lets go of the carried body (with the velocity of the last carry step) or of its remains.
    void Release();
    void SetScrollConsumer(bool active);
    // The template's own, else the level's ScrollUI.
    Engine::GameObject* RangeControl() const;
    void PlayEffects(bool play);
    void DrawBeam();
    // Points 2 to 4 between the muzzle and `target`, bent from the aim line towards it.
    void BendBeam(const glm::vec3& target);
    void ApplyBeam();
    void OnBuilt(Engine::GameObject* built);
    Engine::Routine FastLink(glm::vec3 target);

    Engine::Ref<Engine::LineRenderer> _lineRenderer;
    Engine::Ref<Engine::Transform> _rayStart;
    Engine::Ref<Engine::Transform> _muzzle;
    std::vector<Engine::Ref<Engine::ParticleSystem>> _effects;
    float _mainTextureLength = 1.0f;
    float _noiseTextureLength = 1.0f;
    // Until the game's central audio player exists, the gun carries its own three sounds.
    Engine::Ref<Engine::FeedbackPlayer> _startSound;
    Engine::Ref<Engine::FeedbackPlayer> _impactSound;
    Engine::Ref<Engine::AudioSource> _loopSound;
    // Marks what is held; made on the gun when the template names none.
    Engine::Ref<Engine::Outlinable> _outline;
    // Shown while something is carried (the on-screen range control); the level's ScrollUI
    // when the template names none.
    Engine::Ref<Engine::GameObject> _rangeControl;

    std::array<glm::vec3, BeamPoints> _rayPositions{};
    std::array<Engine::RaycastHit, MaxHits> _hitResults{};
    bool _linkSearch = false;
    Engine::Ref<Engine::Rigidbody> _linkedRB;
    // Set while a link is held, so a carried body destroyed under the beam is still let go of.
    bool _carrying = false;
    float _linkedRange = 0.0f;
    glm::vec3 _deltaPos{0.0f};
    float _lastDt = 0.0f;
    float _defaultWidth = 1.0f;
    glm::vec4 _length{1.0f};
    Engine::RoutineHandle _fastLink;
    bool _fastLinkRunning = false;
    Engine::Ref<CameraController> _scrollCamera;
    // Set while a character's weapon animation draws the beam after its IK.
    Engine::Ref<WeaponAnimationSystem> _drawnAfterIK;
    GameControls* _gameControls = nullptr;
    CarryGestures _gestures;
    // The carry distance when the running pinch began.
    float _pinchRange = 0.0f;
    glm::vec3 _lastFlick{0.0f};
};
