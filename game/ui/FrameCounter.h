#pragma once
// The on-screen frame counter of the settings: frames per second over the last half second of
// real time, in the text on its object; hidden while the setting is off.
#include "engine/core/Core.h"

namespace Engine {
class Text;
}

class FrameCounter : public Engine::Behaviour {
    SANDBOX_REFLECT(FrameCounter);

public:
    void OnUpdate() override;

private:
    Engine::Ref<Engine::Text> _text;
    float _seconds = 0.0f;
    int _frames = 0;
};
