#pragma once
// The visible, animated body of the hover-board rig's Character: one per skin template. It
// plays each movement state's animation from the states' callbacks, the dig and hit actions on
// layer 1, puts both feet on the ground with IK, and its animation callback is what runs the
// character's movement machine every frame. A skin without a character plays and hears
// nothing until SetupCharacter.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/BodyMask.h"
#include "engine/anim/ClipTransition.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/physics/LayerMask.h"

namespace Engine {
class Blend1DState;
}
class Character;

class CharacterSkin : public Engine::Behaviour {
    SANDBOX_REFLECT(CharacterSkin);

public:
    const std::string& SkinId() const { return _skinId; }
    Character* GetCharacter() const;
    Engine::AnimationPlayer* Player() const { return _animationPlayer.Get(); }

    void SetupCharacter(Character& character);
    void PlayAnimation(const Engine::ClipTransition& clip);
    // From animation events: ends the jump's layer, softly when the board is slow.
    void StopJumpAnimation();

    // What plays, for tests and the HUD: the clip last started on layer 1 and the run blend.
    const Engine::AnimationClip* LastLayer1Clip() const { return _lastLayer1Clip; }
    const Engine::AnimationClip* ActionTransition() const { return _actionTransition; }
    Engine::Blend1DState* RunMixer() const { return _runMixer; }
    bool Subscribed() const { return _subscribed; }

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Build();
    void EnableStep();
    void Subscribe();
    void Unsubscribe();
    void Jump();
    void Action(const Engine::ClipTransition& clip, const std::shared_ptr<Engine::BodyMask>& mask);
    void ActionEnd();
    void FootIK(int layer);
    void Foot(Engine::IKGoal goal, Engine::Transform* bone, int weightId);
    void RootMotion(glm::vec3, glm::quat);
    void EnsureFeet();
    void Listen(Engine::Event<>& event, Engine::Event<>::Handler handler);

    // Content.
    std::string _skinId;
    Engine::Ref<Character> _character;
    Engine::Ref<Engine::AnimationPlayer> _animationPlayer;
    Engine::ClipTransition _idleClipTransition, _walkClipTransition, _runClipTransition, _hoverClipTransition;
    Engine::ClipTransition _jumpStandClipTransition, _jumpClipTransition, _jumpEndClipTransition;
    Engine::ClipTransition _digClipTransition, _hitClipTransition;
    Engine::ClipTransition _climbUpClipTransition, _climbDownClipTransition;
    std::shared_ptr<Engine::BodyMask> _topBodyMask, _fullBodyMask;
    float _raycastOriginY = 0.5f;
    float _raycastEndY = -0.2f;
    float _ikVerticalOffset = 0.1f;
    Engine::LayerMask _ikLayerMask = Engine::DefaultRaycastLayers;

    // Run time.
    Engine::Blend1DState* _runMixer = nullptr;
    Engine::Blend1DState* _climbMixer = nullptr;
    Engine::Ref<Engine::Transform> _leftFoot, _rightFoot;
    int _leftFootWeight = -1, _rightFootWeight = -1;
    Engine::ClipTransition _digClip, _hitClip;
    const Engine::AnimationClip* _actionTransition = nullptr;
    const Engine::AnimationClip* _lastLayer1Clip = nullptr;
    std::vector<std::pair<Engine::Event<>*, Engine::SubscriptionId>> _subscriptions;
    bool _subscribed = false;
    bool _waitingForStates = false;
    bool _animationHooked = false;
    bool _built = false;
};
