#pragma once
// A world-space canvas sees and is clicked through the main camera, which a template cannot name.
#include "engine/core/Core.h"

namespace Engine {
class Canvas;
}

class SetMainCameraForCanvas : public Engine::Behaviour {
    SANDBOX_REFLECT(SetMainCameraForCanvas);

public:
    void OnStart() override;

private:
    Engine::Ref<Engine::Canvas> _canvas;
};
