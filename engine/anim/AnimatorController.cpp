/*
 * Runs a state graph on an animation player. Build turns the graph's names into indices and makes
 * one player state per graph state; the setters write parameter values as floats, and UpdateGraph
 * reads them to drive blends and pick a transition. Every state change goes through Enter, which
 * keeps the current index and the player's layer in step. The animation system updates enabled
 * controllers before it evaluates players, so a transition taken in a step already shapes that
 * step's pose.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Blend1DState.h"
#include "engine/anim/ClipState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

SANDBOX_DESCRIBE(AnimatorController) {
    t.Field("_graph", &AnimatorController::_graph)
        .Field("_layer", &AnimatorController::_layer)
        .Method("SetTrigger",
                static_cast<void (AnimatorController::*)(std::string_view)>(&AnimatorController::SetTrigger))
        .Method("SetBool",
                static_cast<void (AnimatorController::*)(std::string_view, bool)>(&AnimatorController::SetBool))
        .Method("SetFloat",
                static_cast<void (AnimatorController::*)(std::string_view, float)>(&AnimatorController::SetFloat));
}

// The player has to be found or added before Build, which makes no states without one.
void AnimatorController::OnCreate() {
    _player = GetComponent<AnimationPlayer>();
    if (!_player) _player = GetGameObject()->AddComponent<AnimationPlayer>();
    Build();
}

// The player is switched on and off together with this controller, so disabling the controller
// also stops the model's evaluation.
void AnimatorController::OnEnable() {
    if (AnimationSystem* s = GetWorld().Get<AnimationSystem>()) s->Add(this);
    if (AnimationPlayer* p = _player.Get()) p->SetEnabled(true);
}

void AnimatorController::OnDisable() {
    if (AnimationSystem* s = GetWorld().Get<AnimationSystem>()) s->Remove(this);
    if (AnimationPlayer* p = _player.Get()) p->SetEnabled(false);
}

// Removing a controller that OnDisable already took out does nothing, so both may run.
void AnimatorController::OnDestroy() {
    if (AnimationSystem* s = GetWorld().Get<AnimationSystem>()) s->Remove(this);
}

bool AnimatorController::AlwaysAnimate() const {
    const AnimationPlayer* p = _player.Get();
    return p ? p->AlwaysAnimate() : true;
}

void AnimatorController::SetAlwaysAnimate(bool on) {
    if (AnimationPlayer* p = _player.Get()) p->SetAlwaysAnimate(on);
}

void AnimatorController::SetGraph(std::shared_ptr<AnimatorGraph> graph) {
    _graph = std::move(graph);
    Build();
}

// Can run again at any time: it destroys the states of the last graph, puts the parameters back to
// the graph's defaults and enters the default state. _states and _blendParameter share the graph's
// state index, so each pass of the loop must add one entry to both.
void AnimatorController::Build() {
    AnimationPlayer* p = _player.Get();
    for (auto& s : _states)
        if (p && s) p->DestroyState(s.Get());
    _states.clear();
    _blendParameter.clear();
    _transitions.clear();
    _conditions.clear();
    _values.clear();
    _current = -1;
    if (!_graph || !p) return;
    for (const GraphParameter& param : _graph->parameters) _values.push_back(param.value);
    for (const GraphState& gs : _graph->states) {
        AnimationState* state;
        if (!gs.blend.children.empty()) {
            Blend1DTransition t;
            t.children = gs.blend.children;
            state = &p->CreateBlend(t);
            _blendParameter.push_back(_graph->FindParameter(gs.blend.parameter));
        } else {
            state = &p->CreateClipState(gs.clip);
            // -1 means no parameter drives this state; UpdateGraph relies on it to leave clips out
            // of its cast to a 1D blend.
            _blendParameter.push_back(-1);
        }
        state->SetSpeed(gs.speed);
        _states.emplace_back(state);
    }
    for (const GraphTransition& gt : _graph->transitions) {
        Transition t;
        // -1 stands for "Any" from here on, so a named state that is not found must be dropped
        // below, or it would act as a transition from every state.
        t.from = gt.from == "Any" ? -1 : _graph->FindState(gt.from);
        t.to = _graph->FindState(gt.to);
        // A transition from a state the graph lacks can never be taken (a checked graph has none).
        if (gt.from != "Any" && t.from < 0) continue;
        // Conditions of all transitions lie in one array and each transition keeps its range. If
        // the first has two conditions it holds start 0 and count 2, and the next starts at 2.
        t.firstCondition = static_cast<uint32_t>(_conditions.size());
        for (const GraphCondition& gc : gt.conditions) {
            Condition c;
            c.parameter = _graph->FindParameter(gc.parameter);
            c.mode = gc.mode;
            c.threshold = gc.threshold;
            c.trigger = c.parameter >= 0 &&
                        _graph->parameters[static_cast<size_t>(c.parameter)].kind == GraphParameterKind::Trigger;
            _conditions.push_back(c);
        }
        t.conditionCount = static_cast<uint32_t>(_conditions.size()) - t.firstCondition;
        // Points into the graph's own list, which _graph keeps alive; adding or removing
        // transitions there calls for a new Build.
        t.source = &gt;
        _transitions.push_back(t);
    }
    p->Layer(_layer).Reserve(p->Layer(_layer).States().size() + _states.size());
    // If the default state is not found, Enter refuses the index and no state is current until
    // Play or an "Any" transition enters one.
    Enter(_graph->FindState(_graph->defaultState), 0.0f, FadeMode::FixedDuration);
}

// Returns a negative index for an unknown name, or when there is no graph. The warning comes once
// per name, whatever the use, and is not repeated after a new graph is set.
int AnimatorController::Parameter(std::string_view name, const char* use) const {
    const int i = _graph ? _graph->FindParameter(name) : -1;
    if (i < 0 && std::find(_warned.begin(), _warned.end(), name) == _warned.end()) {
        _warned.emplace_back(name);
        Log::Warning("{}: the animator has no parameter \"{}\" to {}", GetGameObject() ? GetTransform()->Path() : "",
                     name, use);
    }
    return i;
}

// Every kind of parameter ends up here as a float. A NaN or infinite value is ignored and the old
// one stays.
void AnimatorController::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, "set"); i >= 0 && std::isfinite(value)) _values[static_cast<size_t>(i)] = value;
}
float AnimatorController::GetFloat(std::string_view name) const {
    const int i = Parameter(name, "read");
    return i >= 0 ? _values[static_cast<size_t>(i)] : 0.0f;
}
void AnimatorController::SetInteger(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
int AnimatorController::GetInteger(std::string_view name) const {
    // Rounds to the nearest whole number, so 2.6 reads as 3 and not 2.
    return static_cast<int>(std::lround(GetFloat(name)));
}
void AnimatorController::SetBool(std::string_view name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }
bool AnimatorController::GetBool(std::string_view name) const { return GetFloat(name) != 0.0f; }
// A trigger stays at 1 until a transition that tests it is taken or it is reset; setting it twice
// before then counts once.
void AnimatorController::SetTrigger(std::string_view name) { SetFloat(name, 1.0f); }
void AnimatorController::ResetTrigger(std::string_view name) { SetFloat(name, 0.0f); }

const std::string& AnimatorController::CurrentStateName() const {
    // Static, so the reference returned when no state is current stays valid.
    static const std::string None;
    return _graph && _current >= 0 ? _graph->states[static_cast<size_t>(_current)].name : None;
}

AnimationState* AnimatorController::CurrentState() const {
    return _current >= 0 && _current < static_cast<int>(_states.size()) ? _states[static_cast<size_t>(_current)].Get()
                                                                        : nullptr;
}

// Skips conditions and exit times, and leaves triggers set for a later transition to use.
void AnimatorController::Play(std::string_view state, float fadeDuration) {
    const int i = _graph ? _graph->FindState(state) : -1;
    if (i < 0) {
        Log::Warning("{}: the animator has no state \"{}\"", GetGameObject() ? GetTransform()->Path() : "", state);
        return;
    }
    Enter(i, fadeDuration, FadeMode::FixedDuration);
}

void AnimatorController::Enter(int state, float fade, FadeMode mode) {
    AnimationPlayer* p = _player.Get();
    if (!p || state < 0 || state >= static_cast<int>(_states.size())) return;
    AnimationState* s = _states[static_cast<size_t>(state)].Get();
    if (!s) return;
    // Set only after the checks, so a refused entry leaves the previous state current.
    _current = state;
    p->Layer(_layer).Play(*s, fade, mode);
}

bool AnimatorController::Holds(const Condition& c) const {
    // A condition on an unknown parameter fails, which blocks its whole transition.
    if (c.parameter < 0) return false;
    const float v = _values[static_cast<size_t>(c.parameter)];
    switch (c.mode) {
        case GraphConditionMode::If: return v != 0.0f;
        case GraphConditionMode::IfNot: return v == 0.0f;
        case GraphConditionMode::Greater: return v > c.threshold;
        case GraphConditionMode::Less: return v < c.threshold;
        case GraphConditionMode::Equals: return v == c.threshold;
        case GraphConditionMode::NotEqual: return v != c.threshold;
    }
    return false;
}

// Takes at most one transition per call, the first in graph order that passes, so the order in the
// graph is the priority.
void AnimatorController::UpdateGraph(float) {
    if (!_graph || !_player || _states.empty()) return;
    // Drives all blends, not just the current one, so a blend that is fading out still follows its
    // parameter.
    for (size_t i = 0; i < _states.size(); ++i)
        if (_blendParameter[i] >= 0)
            // Build made every state with a blend parameter a 1D blend.
            if (AnimationState* b = _states[i].Get())
                static_cast<Blend1DState*>(b)->SetParameter(_values[static_cast<size_t>(_blendParameter[i])]);
    const AnimationState* now = CurrentState();
    for (const Transition& t : _transitions) {
        const bool any = t.from < 0;
        if (!any && t.from != _current) continue;
        // Without this, an "Any" transition whose conditions keep holding would enter its own
        // target again on every update.
        if (any && t.to == _current) continue;
        const GraphTransition& gt = *t.source;
        // A negative exit time means none. Normalized time keeps counting over loops, so an exit
        // time of 0.9 blocks at 0.5 but passes at 1.2, and from then on no longer holds the
        // transition back.
        if (gt.exitTime >= 0.0f && (!now || now->NormalizedTime() < gt.exitTime)) continue;
        const Condition* first = _conditions.data() + t.firstCondition;
        const Condition* last = first + t.conditionCount;
        // With no conditions this is true, so such a transition waits for its exit time alone.
        if (!std::all_of(first, last, [this](const Condition& c) { return Holds(c); })) continue;
        // The triggers this transition used are spent.
        for (const Condition* c = first; c != last; ++c)
            if (c->trigger) _values[static_cast<size_t>(c->parameter)] = 0.0f;
        Enter(t.to, gt.duration, gt.fadeMode);
        // Enter has changed _current, so going on would test the remaining transitions against the
        // new state in the same update.
        break;
    }
}

}  // namespace Engine
