#pragma once
// A list of calls configured in content: [{"target": {"ref": "Door"}, "component": "Gate",
// "method": "Open", "args": [2.5]}, ...], invoked in order through the method registry.
// "component": "GameObject" reaches the object itself (SetActive).
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace Engine {

class GameObject;

struct SceneEvent {
    SANDBOX_REFLECT(SceneEvent);

public:
    Ref<GameObject> target;
    std::string component;
    std::string method;
    std::vector<Value> args;
};

class SceneEventList {
public:
    std::vector<SceneEvent> calls;

    void Invoke() const;
    bool empty() const { return calls.empty(); }
};

template <>
struct FieldTraits<SceneEventList> {
    static void Read(const Json& j, SceneEventList& v, LoadContext& ctx) {
        FieldTraits<std::vector<SceneEvent>>::Read(j, v.calls, ctx);
    }
    static void Copy(const SceneEventList& s, SceneEventList& d, CopyContext& ctx) {
        FieldTraits<std::vector<SceneEvent>>::Copy(s.calls, d.calls, ctx);
    }
    static Json Write(const SceneEventList& v) { return FieldTraits<std::vector<SceneEvent>>::Write(v.calls); }
};

}  // namespace Engine
