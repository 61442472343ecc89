/*
 * Fires puppet events and reads, copies and writes them as content. Firing first switches the
 * puppet to the named behaviour, if there is a name, and then runs the calls. In JSON an event may
 * be null, a bare list of calls or an object; writing gives the object form, which reading accepts
 * again.
 */
#include "engine/puppet/PuppetEvent.h"

#include "engine/core/Log.h"
#include "engine/puppet/Puppet.h"
#include "engine/puppet/PuppetBehaviour.h"

namespace Engine {

void PuppetEvent::Fire(Puppet* puppet) const {
    if (!switchToBehaviour.empty()) {
        PuppetBehaviour* target = nullptr;
        if (puppet)
            for (const Ref<PuppetBehaviour>& b : puppet->Behaviours())
                if (b && b->TypeName() == switchToBehaviour) {
                    // With several behaviours of the same type, the first in the puppet's list is
                    // taken.
                    target = b.Get();
                    break;
                }
        if (target) target->Activate();
        else
            Log::Error("puppet event: {} has no behaviour {} to switch to",
                       puppet ? puppet->GetTransform()->Path() : std::string("(no puppet)"), switchToBehaviour);
    }
    // The calls run even when the switch found no behaviour or there is no puppet.
    calls.Invoke();
}

void FieldTraits<PuppetEvent>::Read(const Json& j, PuppetEvent& v, LoadContext& ctx) {
    // Starts from an empty event, so null or a key left out clears the earlier value.
    v = PuppetEvent{};
    if (j.is_null()) return;
    if (j.is_array()) {
        FieldTraits<SceneEventList>::Read(j, v.calls, ctx);
        return;
    }
    if (!j.is_object()) ThrowExpects("a list of calls or {\"switchToBehaviour\": ..., \"calls\": [...]}", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "switchToBehaviour") {
            if (!it.value().is_string()) ThrowExpects("a behaviour type name for switchToBehaviour", it.value());
            v.switchToBehaviour = it.value().get<std::string>();
        } else if (it.key() == "calls") {
            FieldTraits<SceneEventList>::Read(it.value(), v.calls, ctx);
        } else {
            // An unknown key stops the load, so a misspelt one does not pass silently.
            throw LoadError("a puppet event has no key \"" + it.key() + "\" (use switchToBehaviour and calls)");
        }
    }
}

void FieldTraits<PuppetEvent>::Copy(const PuppetEvent& s, PuppetEvent& d, CopyContext& ctx) {
    d.switchToBehaviour = s.switchToBehaviour;
    FieldTraits<SceneEventList>::Copy(s.calls, d.calls, ctx);
}

Json FieldTraits<PuppetEvent>::Write(const PuppetEvent& v) {
    Json j = Json::object();
    if (!v.switchToBehaviour.empty()) j["switchToBehaviour"] = v.switchToBehaviour;
    j["calls"] = FieldTraits<SceneEventList>::Write(v.calls);
    return j;
}

}  // namespace Engine
