/*
 * Describes SceneEvent's fields for reflection and carries out a configured list of calls. Each
 * call is resolved afresh on every Invoke, from target to component name to method name, and one
 * that cannot be resolved is logged and skipped while the rest still run.
 */
#include "engine/core/SceneEventList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

SANDBOX_DESCRIBE(SceneEvent) {
    t.Field("target", &SceneEvent::target)
        .Field("component", &SceneEvent::component)
        .Field("method", &SceneEvent::method)
        .Field("args", &SceneEvent::args);
}

void SceneEventList::Invoke() const {
    // Copy-free walk by index: a call may change the list's owner, never the list itself.
    for (size_t i = 0; i < calls.size(); ++i) {
        const SceneEvent& e = calls[i];
        GameObject* go = e.target.Get();
        if (!go) {
            Log::Warning("scene event {}.{}: its target is gone", e.component, e.method);
            continue;
        }
        if (e.component == "GameObject") {
            bool b = false;
            // Needs exactly one argument that converts to bool, such as [true]; anything else ends
            // in the error below.
            if (e.method == "SetActive" && e.args.size() == 1 && ValueAs(e.args[0], b)) go->SetActive(b);
            else
                Log::Error("scene event on {}: GameObject has no method {} taking these arguments", go->Name(),
                           e.method);
            continue;
        }
        Component* c = go->GetComponent(e.component);
        if (!c) {
            Log::Error("scene event on {}: no component {}", go->Name(), e.component);
            continue;
        }
        // A failed call is reported here only if the type is unknown or lacks the method.
        if (!c->CallMethod(e.method, e.args))
            if (!c->GetType() || !c->GetType()->FindMethod(e.method))
                Log::Error("scene event on {}: {} has no method {}", go->Name(), e.component, e.method);
    }
}

}  // namespace Engine
