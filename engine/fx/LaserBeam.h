#pragma once
// A beam of light along its object's +Z, drawn by a line renderer on the same object (whose
// start and end widths give the beam's profile; `width` scales them): it
// flares up when its object is shown (or on Restart) and thins away on FadeOut. The line is
// rewritten every frame from the transform, so a beam that is moved or turned while it shows
// follows at once. The texture scales follow the length, so the pattern keeps its size on a
// short beam and a long one.
//   {"type": "LaserBeam", "length": 40, "width": 0.12, "riseTime": 0.05, "fadeTime": 0.3}
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class LineRenderer;

class LaserBeam final : public Behaviour {
    SANDBOX_REFLECT(LaserBeam);

public:
    float length = 40.0f;
    float width = 0.12f;
    float riseTime = 0.05f;
    float fadeTime = 0.3f;
    // Texture repeats per metre of beam.
    float mainTextureLength = 1.5f;
    float noiseTextureLength = 0.6f;

    // Starts the beam again from nothing (showing the object does the same).
    void Restart();
    void FadeOut();
    bool IsFading() const { return _state == State::Fading; }
    // 0 when off or faded out, 1 at full width.
    float Intensity() const { return _intensity; }

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    enum class State { Off, Rising, On, Fading };
    void Apply();

    Ref<LineRenderer> _line;
    State _state = State::Off;
    float _intensity = 0.0f;
    float _fadeFrom = 0.0f;
    float _elapsed = 0.0f;
};

}  // namespace Engine
