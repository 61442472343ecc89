/*
 * Ties a behaviour to one puppet and leaves to that puppet the record of which behaviour is
 * active. A reference set beforehand wins over the search for the nearest puppet, and without a
 * puppet the calls do nothing or give null or false. GroundTarget moves the animated model's root,
 * not the ragdoll's bodies.
 */
#include "engine/puppet/PuppetBehaviour.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/Puppet.h"

namespace Engine {

SANDBOX_REGISTER(PuppetBehaviour) {
    t.Field("_puppet", &PuppetBehaviour::_puppet).Method("Activate", &PuppetBehaviour::Activate);
}

void PuppetBehaviour::OnCreate() {
    if (!_puppet) _puppet = Puppet::NearestTo(*GetTransform());
    if (Puppet* p = _puppet.Get()) p->AddBehaviour(*this);
}

Puppet* PuppetBehaviour::GetPuppet() const { return _puppet.Get(); }

bool PuppetBehaviour::IsActive() const {
    const Puppet* p = _puppet.Get();
    return p && p->ActiveBehaviour() == this;
}

void PuppetBehaviour::Activate() {
    // Searches again, because the call may come before OnCreate or after a search that found
    // nothing.
    if (!_puppet) _puppet = Puppet::NearestTo(*GetTransform());
    if (Puppet* p = _puppet.Get()) p->ActivateBehaviour(*this);
}

bool PuppetBehaviour::GroundTarget(LayerMask groundLayers, float maxDistance) {
    Puppet* p = _puppet.Get();
    Transform* root = p ? p->TargetRoot() : nullptr;
    // The negated comparison refuses a NaN distance along with zero and negative ones.
    if (!root || groundLayers.IsEmpty() || !(maxDistance > 0.0f)) return false;
    const glm::vec3 down = -root->Up();
    const glm::vec3 origin = root->Position() - down;
    std::array<RaycastHit, 16> hits;
    // The ray starts one unit above the root, so a maxDistance of 4 needs a ray 5 long.
    const int n =
        Physics(GetWorld())
            .RaycastNonAlloc(origin, down, hits, maxDistance + 1.0f, groundLayers, QueryTriggerInteraction::Ignore);
    // Unsorted, and the ragdoll itself may lie under the model: the nearest hit that is not ours.
    const RaycastHit* best = nullptr;
    for (int i = 0; i < n; ++i) {
        const RaycastHit& h = hits[static_cast<size_t>(i)];
        if (h.rigidbody && Puppet::FromBody(h.rigidbody) == p) continue;
        if (!best || h.distance < best->distance) best = &h;
    }
    if (!best) return false;
    root->SetPosition(best->point);
    return true;
}

}  // namespace Engine
