/*
 * Keeps a walker strolling from one randomly picked target to the next and matches its walk
 * animation to its real speed. OnCreate gathers the agent and the animation player, starts the
 * blend, sets the pace and picks the first destination. OnUpdate then picks another whenever the
 * agent reports the end of its path, and eases the blend towards the current speed. Moving does
 * not depend on animating: without a player or clips the walker still walks.
 */
#include "game/Bots/WalkingBehaviour.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Blend1DState.h"
#include "engine/core/SettingCheck.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tweens.h"

namespace Bots {

SANDBOX_DESCRIBE(WalkingBehaviour) {
    t.Field("_player", &WalkingBehaviour::_player)
        .Field("_walkTransition", &WalkingBehaviour::_walkTransition)
        .Field("_maxSpeed", &WalkingBehaviour::_maxSpeed)
        .Field("_walkSpeed", &WalkingBehaviour::_walkSpeed)
        .Field("_possibleTargets", &WalkingBehaviour::_possibleTargets)
        .Method("ChooseDestination", &WalkingBehaviour::ChooseDestination);
}

void WalkingBehaviour::OnCreate() {
    const std::string where = Engine::SettingWhere(*this) + ": component WalkingBehaviour";
    // The blend divides by the top speed, so it must be above 0.
    Engine::CheckSetting(where, "_maxSpeed", _maxSpeed, 3.0f, 0.01f);
    Engine::CheckSetting(where, "_walkSpeed", _walkSpeed, 1.5f);

    _agent = GetComponent<Engine::NavMeshAgent>();
    if (!_agent) Engine::Log::Warning("{}: no NavMeshAgent on this object; the walker stands", where);
    if (!_player) _player = GetGameObject()->GetComponentInChildren<Engine::AnimationPlayer>(true);
    if (!_player) {
        Engine::Log::Warning("{}: no AnimationPlayer on this object or below it; the walker does not animate", where);
    } else if (_walkTransition.children.empty()) {
        Engine::Log::Warning("{}: field _walkTransition holds no clips; the walker does not animate", where);
    } else {
        _blend = &_player->CreateBlend(_walkTransition);
        _player->Play(*_blend, FadeInSeconds, Engine::FadeMode::FixedSpeed);
    }

    // Rolled once per walker; this class sets the agent's speed nowhere else.
    if (_agent) _agent->SetSpeed(GetRandom().Value() < TopSpeedChance ? _maxSpeed : _walkSpeed);
    ChooseDestination();
}

void WalkingBehaviour::ChooseDestination() {
    if (!_agent) return;
    if (_possibleTargets.empty()) {
        // An agent without a path to follow may ask again on each frame, so the flag keeps this to
        // a single log line.
        if (!_warnedNoTargets)
            Engine::Log::Warning("{}: component WalkingBehaviour: field _possibleTargets is empty; the walker stands",
                                 Engine::SettingWhere(*this));
        _warnedNoTargets = true;
        return;
    }
    // Relies on Range leaving out its upper bound: 4 targets give 0 to 3. The same target may come
    // up twice running.
    const auto pick = static_cast<size_t>(GetRandom().Range(0, static_cast<int>(_possibleTargets.size())));
    // An unset entry in the list changes nothing; the agent keeps the destination it had.
    if (Engine::Transform* target = _possibleTargets[pick]) _agent->SetDestination(target->Position());
}

void WalkingBehaviour::OnUpdate() {
    if (!_agent) return;
    // Standing on the point it picked, it has arrived at once and picks again next frame.
    if (_agent->ReachedEndOfPath()) ChooseDestination();

    Engine::AnimationPlayer* player = _player.Get();
    Engine::Tweens* tweens = GetWorld().Get<Engine::Tweens>();
    if (!_blend || !player || !tweens) return;
    // The blend parameter is a share of the top speed: moving at 1.5 with _maxSpeed 3 gives 0.5.
    const float relative = glm::length(_agent->Velocity()) / _maxSpeed;
    // One tween at a time: a fresh one each frame takes over from the last.
    _blendTween.Kill();
    // A local copy lets the tween's lambdas capture the blend alone and not this.
    Engine::Blend1DState* blend = _blend;
    _blendTween = tweens->To(
        player, [blend] { return blend->Parameter(); }, [blend](float v) { blend->SetParameter(v); }, relative,
        BlendSeconds);
}

}  // namespace Bots
