#pragma once
// A small state graph for animator controllers, from content:
//   {"type": "AnimatorGraph",
//    "parameters": [{"name": "Movement", "kind": "Float"}, {"name": "Jump", "kind": "Trigger"}],
//    "defaultState": "Locomotion",
//    "states": [{"name": "Locomotion", "blend": {"parameter": "Movement", "children": [...]}},
//               {"name": "Jump", "clip": {"asset": "clips/bot/jump.anim"}}],
//    "transitions": [{"from": "Any", "to": "Jump", "conditions": [{"parameter": "Jump"}], "duration": 0.1},
//                    {"from": "Jump", "to": "Locomotion", "exitTime": 0.9, "duration": 0.2}]}
// Conditions: "If" (a trigger set or a bool true), "IfNot", "Greater", "Less", "Equals",
// "NotEqual" against "threshold". Transitions are tried in order; the first that holds is taken.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ClipTransition.h"
#include "engine/core/Asset.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

enum class GraphParameterKind : uint8_t { Float, Int, Bool, Trigger };
enum class GraphConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct GraphParameter {
    SANDBOX_REFLECT(GraphParameter);

public:
    std::string name;
    GraphParameterKind kind = GraphParameterKind::Float;
    float value = 0.0f;
};

struct GraphBlend {
    SANDBOX_REFLECT(GraphBlend);

public:
    std::string parameter;
    std::vector<Blend1DChild> children;
};

struct GraphState {
    SANDBOX_REFLECT(GraphState);

public:
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    GraphBlend blend;
    float speed = 1.0f;
};

struct GraphCondition {
    SANDBOX_REFLECT(GraphCondition);

public:
    std::string parameter;
    GraphConditionMode mode = GraphConditionMode::If;
    float threshold = 0.0f;
};

struct GraphTransition {
    SANDBOX_REFLECT(GraphTransition);

public:
    std::string from;  // a state, or "Any"
    std::string to;
    std::vector<GraphCondition> conditions;
    float duration = 0.25f;
    FadeMode fadeMode = FadeMode::FixedDuration;
    float exitTime = -1.0f;  // normalized time the state must have reached; below 0 none
};

class AnimatorGraph final : public Asset {
    SANDBOX_REFLECT(AnimatorGraph);

public:
    std::vector<GraphParameter> parameters;
    std::vector<GraphState> states;
    std::vector<GraphTransition> transitions;
    std::string defaultState;

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    // Checks names (states, parameters) once after loading.
    bool OnLoaded(std::string& outError) override;
};

}  // namespace Engine
