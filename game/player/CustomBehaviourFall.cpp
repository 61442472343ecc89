#include "game/player/CustomBehaviourFall.h"

#include <algorithm>
#include <limits>

#include "engine/core/SettingCheck.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/Muscle.h"
#include "engine/puppet/Puppet.h"
#include "game/player/CustomCharacterAnimation.h"
#include "game/player/Fall.h"

using namespace Engine;

SANDBOX_REGISTER(CustomBehaviourFall) {
    t.Base<PuppetBehaviour>()
        .Field("_characterAnimation", &CustomBehaviourFall::_characterAnimation)
        .Field("_fallMixer", &CustomBehaviourFall::_fallMixer)
        .Field("raycastLayers", &CustomBehaviourFall::raycastLayers)
        .Field("writheHeight", &CustomBehaviourFall::writheHeight)
        .Field("writheYVelocity", &CustomBehaviourFall::writheYVelocity)
        .Field("blendSpeed", &CustomBehaviourFall::blendSpeed)
        .Field("blendMappingSpeed", &CustomBehaviourFall::blendMappingSpeed)
        .Field("canEnd", &CustomBehaviourFall::canEnd)
        .Field("minTime", &CustomBehaviourFall::minTime)
        .Field("maxEndVelocity", &CustomBehaviourFall::maxEndVelocity)
        .Field("onEnd", &CustomBehaviourFall::onEnd);
}

void CustomBehaviourFall::OnInitiate() {
    Log::Info("AddFall");
    const std::string where = "CustomBehaviourFall on '" + transform()->Path() + "'";
    CheckSetting(where, "writheHeight", writheHeight, DefaultWritheHeight);
    CheckSetting(where, "writheYVelocity", writheYVelocity, DefaultWritheYVelocity, -3.4e38f);
    CheckSetting(where, "blendSpeed", blendSpeed, DefaultBlendSpeed);
    CheckSetting(where, "blendMappingSpeed", blendMappingSpeed, DefaultBlendMappingSpeed);
    CheckSetting(where, "minTime", minTime, DefaultMinTime);
    CheckSetting(where, "maxEndVelocity", maxEndVelocity, DefaultMaxEndVelocity);
    if (!_characterAnimation) {
        Log::Error("{}: CustomBehaviourFall has no _characterAnimation; the fall has no animation", name());
        return;
    }
    auto state = std::make_unique<Fall>(_characterAnimation.Get(), this);
    _fall = state.get();
    _characterAnimation->AddExternalState(std::move(state));
}

void CustomBehaviourFall::OnActivate() {
    SetForceActive(true);
    StopAllRoutines();  // a new fall during the fade starts it over
    StartRoutine(Activation());
}

void CustomBehaviourFall::OnDeactivate() { SetForceActive(false); }

void CustomBehaviourFall::OnReactivate() {
    _timer = 0.0f;
    _endTriggered = false;
}

void CustomBehaviourFall::OnResurrect() {
    if (Puppet* p = GetPuppet())
        for (Muscle& m : p->Muscles()) m.Multipliers.PinWeight = 0.0f;
}

void CustomBehaviourFall::OnMuscleReconnected(Muscle& m) {
    m.Multipliers.MuscleDamper = 1.0f;
    m.Multipliers.MappingWeight = 1.0f;
    m.Multipliers.MuscleWeight = 1.0f;
    m.Multipliers.MaxForce = 1.0f;
    m.Multipliers.PinWeight = 0.0f;
}

Routine CustomBehaviourFall::Activation() {
    _timer = 0.0f;
    _endTriggered = false;
    Log::Info("SetFall");
    if (_characterAnimation && _fall) _characterAnimation->BodyStateMachine().SetState<Fall>();
    Puppet* p = GetPuppet();
    if (!p) co_return;
    // Limp at once, carrying on the motion the animation had.
    for (Muscle& m : p->Muscles()) {
        m.Multipliers.PinWeight = 0.0f;
        if (Rigidbody* body = m.Body.Get(); body && !body->isKinematic()) {
            body->SetVelocity(m.MappedVelocity);
            body->SetAngularVelocity(m.MappedAngularVelocity);
        }
    }
    for (float fader = 0.0f; fader < 1.0f;) {
        const float dt = Time::deltaTime();
        fader += dt;
        p = GetPuppet();
        if (!p) co_return;
        for (Muscle& m : p->Muscles()) {
            m.Multipliers.PinWeight = std::max(0.0f, m.Multipliers.PinWeight - dt);
            m.Multipliers.MappingWeight = std::min(1.0f, m.Multipliers.MappingWeight + dt * blendMappingSpeed);
        }
        co_await NextFrame();
    }
}

void CustomBehaviourFall::OnPuppetFixedUpdate(float dt) {
    Puppet* p = GetPuppet();
    if (!p || p->MuscleCount() == 0) return;
    if (raycastLayers.IsEmpty() && !_warnedNoLayers) {
        _warnedNoLayers = true;
        Log::Warning("{}: the fall behaviour has no layers to cast against (raycastLayers is empty)", name());
    }
    const Rigidbody* hips = p->Muscles()[0].Body.Get();
    const Transform* root = p->TargetRoot();
    if (!hips || !root) return;
    const glm::vec3 up = root->up();

    float groundHeight = std::numeric_limits<float>::infinity();
    RaycastHit hit;
    if (!raycastLayers.IsEmpty() &&
        Physics::Raycast(hips->position(), -up, hit, 100.0f, raycastLayers, QueryTriggerInteraction::Ignore))
        groundHeight = hit.distance;

    float target = 1.0f;
    if (groundHeight <= writheHeight) target = glm::dot(hips->velocity(), up) > writheYVelocity ? 1.0f : 0.0f;
    _fallBlend = Math::MoveTowards(_fallBlend, target, blendSpeed * dt);

    _timer += dt;
    if (!_endTriggered && canEnd && _timer >= minTime && !p->IsSwitchingState() &&
        glm::length(hips->velocity()) < maxEndVelocity) {
        _endTriggered = true;
        onEnd.Fire(p);
    }
}

void CustomBehaviourFall::OnPuppetLateUpdate(float /*dt*/) {
    Puppet* p = GetPuppet();
    if (!p || p->MuscleCount() == 0 || p->IsSwitchingState()) return;
    const Muscle& hips = p->Muscles()[0];
    const Rigidbody* body = hips.Body.Get();
    const Transform* bone = hips.Target.Get();
    Transform* root = p->TargetRoot();
    if (!body || !bone || !root || body->isKinematic() || hips.Multipliers.MappingWeight < 1.0f) return;
    // Keep the animated model on the ragdoll: over the hips and on the ground below them.
    const glm::vec3 offset = Math::ProjectOnPlane(body->position() - bone->position(), root->up());
    root->SetPosition(root->position() + offset);
    GroundTarget(raycastLayers);
}
