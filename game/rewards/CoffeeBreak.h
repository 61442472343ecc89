#pragma once
// A full-screen pause break: the game stands still while the panel counts down in real
// seconds, then one interstitial is requested and the game resumes. Each activation of the
// panel's object runs one break; the panel deactivates itself at the end.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/core/Routine.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

class CoffeeBreak : public Engine::Behaviour {
    SANDBOX_REFLECT(CoffeeBreak);

public:
    void OnEnable() override;
    void OnDisable() override;

    // "mm:ss" (65 -> "01:05").
    static std::string FormatTime(int seconds);
    int CurrentDelay() const { return _currentDelay; }

private:
    Engine::Routine Break();

    int _delay = 0;
    Engine::Ref<Engine::Text> _timerText;
    Engine::Ref<Engine::Image> _backImage;
    Engine::Color _clearBlack{0.0f, 0.0f, 0.0f, 0.0f};
    int _currentDelay = 0;
    bool _paused = false;
};
