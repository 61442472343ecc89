#pragma once
// A window that pops in along a curve over a third of a second each time it is shown, with
// an optional background that comes and goes with it. It keeps real time, so a window opened
// while the game is held still pops in.
//   {"type": "WindowStartScale", "_curve": [[0, 0], [0.7, 1.1], [1, 1]], "_back": {"ref": "../Dim"}}
#include "engine/core/Core.h"

class WindowStartScale : public Engine::Behaviour {
    SANDBOX_REFLECT(WindowStartScale);

public:
    float CurveX() const { return _curveX; }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    Engine::AnimationCurve _curve;
    Engine::Ref<Engine::GameObject> _back;
    float _curveX = 0.0f;
};
