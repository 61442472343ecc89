#pragma once
// A behaviour of the player's puppet for the time the body has lost its balance: the ragdoll
// goes limp smoothly and carries on the animated motion, the animated model stays centred on
// the falling body, the fall animation blends between falling and writhing on the ground, and
// once the body has lain still long enough the fall ends (onEnd, set in the template, usually
// hands the puppet back to its balance behaviour, which gets it up).
#include "engine/anim/Blend1DState.h"
#include "engine/anim/ClipTransition.h"
#include "engine/core/Core.h"
#include "engine/physics/LayerMask.h"
#include "engine/puppet/PuppetBehaviour.h"
#include "engine/puppet/PuppetEvent.h"

class CustomCharacterAnimation;
class Fall;

class CustomBehaviourFall : public Engine::PuppetBehaviour {
    SANDBOX_REFLECT(CustomBehaviourFall);

    static constexpr float DefaultWritheHeight = 4.0f;
    static constexpr float DefaultWritheYVelocity = 1.0f;
    static constexpr float DefaultBlendSpeed = 3.0f;
    static constexpr float DefaultBlendMappingSpeed = 1.0f;
    static constexpr float DefaultMinTime = 1.5f;
    static constexpr float DefaultMaxEndVelocity = 0.5f;

public:
    Engine::Ref<CustomCharacterAnimation> characterAnimation;
    // 0 = writhing on the ground, 1 = falling.
    Engine::Blend1DTransition fallMixer;
    Engine::LayerMask raycastLayers;
    float writheHeight = DefaultWritheHeight;
    float writheYVelocity = DefaultWritheYVelocity;
    float blendSpeed = DefaultBlendSpeed;
    float blendMappingSpeed = DefaultBlendMappingSpeed;
    bool canEnd = true;
    float minTime = DefaultMinTime;
    float maxEndVelocity = DefaultMaxEndVelocity;
    Engine::PuppetEvent onEnd;

    float FallBlend() const { return _fallBlend; }
    float Timer() const { return _timer; }
    bool EndTriggered() const { return _endTriggered; }
    Fall* SFall() const { return _fall; }

    void OnInitiate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReactivate() override;
    void OnResurrect() override;
    void OnMuscleReconnected(Engine::Muscle& muscle) override;
    void OnPuppetFixedUpdate(float dt) override;
    void OnPuppetLateUpdate(float dt) override;

private:
    Engine::Routine Activation();

    float _fallBlend = 0.0f;
    float _timer = 0.0f;
    bool _endTriggered = false;
    bool _warnedNoLayers = false;
    Fall* _fall = nullptr;
};
