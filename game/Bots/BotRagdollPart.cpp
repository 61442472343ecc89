/*
 * Switches one ragdoll body between frozen and physical. FindBodyAndShapes collects the body, its
 * main shape and the rider shapes once, and both Activate and Deactivate call it first, so they
 * work whether or not OnCreate has run. The two then set the same things in opposite ways:
 * kinematic, gravity and the shapes' enabled state. Missing or destroyed pieces are skipped.
 */
#include "game/Bots/BotRagdollPart.h"

#include "engine/core/SettingCheck.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Bots/BotRagdoll.h"

namespace Bots {

SANDBOX_DESCRIBE(BotRagdollPart) {
    t.Field("_body", &BotRagdollPart::_body)
        .Field("_shape", &BotRagdollPart::_shape)
        .Method("Activate", &BotRagdollPart::Activate)
        .Method("Deactivate", &BotRagdollPart::Deactivate);
}

BotRagdoll* BotRagdollPart::Ragdoll() const { return _botRagdoll.Get(); }
Engine::Rigidbody* BotRagdollPart::Body() const { return _body.Get(); }
Engine::Collider* BotRagdollPart::Shape() const { return _shape.Get(); }

void BotRagdollPart::SetRagdoll(BotRagdoll* ragdoll) { _botRagdoll = ragdoll; }

void BotRagdollPart::OnCreate() { FindBodyAndShapes(); }

// The ragdoll may freeze its parts before their own creation has run, so either finds them.
void BotRagdollPart::FindBodyAndShapes() {
    // The flag is set before the search, so the search and its warning happen once even when
    // nothing is found. A collider added below the part later is not picked up.
    if (_found) return;
    _found = true;
    if (!_body) _body = GetComponent<Engine::Rigidbody>();
    if (!_shape) _shape = GetComponent<Engine::Collider>();
    if (!_body) Engine::Log::Warning("{}: field _body: the ragdoll part has no body", Engine::SettingWhere(*this));
    // A collider below the part belongs to its body unless a nearer body claims it.
    for (Engine::Collider* c : GetComponentsInChildren<Engine::Collider>(true))
        if (c != _shape.Get() && _body && c->GetComponentInParent<Engine::Rigidbody>(true) == _body.Get())
            _riderShapes.emplace_back(c);
}

void BotRagdollPart::Deactivate() {
    FindBodyAndShapes();
    _physical = false;
    if (Engine::Rigidbody* body = _body.Get()) {
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
    if (Engine::Collider* shape = _shape.Get()) shape->SetEnabled(false);
    for (const auto& c : _riderShapes)
        if (c) c->SetEnabled(false);
}

void BotRagdollPart::Activate() {
    FindBodyAndShapes();
    _physical = true;
    if (Engine::Collider* shape = _shape.Get()) shape->SetEnabled(true);
    for (const auto& c : _riderShapes)
        if (c) c->SetEnabled(true);
    if (Engine::Rigidbody* body = _body.Get()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        // A body put to sleep earlier could stay still after turning dynamic, so it is woken once
        // its shapes and gravity are on.
        body->WakeUp();
    }
}

void BotRagdollPart::Grab(bool flag) { OnGrabbed.Invoke(flag); }

}  // namespace Bots
