#pragma once
// The boss's part of the HUD: the countdown text while a boss waits in the arena, and the boss
// health bar, whose fill jumps to every hit while a trailing bar behind it catches up a moment
// later. It only listens to the World's boss events.
#include <string>

#include "engine/core/Core.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

class BossUI : public Engine::Behaviour {
    SANDBOX_REFLECT(BossUI);

public:
    static constexpr float SubFillDelay = 0.2f;
    static constexpr float SubFillSeconds = 0.5f;
    static constexpr float RefillSubSeconds = 1.0f;
    static constexpr float RefillSeconds = 1.1f;

    // "mm:ss", minutes and seconds in two digits each (29 s give "00:29").
    static std::string FormatTime(int seconds);

    float DisplayTimer() const { return _displayTimer; }

    void UpdateTimer(int seconds);
    void ShowTimer();
    void HideTimer();
    void UpdateHealth(int hp, int maxHp);

    void OnCreate() override;
    void OnDestroy() override;

private:
    void ShowTimerField(bool shown);
    void TweenFill(Engine::Image* image, Engine::Tween& tween, float to, float seconds, float delay);

    Engine::Ref<Engine::Image> _healthFill;
    Engine::Ref<Engine::Image> _healthSubFill;
    Engine::Ref<Engine::Text> _timerField;
    // The locale key of the countdown line; its {0} is the time left.
    std::string _countdownKey = "bosses_countdown";
    // The countdown line in the current language, "{0}" where the time goes; made once per
    // language, so that a tick writes into the text's own storage and allocates nothing.
    std::string _countdownPattern;
    Engine::SubscriptionId _languageChanged = 0;
    float _displayTimer = 0.0f;
    Engine::Tween _fillTween;
    Engine::Tween _subFillTween;
    Engine::SubscriptionId _damaged = 0;
    Engine::SubscriptionId _spawned = 0;
    Engine::SubscriptionId _timerUpdated = 0;
    Engine::SubscriptionId _released = 0;
    Engine::SubscriptionId _died = 0;
};
