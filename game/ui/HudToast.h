#pragma once
// A short line at the top of the HUD (a reward arrived, no ad to watch yet): it fades in,
// stays a few seconds and fades out, sized to its text. It counts game time, so a line raised
// while an ad holds the game still waits for the game to resume before it starts to go.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace Engine

class HudToast : public Engine::Behaviour {
    SANDBOX_REFLECT(HudToast);

public:
    void Show(const std::string& text);
    bool IsShowing() const { return _left > 0.0f; }
    const std::string& GetText() const;

    void OnCreate() override;
    void OnUpdate() override;

private:
    void SetAlpha(float alpha);

    Engine::Ref<Engine::Text> _text;
    Engine::Ref<Engine::CanvasGroup> _group;
    Engine::Ref<Engine::RectTransform> _background;  // widened to the text
    float _seconds = 3.0f;
    float _fade = 0.3f;
    float _padding = 48.0f;  // on each side of the text
    float _left = 0.0f;
};
