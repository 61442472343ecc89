#pragma once
// A background walker: it strolls between a list of points on its navigation agent, its walk
// blend following the agent's speed. One in five walks at the top speed.
#include <vector>

#include "engine/anim/ClipTransition.h"
#include "engine/core/Core.h"
#include "engine/tween/Tween.h"

namespace Engine {
class AnimationPlayer;
class Blend1DState;
class NavMeshAgent;
}  // namespace Engine

namespace Bots {

class WalkingBehaviour : public Engine::Behaviour {
    SANDBOX_REFLECT(WalkingBehaviour);

public:
    bool IsActive() const { return _isActive; }
    void ChooseDestination();

    void OnCreate() override;
    void OnUpdate() override;

private:
    static constexpr float TopSpeedChance = 0.2f;
    static constexpr float FadeInSeconds = 0.3f;
    static constexpr float BlendSeconds = 0.2f;

    Engine::Ref<Engine::AnimationPlayer> _player;
    Engine::Blend1DTransition _walkTransition;
    float _maxSpeed = 3.0f;
    float _walkSpeed = 1.5f;
    std::vector<Engine::Ref<Engine::Transform>> _possibleTargets;
    Engine::Ref<Engine::NavMeshAgent> _agent;
    Engine::Blend1DState* _blend = nullptr;  // owned by _player
    Engine::Tween _blendTween;
    bool _warnedNoTargets = false;
    bool _isActive = true;
};

}  // namespace Bots
