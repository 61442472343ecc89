/*
 * Keeps the list of a World's puppets and drives them from steps it adds to the player loop. The
 * steps call InitiatePending, FixTargets, Fixed and Write, and each of these walks the list
 * through ForEach, which lets hooks add or remove puppets on the way. The list holds plain
 * pointers, so a puppet has to be removed before it dies. The separate map from body to owner
 * holds Refs, which FindOwner checks before it answers.
 */
#include "engine/puppet/PuppetSystem.h"

#include <algorithm>

#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/Puppet.h"

namespace Engine {

// After physics (20), so the fixed step can sit before PhysicsSync, and after the camera (42),
// so the write follows the camera brain.
SANDBOX_SUBSYSTEM(PuppetSystem, 410);

PuppetSystem::PuppetSystem(World& world) : _world(world) {}

void PuppetSystem::AddLoopSteps(PlayerLoopSystem& loop) {
    loop.InsertStepBefore(LoopPhase::FixedUpdate, {std::string(FixedInitiateStep), [this] { InitiatePending(); }},
                          LoopStep::FixedStarts);
    // The insert returns false when the loop has no physics sync step, and the step then goes
    // after the fixed routines. It is passed by copy first so that it is still whole for the
    // second try.
    PlayerLoopStep fixed{std::string(FixedStep), [this] { Fixed(_world.GetClock().fixedDeltaTime); }};
    if (!loop.InsertStepBefore(LoopPhase::FixedUpdate, fixed, PhysicsStepName::Sync))
        loop.InsertStep(LoopPhase::FixedUpdate, std::move(fixed), LoopStep::FixedRoutines);
    // Rendering interpolation first, so the bones are restored after the bodies were placed.
    PlayerLoopStep fix{std::string(FixTargetsStep), [this] { FixTargets(); }};
    if (!loop.InsertStep(LoopPhase::Update, fix, PhysicsStepName::Interpolate))
        loop.InsertStepBefore(LoopPhase::Update, std::move(fix), LoopStep::Starts);
    loop.InsertStepBefore(LoopPhase::Update, {std::string(InitiateStep), [this] { InitiatePending(); }},
                          LoopStep::Starts);
    PlayerLoopStep write{std::string(WriteStep), [this] { Write(_world.GetClock().deltaTime); }};
    // Two tries again: without a camera brain the write follows the core's late update.
    if (!loop.InsertStep(LoopPhase::LateUpdate, write, "CameraBrainUpdate"))
        loop.InsertStep(LoopPhase::LateUpdate, std::move(write), LoopStep::LateUpdate);
}

void PuppetSystem::Add(Puppet* puppet) {
    if (std::find(_puppets.begin(), _puppets.end(), puppet) == _puppets.end()) _puppets.push_back(puppet);
}

void PuppetSystem::Remove(Puppet* puppet) {
    auto it = std::find(_puppets.begin(), _puppets.end(), puppet);
    if (it == _puppets.end()) return;
    // Erasing during a walk would shift later puppets down and the index would skip one, so the
    // slot is only emptied.
    if (_iterating) {
        *it = nullptr;
        _holes = true;
    } else {
        _puppets.erase(it);
    }
}

int PuppetSystem::PuppetCount() const {
    return static_cast<int>(std::count_if(_puppets.begin(), _puppets.end(), [](Puppet* p) { return p != nullptr; }));
}

void PuppetSystem::AddBody(const Rigidbody* body, Puppet* puppet) {
    if (body) _owners[body] = Owner{Ref<Rigidbody>(const_cast<Rigidbody*>(body)), Ref<Puppet>(puppet)};
}

void PuppetSystem::RemoveBodies(const Puppet* puppet) {
    // Entries whose puppet no longer exists go too, so dead owners do not pile up in the map.
    std::erase_if(_owners, [puppet](const auto& e) {
        const Puppet* owner = e.second.puppet.Get();
        return owner == puppet || owner == nullptr;
    });
}

Puppet* PuppetSystem::FindOwner(const Rigidbody* body) const {
    auto it = _owners.find(body);
    // The key is only an address: it counts while that body is still the one registered.
    if (it == _owners.end() || it->second.body.Get() != body) return nullptr;
    return it->second.puppet.Get();
}

template <class F>
void PuppetSystem::ForEach(F f) {
    // Hooks may add, disable or destroy puppets: walk by index, leave holes, compact after.
    const bool outer = !_iterating;
    _iterating = true;
    // The size is read again on each pass, so a puppet added by a hook is visited in the same
    // walk.
    for (size_t i = 0; i < _puppets.size(); ++i)
        if (Puppet* p = _puppets[i]) f(*p);
    // A walk started inside another leaves the compaction to the outer one, whose index still
    // counts the holes.
    if (outer) {
        _iterating = false;
        if (_holes) {
            std::erase(_puppets, nullptr);
            _holes = false;
        }
    }
}

void PuppetSystem::InitiatePending() {
    ForEach([](Puppet& p) {
        if (p.WantsInitiate()) p.TryInitiate(true);
    });
}

void PuppetSystem::FixTargets() {
    ForEach([](Puppet& p) { p.RestoreTargets(); });
}

void PuppetSystem::Fixed(float dt) {
    ForEach([dt](Puppet& p) { p.FixedStep(dt); });
}

void PuppetSystem::Write(float dt) {
    ForEach([dt](Puppet& p) { p.LateStep(dt); });
}

}  // namespace Engine
