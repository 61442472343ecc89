#pragma once
// Fades an image in from transparent to the opacity it was authored with, each time its
// object is shown.
//   {"type": "TweenOpacityOnEnable", "_duration": 0.3}
#include "engine/core/Color.h"
#include "engine/core/Core.h"

namespace Engine {
class Image;
}

class TweenOpacityOnEnable : public Engine::Behaviour {
    SANDBOX_REFLECT(TweenOpacityOnEnable);

public:
    // Fades the image's alpha to `value` over the duration.
    void TweenTo(float value);
    float TargetOpacity() const { return _targetOpacity; }

    void OnCreate() override;
    void OnEnable() override;

private:
    Engine::Ref<Engine::Image> _image;
    float _targetOpacity = 1.0f;
    float _duration = 0.5f;
    Engine::Color _baseColor;
};
