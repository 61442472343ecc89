/*
 * Runs the player's death and respawn. Death marks the puppet dead and starts one routine, which
 * dissolves the body, hides the weapons, freezes the physics, moves the body to a random spawn
 * point and then restores health, physics and look. The waits add up to 5.5 s, and _respawn holds
 * the routine for that time.
 */
#include "game/player/PlayerDeath.h"

#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/rewards/AdsInit.h"
#include "game/rewards/AnalyticsSender.h"

using namespace Engine;

SANDBOX_REGISTER(PlayerDeath) {
    t.Field("_health", &PlayerDeath::_health)
        .Field("_puppet", &PlayerDeath::_puppet)
        .Field("_spawnPoints", &PlayerDeath::_spawnPoints)
        .Field("_renderer", &PlayerDeath::_renderer)
        .Field("_defaultMaterial", &PlayerDeath::_defaultMaterial)
        .Field("_dissolveMaterial", &PlayerDeath::_dissolveMaterial)
        .Field("_weaponHolder", &PlayerDeath::_weaponHolder);
}

void PlayerDeath::OnEnable() {
    if (_health) _health->OnDeath.Add(this, &PlayerDeath::Death);
}

void PlayerDeath::OnDisable() {
    if (_health) _health->OnDeath.Remove(this, &PlayerDeath::Death);
    _respawn = {};  // deactivation stopped the routine
}

void PlayerDeath::Death() {
    Log::Debug("Player death");
    AnalyticsSender::SendEvent(GetWorld(), "Death");
    if (_puppet) _puppet->SetState(PuppetState::Dead);
    // The handle is set while a respawn is under way, so another death cannot start a second one.
    if (!_respawn) _respawn = StartRoutine(Respawn());
}

Routine PlayerDeath::Respawn() {
    // Held as Refs: weapons change and get destroyed while the routine waits.
    std::vector<Ref<Renderer>> weaponRenderers;
    if (_weaponHolder)
        for (Renderer* r : _weaponHolder->GetComponentsInChildren<Renderer>(true)) weaponRenderers.emplace_back(r);
    co_await Wait(2.0f);

    // Every slot of the body shows the dissolving look; the slots come back afterwards.
    std::vector<std::shared_ptr<Material>> original;
    // The fade changes this copy, not the shared material.
    std::shared_ptr<Material> dissolve = _dissolveMaterial ? _dissolveMaterial->Clone() : nullptr;
    if (_renderer && dissolve) {
        original = _renderer->SharedMaterials();
        // All slots share the one clone, so a single tween fades the whole body. A renderer
        // without materials still gets one slot.
        _renderer->SetSharedMaterials(
            std::vector<std::shared_ptr<Material>>(std::max<size_t>(1, original.size()), dissolve));
        GetWorld().Get<Tweens>()->MaterialFloat(this, dissolve, "_Dissolve", 1.0f, 1.0f).SetEase(Ease::OutSine);
    }
    co_await Wait(1.0f);

    for (const Ref<Renderer>& r : weaponRenderers)
        if (r) r->SetEnabled(false);
    if (_puppet) {
        // Puppet and body are taken out of the simulation before the move, so physics does not
        // pull against the new placement.
        _puppet->SetKinematic(true);
        _puppet->SetPuppetEnabled(false);
    }
    Rigidbody* body = _health ? _health->GetComponent<Rigidbody>() : nullptr;
    if (body) {
        body->SetVelocity(glm::vec3(0));
        body->SetIsKinematic(true);
    }
    co_await Wait(0.5f);

    // The interstitial comes while the body is hidden and frozen, before it moves.
    if (AdsInit* ads = AdsInit::Instance(GetWorld())) ads->ShowInterstitial();
    // Unset entries are dropped first, so the draw is only among real points.
    std::vector<Transform*> points;
    for (auto& p : _spawnPoints)
        if (p) points.push_back(p.Get());
    if (!points.empty() && body) {
        Transform* spawn = points[static_cast<size_t>(GetRandom().Range(0, static_cast<int>(points.size())))];
        body->SetPosition(spawn->Position());
        body->SetRotation(spawn->Rotation());
    } else if (points.empty()) {
        Log::Error("PlayerDeath: no spawn point is set; the player stays where it fell");
    }
    co_await Wait(0.5f);

    for (const Ref<Renderer>& r : weaponRenderers)
        if (r) r->SetEnabled(true);
    if (_health) {
        // The reset also clears the dead mark, without which the next death would raise no event.
        // The 10 s of protection outlast the rest of this routine, so ApplyDamage cannot cause a
        // death while _respawn is still held.
        _health->ResetHP();
        _health->SetInvul(10.0f);
    }
    if (body) body->SetIsKinematic(false);
    if (_puppet) {
        _puppet->SetPuppetEnabled(true);
        _puppet->SetKinematic(false);
        _puppet->SetState(PuppetState::Alive);
    }
    if (_renderer && dissolve)
        GetWorld().Get<Tweens>()->MaterialFloat(this, dissolve, "_Dissolve", 0.0f, 1.5f).SetEase(Ease::InSine);
    // As long as the fade back, so the materials are swapped once the dissolve has returned to
    // zero.
    co_await Wait(1.5f);

    // The saved list is empty when no dissolve took place or the renderer had no materials; the
    // default material then steps in, if set.
    if (_renderer && !original.empty()) _renderer->SetSharedMaterials(original);
    else if (_renderer && _defaultMaterial) _renderer->SetSharedMaterials({_defaultMaterial});
    // Lets the next death start a new respawn.
    _respawn = {};
}
