#include "game/Bots/BotRagdoll.h"

#include <string>

#include "engine/anim/Humanoid.h"
#include "engine/core/SettingCheck.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/PuppetBuilder.h"
#include "game/Bots/BotRagdollPart.h"
#include "game/Bots/RagdollBudget.h"

namespace Bots {

SANDBOX_DESCRIBE(BotRagdoll) {
    t.Field("_buildFromRig", &BotRagdoll::_buildFromRig)
        .Field("_totalMass", &BotRagdoll::_totalMass)
        .Method("StartRagdoll", &BotRagdoll::StartRagdoll)
        .Method("DisableRagdoll", &BotRagdoll::DisableRagdoll);
}

void BotRagdoll::OnCreate() {
    // Bones below the bot are switched on after the bot's own components, and bodies on a bone
    // that is still off would build their joints in whatever pose the bones have when it comes
    // on. A ragdoll that builds its parts then waits for its first frame.
    if (_buildFromRig && !BonesActive()) return;
    Initialize();
}

void BotRagdoll::OnStart() {
    if (!_initialized) Initialize();
}

void BotRagdoll::OnEnable() { RagdollBudget::Of(GetWorld()).AddRagdoll(*this); }

void BotRagdoll::OnDisable() { RagdollBudget::Of(GetWorld()).RemoveRagdoll(*this); }

bool BotRagdoll::IsAsleep() const {
    if (!_active || !_rest.AtRest()) return false;
    for (const auto& part : _ragdollParts)
        if (const Engine::Rigidbody* rb = part ? part->Body() : nullptr;
            rb && rb->IsActiveAndEnabled() && !rb->IsSleeping())
            return false;
    return true;
}

bool BotRagdoll::BonesActive() const {
    const Engine::Humanoid* humanoid = FindHumanoid();
    const Engine::Transform* hips = humanoid ? humanoid->Bone(Engine::HumanBone::Hips) : nullptr;
    return !humanoid || (hips && hips->GetGameObject()->ActiveInHierarchy());
}

Engine::Humanoid* BotRagdoll::FindHumanoid() const {
    Engine::Humanoid* humanoid = GetComponent<Engine::Humanoid>();
    return humanoid ? humanoid : GetComponentInChildren<Engine::Humanoid>(true);
}

void BotRagdoll::Initialize() {
    _initialized = true;
    if (_buildFromRig) BuildFromRig();
    _ragdollParts.clear();
    for (BotRagdollPart* part : GetComponentsInChildren<BotRagdollPart>(true)) _ragdollParts.emplace_back(part);
    for (const auto& ref : _ragdollParts) {
        BotRagdollPart* part = ref.Get();
        part->SetRagdoll(this);
        part->Deactivate();
        _partSubscriptions.push_back(part->OnGrabbed.Add([this](bool grabbed) { OnGrabbed.Invoke(grabbed); }));
    }
    // Knocked down before its parts were made (in the bot's first frame): they fall at once.
    if (_active)
        for (const auto& part : _ragdollParts) part->Activate();
    OnInitialized.Invoke();
}

void BotRagdoll::BuildFromRig() {
    const std::string where = Engine::SettingWhere(*this);
    Engine::Humanoid* humanoid = FindHumanoid();
    if (!humanoid) {
        Engine::Log::Warning("{}: field _buildFromRig: there is no Humanoid on the bot to build the ragdoll on", where);
        return;
    }
    // The Humanoid may come later in the template than the ragdoll.
    humanoid->EnsureBuilt();
    Engine::CheckSetting(where, "_totalMass", _totalMass, 70.0f, 1.0f, 1000.0f);
    Engine::PuppetBuildOptions options;
    options.totalMass = _totalMass;
    options.layer = Engine::LayerMask::NameToLayer("BotRagdoll");
    // Interpolated bodies nested in bodies would each be shown at its own blend while the
    // parent carries it; a downed bot is drawn at the physics steps instead.
    options.interpolate = false;
    options.continuousCollision = false;
    // Some damping so the limbs settle instead of swinging on their joints.
    options.drag = 0.1f;
    options.angularDrag = 0.8f;
    std::vector<Engine::Rigidbody*> bodies;
    std::string error;
    if (!Engine::PuppetBuilder::BuildOnBones(*humanoid, options, bodies, error)) {
        Engine::Log::Warning("{}: field _buildFromRig: {}; the bot has no ragdoll", where, error);
        return;
    }
    for (Engine::Rigidbody* body : bodies) body->GetGameObject()->AddComponent<BotRagdollPart>();
}

void BotRagdoll::StartRagdoll() {
    _active = true;
    _rest.Reset();
    for (const auto& part : _ragdollParts)
        if (part) part->Activate();
}

void BotRagdoll::DisableRagdoll() {
    _active = false;
    _rest.Reset();
    for (const auto& part : _ragdollParts)
        if (part) part->Deactivate();
}

void BotRagdoll::OnFixedUpdate() {
    if (_active) UpdateRest(GetClock().FixedDeltaTime());
}

// Joint error correction keeps nudging single light limbs above the engine's own sleep
// thresholds, so a ragdoll would never sleep by itself. The body as a whole lies still: the
// averages decide, and every body is put to sleep at once. A hit wakes them (forces and contacts
// do) and the ragdoll is watched again from the start: a touch too light to lift the averages (a
// prop rolling against a corpse) wakes the bodies all the same, and they must sleep again. While
// it sleeps, a body woken is all there is to look for.
void BotRagdoll::UpdateRest(float dt) {
    if (_rest.AtRest()) {
        for (const auto& part : _ragdollParts)
            if (const Engine::Rigidbody* rb = part ? part->Body() : nullptr;
                rb && rb->IsActiveAndEnabled() && !rb->IsSleeping()) {
                _rest.Reset();
                break;
            }
        if (_rest.AtRest()) return;
    }
    for (const auto& part : _ragdollParts)
        if (const Engine::Rigidbody* rb = part ? part->Body() : nullptr; rb && rb->IsActiveAndEnabled()) _rest.Add(*rb);
    if (!_rest.End(dt, RestSpeed, RestSpin, RestTime)) return;
    for (const auto& part : _ragdollParts)
        if (Engine::Rigidbody* rb = part ? part->Body() : nullptr) rb->Sleep();
}

void BotRagdoll::OnDestroy() {
    for (size_t i = 0; i < _ragdollParts.size() && i < _partSubscriptions.size(); ++i)
        if (BotRagdollPart* part = _ragdollParts[i].Get()) part->OnGrabbed.Remove(_partSubscriptions[i]);
    _partSubscriptions.clear();
}

}  // namespace Bots
