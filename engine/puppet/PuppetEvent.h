#pragma once
// A reaction set in content for a puppet moment (losing balance, getting up, a fall ending):
// optionally switch the puppet to another of its behaviours, then call the listed methods.
// JSON: a list of calls, or an object with either part:
//   [{"target": {"ref": "Model"}, "component": "CustomCharacterAnimation", "method": "SetGetUp", "args": [true]}]
//   {"switchToBehaviour": "CustomBehaviourFall", "calls": [ ... ]}
// switchToBehaviour names the behaviour's component type.
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/SceneEventList.h"

namespace Engine {

class Puppet;

class PuppetEvent {
public:
    std::string switchToBehaviour;
    SceneEventList calls;

    bool IsEmpty() const { return switchToBehaviour.empty() && calls.empty(); }
    // The switch first (a behaviour of that type on `puppet`), then the calls in order.
    void Fire(Puppet* puppet) const;
};

template <>
struct FieldTraits<PuppetEvent> {
    static void Read(const Json& j, PuppetEvent& v, LoadContext& ctx);
    static void Copy(const PuppetEvent& s, PuppetEvent& d, CopyContext& ctx);
    static Json Write(const PuppetEvent& v);
};

}  // namespace Engine
