/*
 * Switches an animator on and off by the nearness of bodies on one layer. StartUp plays it for a
 * short random time and then measures once with a sphere query, which finds bodies already inside;
 * from then on the enter and exit callbacks decide. All of them take the layer from
 * ActivatorLayer.
 */
#include "game/triggers/TriggerAnimatorOnOff.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace Triggers {

SANDBOX_DESCRIBE(TriggerAnimatorOnOff) { t.Field("_animator", &TriggerAnimatorOnOff::_animator); }

int TriggerAnimatorOnOff::ActivatorLayer() {
    // Looked up once; a negative result falls back to layer 7.
    static const int Layer = [] {
        const int named = Engine::Layers::NameToLayer("Activator");
        return named >= 0 ? named : 7;
    }();
    return Layer;
}

bool TriggerAnimatorOnOff::IsAnimating() const { return _animator && _animator->Enabled(); }

void TriggerAnimatorOnOff::SetAnimating(bool on) {
    if (_animator) _animator->SetEnabled(on);
}

void TriggerAnimatorOnOff::OnStart() {
    if (!_animator) {
        Engine::Log::Warning("TriggerAnimatorOnOff {}: _animator is unset; nothing to wake", Name());
        return;
    }
    if (!GetComponent<Engine::SphereCollider>())
        Engine::Log::Warning("TriggerAnimatorOnOff {}: no SphereCollider on its object; it sleeps after the start",
                             Name());
    StartRoutine(StartUp());
}

Engine::Routine TriggerAnimatorOnOff::StartUp() {
    SetAnimating(true);
    // The previous setting is remembered and put back after the wait, so the forced animation does
    // not outlast the start.
    const bool wasAlways = _animator->AlwaysAnimate();
    _animator->SetAlwaysAnimate(true);
    // A random value of 0.5 gives 1750 milliseconds; the spread means that several of these
    // started together need not stop in the same frame.
    const int ms = 1500 + static_cast<int>(std::trunc(GetRandom().Value() * 500.0f));
    co_await Engine::WaitRealtime(static_cast<float>(ms) / 1000.0f);
    // The animator may have been destroyed during the wait.
    if (!_animator) co_return;
    _animator->SetAlwaysAnimate(wasAlways);
    bool near = false;
    if (auto* sphere = GetComponent<Engine::SphereCollider>()) {
        // Brings the radius into world units by the largest axis scale, made positive for mirrored
        // objects: radius 2 under scale (1, -3, 2) gives 6.
        const glm::vec3 scale = glm::abs(GetTransform()->LossyScale());
        const float radius = sphere->Radius() * std::max({scale.x, scale.y, scale.z});
        near = Engine::Physics(GetWorld())
                   .CheckSphere(GetTransform()->Position(), radius, Engine::LayerMask::Of(ActivatorLayer()),
                                Engine::QueryTriggerInteraction::Ignore);
    }
    if (!near) SetAnimating(false);
    Engine::Log::Debug("{} {} after its start", Name(), near ? "stays awake" : "sleeps");
}

void TriggerAnimatorOnOff::OnTriggerEnter(Engine::Collider& other) {
    if (other.GetGameObject()->Layer() == ActivatorLayer()) SetAnimating(true);
}

void TriggerAnimatorOnOff::OnTriggerExit(Engine::Collider& other) {
    if (other.GetGameObject()->Layer() == ActivatorLayer()) SetAnimating(false);
}

}  // namespace Triggers
