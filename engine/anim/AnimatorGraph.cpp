/*
 * Registers the fields of the graph records for reflection and checks a loaded graph before
 * reporting it as good. OnLoaded uses FindState and FindParameter to test the names that states,
 * transitions and conditions refer to, and stops at the first bad one with a message that says
 * where it sits. The lookups return positions in the graph's vectors, so an index stays right only
 * while those vectors keep their order.
 */
#include "engine/anim/AnimatorGraph.h"

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(GraphParameter) {
    t.Field("name", &GraphParameter::name).Field("kind", &GraphParameter::kind).Field("value", &GraphParameter::value);
}
SANDBOX_DESCRIBE(GraphBlend) { t.Field("parameter", &GraphBlend::parameter).Field("children", &GraphBlend::children); }
SANDBOX_DESCRIBE(GraphState) {
    t.Field("name", &GraphState::name)
        .Field("clip", &GraphState::clip)
        .Field("blend", &GraphState::blend)
        .Field("speed", &GraphState::speed);
}
SANDBOX_DESCRIBE(GraphCondition) {
    t.Field("parameter", &GraphCondition::parameter)
        .Field("mode", &GraphCondition::mode)
        .Field("threshold", &GraphCondition::threshold);
}
SANDBOX_DESCRIBE(GraphTransition) {
    t.Field("from", &GraphTransition::from)
        .Field("to", &GraphTransition::to)
        .Field("conditions", &GraphTransition::conditions)
        .Field("duration", &GraphTransition::duration)
        .Field("fadeMode", &GraphTransition::fadeMode)
        .Field("exitTime", &GraphTransition::exitTime);
}
SANDBOX_DESCRIBE(AnimatorGraph) {
    t.Field("parameters", &AnimatorGraph::parameters)
        .Field("states", &AnimatorGraph::states)
        .Field("transitions", &AnimatorGraph::transitions)
        .Field("defaultState", &AnimatorGraph::defaultState);
}

// Scans from the front and returns the first match, or -1. The duplicate check in OnLoaded depends
// on getting the first one.
int AnimatorGraph::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// If two parameters share a name, the one listed first is found.
int AnimatorGraph::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

bool AnimatorGraph::OnLoaded(std::string& outError) {
    if (states.empty()) {
        outError = "states: a graph needs at least one state";
        return false;
    }
    for (size_t i = 0; i < states.size(); ++i) {
        const GraphState& s = states[i];
        const std::string at = "states[" + std::to_string(i) + "]";
        // "Any" is reserved because a transition's `from` uses it to mean every state.
        if (s.name.empty() || s.name == "Any") {
            outError = at + ": name: a state needs a name other than \"Any\"";
            return false;
        }
        // The lookup gives the first state of that name, so the index differs only for a later
        // copy: with "Idle" at 0 and 2, state 2 finds 0 and is reported.
        if (FindState(s.name) != static_cast<int>(i)) {
            outError = at + ": name: \"" + s.name + "\" is used twice";
            return false;
        }
        if (!s.clip && s.blend.children.empty()) {
            outError = at + " (" + s.name + "): give a clip or a blend";
            return false;
        }
        // The blend parameter matters only when there are children; a state with just a clip may
        // leave it empty.
        if (!s.blend.children.empty() && FindParameter(s.blend.parameter) < 0) {
            outError = at + " (" + s.name + "): blend.parameter: \"" + s.blend.parameter + "\" is not a parameter";
            return false;
        }
        for (size_t c = 0; c < s.blend.children.size(); ++c)
            if (!s.blend.children[c].clip) {
                outError = at + " (" + s.name + "): blend.children[" + std::to_string(c) + "]: clip is missing";
                return false;
            }
    }
    // front() is valid here because an empty state list was refused above. The filled-in name then
    // passes the check below like a written one.
    if (defaultState.empty()) defaultState = states.front().name;
    if (FindState(defaultState) < 0) {
        outError = "defaultState: \"" + defaultState + "\" is not a state";
        return false;
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        const GraphTransition& t = transitions[i];
        const std::string at = "transitions[" + std::to_string(i) + "]";
        // `from` may be "Any", but `to` has to be a real state, since a transition must end
        // somewhere definite.
        if (t.from != "Any" && FindState(t.from) < 0) {
            outError = at + ": from: \"" + t.from + "\" is not a state (or \"Any\")";
            return false;
        }
        if (FindState(t.to) < 0) {
            outError = at + ": to: \"" + t.to + "\" is not a state";
            return false;
        }
        // A negative exitTime means none, so without conditions nothing would say when to leave
        // the state. An exitTime of 0 is enough to pass.
        if (t.conditions.empty() && t.exitTime < 0.0f) {
            outError = at + ": a transition needs conditions or an exitTime";
            return false;
        }
        for (size_t c = 0; c < t.conditions.size(); ++c)
            if (FindParameter(t.conditions[c].parameter) < 0) {
                outError = at + ": conditions[" + std::to_string(c) + "]: \"" + t.conditions[c].parameter +
                           "\" is not a parameter";
                return false;
            }
    }
    return true;
}

}  // namespace Engine
