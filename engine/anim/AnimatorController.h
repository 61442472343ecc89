#pragma once
// Drives an animation player (on the same object) from an AnimatorGraph and named
// parameters: float, int, bool and trigger. A trigger stays set until a transition uses it.
// Switching the controller off switches its player off too, so the model holds still (a bot
// lying as a ragdoll); switching it on resumes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class AnimationState;

class AnimatorController : public Behaviour {
    SANDBOX_REFLECT(AnimatorController);

public:
    void SetGraph(std::shared_ptr<AnimatorGraph> graph);
    const std::shared_ptr<AnimatorGraph>& Graph() const { return _graph; }

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Jumps to a state of the graph (fading over `fadeDuration`).
    void Play(std::string_view state, float fadeDuration = 0.0f);
    const std::string& CurrentStateName() const;
    AnimationState* CurrentState() const;
    AnimationPlayer* Player() const { return _player.Get(); }
    // Whether the model animates when nobody sees it (its player's setting).
    bool AlwaysAnimate() const;
    void SetAlwaysAnimate(bool on);

    // Blend parameters and transitions; the animation subsystem calls it before players evaluate.
    void UpdateGraph(float deltaTime);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Build();
    int Parameter(std::string_view name, const char* use) const;
    // The graph's names resolved once at build, so a frame compares indices, not strings.
    struct Condition {
        int parameter = -1;
        GraphConditionMode mode = GraphConditionMode::If;
        float threshold = 0.0f;
        bool trigger = false;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = -1;
        uint32_t firstCondition = 0, conditionCount = 0;
        const GraphTransition* source = nullptr;
    };
    bool Holds(const Condition& c) const;
    void Enter(int state, float fade, FadeMode mode);

    std::shared_ptr<AnimatorGraph> _graph;
    int _layer = 0;

    Ref<AnimationPlayer> _player;
    std::vector<float> _values;
    std::vector<Ref<AnimationState>> _states;
    std::vector<int> _blendParameter;
    std::vector<Transition> _transitions;
    std::vector<Condition> _conditions;
    int _current = -1;
    mutable std::vector<std::string> _warned;
};

}  // namespace Engine
