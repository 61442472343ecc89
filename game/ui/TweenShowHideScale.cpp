/*
 * Animates the local scale of its own object between zero and the authored scale, while a holder
 * object, its own or another, is switched on and off around it. Show and OnEnable meet in ScaleIn;
 * Hide runs the opposite tween and switches the holder off at its end. Each new tween first kills
 * those on this object, so one direction runs at a time.
 */
#include "game/ui/TweenShowHideScale.h"

#include "engine/tween/Tweens.h"

SANDBOX_DESCRIBE(TweenShowHideScale) {
    t.Field("_duration", &TweenShowHideScale::_duration)
        .Field("_showEase", &TweenShowHideScale::_showEase)
        .Field("_hideEase", &TweenShowHideScale::_hideEase)
        .Field("_holderGO", &TweenShowHideScale::_holderGO)
        .Field("_defaultState", &TweenShowHideScale::_defaultState)
        .Method("Show", &TweenShowHideScale::Show)
        .Method("Hide", &TweenShowHideScale::Hide);
}

Engine::GameObject* TweenShowHideScale::Holder() const { return _holderGO ? _holderGO.Get() : GetGameObject(); }

void TweenShowHideScale::OnCreate() {
    // The authored scale has to be saved before it is zeroed; every later scale-in aims for it.
    _defaultScale = GetTransform()->LocalScale();
    GetTransform()->SetLocalScale(glm::vec3(0.0f));
    if (!_defaultState) Holder()->SetActive(false);
}

void TweenShowHideScale::OnEnable() { ScaleIn(); }

void TweenShowHideScale::Show() {
    Holder()->SetActive(true);
    // Needed when the holder is already on, as during a hide: no OnEnable comes then, and this
    // call stops the hide. If the activation did run OnEnable, the second ScaleIn replaces the
    // first.
    ScaleIn();
}

void TweenShowHideScale::ScaleIn() {
    auto* tweens = GetWorld().Get<Engine::Tweens>();
    if (!tweens) return;
    tweens->Kill(GetGameObject());
    GetTransform()->SetLocalScale(glm::vec3(0.0f));
    tweens->Scale(GetTransform(), _defaultScale, _duration).SetEase(_showEase).SetUnscaledTime();
}

void TweenShowHideScale::Hide() {
    auto* tweens = GetWorld().Get<Engine::Tweens>();
    if (!tweens) return;
    tweens->Kill(GetGameObject());
    Engine::Ref<Engine::GameObject> holder(Holder());
    tweens->Scale(GetTransform(), 0.0f, _duration).SetEase(_hideEase).SetUnscaledTime().OnComplete([holder] {
        if (holder) holder->SetActive(false);
    });
}
