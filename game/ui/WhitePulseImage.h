#pragma once
// A white flash over a pulsing button: the image goes from transparent to opaque white as its
// PulseScale's curve rises, and back as it falls.
//   {"type": "WhitePulseImage", "_pulse": {"ref": "..", "component": "PulseScale"}}
#include "engine/core/Color.h"
#include "engine/core/Core.h"

namespace Engine {
class Image;
}
class PulseScale;

class WhitePulseImage : public Engine::Behaviour {
    SANDBOX_REFLECT(WhitePulseImage);

public:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Ref<PulseScale> _pulse;
    Engine::Ref<Engine::Image> _image;
    Engine::Color _white = Engine::Color::White();
    Engine::Color _alpha = Engine::Color::White();
};
