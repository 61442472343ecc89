#pragma once
// What an animation event handler is told: which event, on which clip's state, at what
// weight. Valid for the duration of the call.
#include "engine/anim/AnimationClip.h"

namespace Engine {

class ClipState;

struct AnimationEvent {
    const ClipEvent& event;
    ClipState& state;
    // The clip's share of the pose when the event was crossed: its weight in its blend (if
    // any) times the blend's weight in its layer.
    float weight;
};

}  // namespace Engine
