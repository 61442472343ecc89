/*
 * Connects a component to the services of its World. Enabling, routines and delayed calls are
 * passed on to the World or its routine scheduler, while type names, execution order and calls by
 * name come from the reflection type, which may be null. Apart from SetEnabled and the type
 * queries, most calls need the component to be attached to an object.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace Engine {

Component::~Component() {
    // Loader failures delete objects that never ran a hook; make sure nothing points here.
    if (_gameObject && (_routineCount > 0 || _invokeCount > 0)) {
        World& w = _gameObject->GetWorld();
        if (_routineCount > 0) w.Routines().StopAll(*this);
        if (_invokeCount > 0) w.CancelCalls(this, {}, true);
    }
}

Transform* Component::GetTransform() const { return _gameObject->GetTransform(); }
const std::string& Component::Name() const { return _gameObject->Name(); }

std::string_view Component::TypeName() const { return _type ? std::string_view(_type->name) : "Component"; }

int Component::ExecutionOrder() const { return _type ? _type->executionOrder : 0; }

// Without an object there is no World to tell, so only the flag changes.
void Component::SetEnabled(bool value) {
    if (_gameObject) _gameObject->GetWorld().SetComponentEnabled(this, value);
    else _enabled = value;
}

// On refusal the routine is dropped and the returned handle has id 0, which tests false.
RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_gameObject->ActiveInHierarchy() || _destroyed) {
        Log::Warning("Routine couldn't be started because the game object '{}' is inactive", _gameObject->Name());
        return {};
    }
    return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { GetWorld().Routines().Stop(handle); }

void Component::StopAllRoutines() {
    if (_routineCount > 0) GetWorld().Routines().StopAll(*this);
}

void Component::Invoke(DelayedCall call, float delay) { GetWorld().ScheduleCall(this, std::move(call), {}, delay); }

void Component::Invoke(std::string_view method, float delay) {
    // The name is copied because the call runs after the caller's view may be gone.
    GetWorld().ScheduleCall(this, {}, std::string(method), delay);
}

void Component::CancelInvoke() { GetWorld().CancelCalls(this, {}, true); }
void Component::CancelInvoke(std::string_view method) { GetWorld().CancelCalls(this, method, false); }
bool Component::IsInvoking() const { return _invokeCount > 0; }

// Returns false both when the method is missing, which is silent, and when the call itself fails,
// which is logged.
bool Component::CallMethod(std::string_view method, std::span<const Value> args) {
    if (!_type) return false;
    const MethodInfo* m = _type->FindMethod(method);
    if (!m) return false;
    std::string error;
    if (!m->invoke(this, args, error)) {
        Log::Error("{}.{} on {}: {}", _type->name, method, Name(), error);
        return false;
    }
    return true;
}

}  // namespace Engine
