/*
 * Makes the puppet limp, tracks how near the ground its body is and signals when the fall is over.
 * Initiation gives the character animation a Fall state, and activation starts a routine that
 * selects it, drops the pins and fades mapping in. From then on the fixed update sets the blend
 * between writhing and falling and fires onEnd, while the late update carries the animated root
 * along with the ragdoll. Both updates take muscle 0 as the hips.
 */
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
        .Field("_characterAnimation", &CustomBehaviourFall::characterAnimation)
        .Field("_fallMixer", &CustomBehaviourFall::fallMixer)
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
    Log::Debug("AddFall");
    const std::string where = "CustomBehaviourFall on '" + GetTransform()->Path() + "'";
    CheckSetting(where, "writheHeight", writheHeight, DefaultWritheHeight);
    // A negative threshold makes sense here, as it is compared with a signed speed along up; hence
    // the bound near the lowest float.
    CheckSetting(where, "writheYVelocity", writheYVelocity, DefaultWritheYVelocity, -3.4e38f);
    CheckSetting(where, "blendSpeed", blendSpeed, DefaultBlendSpeed);
    CheckSetting(where, "blendMappingSpeed", blendMappingSpeed, DefaultBlendMappingSpeed);
    CheckSetting(where, "minTime", minTime, DefaultMinTime);
    CheckSetting(where, "maxEndVelocity", maxEndVelocity, DefaultMaxEndVelocity);
    if (!characterAnimation) {
        Log::Error("{}: CustomBehaviourFall has no _characterAnimation; the fall has no animation", Name());
        return;
    }
    // The animation takes ownership of the state, so _fall is only a borrowed pointer, read out
    // before the move empties the unique_ptr.
    auto state = std::make_unique<Fall>(characterAnimation.Get(), this);
    _fall = state.get();
    characterAnimation->AddExternalState(std::move(state));
}

void CustomBehaviourFall::OnActivate() {
    SetForceActive(true);
    StopAllRoutines();  // a new fall during the fade starts it over
    StartRoutine(Activation());
}

void CustomBehaviourFall::OnDeactivate() { SetForceActive(false); }

// Restarts the minTime wait and lets onEnd fire again, without repeating the fade or the state
// change that Activation does.
void CustomBehaviourFall::OnReactivate() {
    _timer = 0.0f;
    _endTriggered = false;
}

void CustomBehaviourFall::OnResurrect() {
    if (Puppet* p = GetPuppet())
        for (Muscle& m : p->Muscles()) m.multipliers.pinWeight = 0.0f;
}

void CustomBehaviourFall::OnMuscleReconnected(Muscle& m) {
    m.multipliers.muscleDamper = 1.0f;
    m.multipliers.mappingWeight = 1.0f;
    m.multipliers.muscleWeight = 1.0f;
    m.multipliers.maxForce = 1.0f;
    m.multipliers.pinWeight = 0.0f;
}

Routine CustomBehaviourFall::Activation() {
    _timer = 0.0f;
    _endTriggered = false;
    Log::Debug("SetFall");
    // _fall stays null when OnInitiate found no animation; the body then still goes limp, only
    // without the fall state.
    if (characterAnimation && _fall) characterAnimation->BodyStateMachine().SetState<Fall>();
    Puppet* p = GetPuppet();
    if (!p) co_return;
    // Limp at once, carrying on the motion the animation had.
    for (Muscle& m : p->Muscles()) {
        m.multipliers.pinWeight = 0.0f;
        if (Rigidbody* body = m.body.Get(); body && !body->IsKinematic()) {
            body->SetVelocity(m.mappedVelocity);
            body->SetAngularVelocity(m.mappedAngularVelocity);
        }
    }
    // The fade lasts one second of clock time. With blendMappingSpeed 2, mapping that starts at 0
    // is full after half a second.
    for (float fader = 0.0f; fader < 1.0f;) {
        const float dt = GetClock().DeltaTime();
        fader += dt;
        // Fetched again after each wait, since the puppet may have gone while the routine was
        // suspended.
        p = GetPuppet();
        if (!p) co_return;
        for (Muscle& m : p->Muscles()) {
            m.multipliers.pinWeight = std::max(0.0f, m.multipliers.pinWeight - dt);
            m.multipliers.mappingWeight = std::min(1.0f, m.multipliers.mappingWeight + dt * blendMappingSpeed);
        }
        co_await NextFrame();
    }
}

void CustomBehaviourFall::OnPuppetFixedUpdate(float dt) {
    Puppet* p = GetPuppet();
    if (!p || p->MuscleCount() == 0) return;
    if (raycastLayers.IsEmpty() && !_warnedNoLayers) {
        _warnedNoLayers = true;
        Log::Warning("{}: the fall behaviour has no layers to cast against (raycastLayers is empty)", Name());
    }
    const Rigidbody* hips = p->Muscles()[0].body.Get();
    const Transform* root = p->TargetRoot();
    if (!hips || !root) return;
    const glm::vec3 up = root->Up();

    // Infinity stands for no ground within 100 m or no layers to cast against, and keeps the blend
    // heading for falling.
    float groundHeight = std::numeric_limits<float>::infinity();
    RaycastHit hit;
    if (!raycastLayers.IsEmpty() &&
        Physics(GetWorld()).Raycast(hips->Position(), -up, hit, 100.0f, raycastLayers, QueryTriggerInteraction::Ignore))
        groundHeight = hit.distance;

    // With the defaults, hips 3 m up and sinking at 5 m/s give target 0 (writhing), but rising at
    // 2 m/s they give 1. At blendSpeed 3 and a 0.02 s step the blend moves 0.06 per step, so a
    // full change takes 17 steps.
    float target = 1.0f;
    if (groundHeight <= writheHeight) target = glm::dot(hips->Velocity(), up) > writheYVelocity ? 1.0f : 0.0f;
    _fallBlend = Math::MoveTowards(_fallBlend, target, blendSpeed * dt);

    _timer += dt;
    if (!_endTriggered && canEnd && _timer >= minTime && !p->IsSwitchingState() &&
        glm::length(hips->Velocity()) < maxEndVelocity) {
        // Set before firing, so that a handler that reactivates this behaviour can clear the flag
        // without having it overwritten afterwards.
        _endTriggered = true;
        onEnd.Fire(p);
    }
}

void CustomBehaviourFall::OnPuppetLateUpdate(float /*dt*/) {
    Puppet* p = GetPuppet();
    if (!p || p->MuscleCount() == 0 || p->IsSwitchingState()) return;
    const Muscle& hips = p->Muscles()[0];
    const Rigidbody* body = hips.body.Get();
    const Transform* bone = hips.target.Get();
    Transform* root = p->TargetRoot();
    // The root stays put until the fade has brought the hips' mapping to full.
    if (!body || !bone || !root || body->IsKinematic() || hips.multipliers.mappingWeight < 1.0f) return;
    // Keep the animated model on the ragdoll: over the hips and on the ground below them.
    const glm::vec3 offset = Math::ProjectOnPlane(body->Position() - bone->Position(), root->Up());
    root->SetPosition(root->Position() + offset);
    GroundTarget(raycastLayers);
}
