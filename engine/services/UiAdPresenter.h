#pragma once
// Draws house ads with the UI: a full-screen panel over everything, the ad's card, a countdown
// with a progress bar and a close button. Rewarded ads can be closed at any time but pay only
// when the countdown ran out; interstitials show their close button after the wait. The game
// stands still while an ad is up, as it does when a phone hands the screen to an ad.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/services/IAdPresenter.h"

namespace Engine {

class Button;
class GameObject;
class Image;
class Text;
class World;

class UiAdPresenter : public IAdPresenter {
public:
    // Seconds a rewarded ad stays up after it paid, when the player does not close it.
    static constexpr float RewardedLinger = 3.0f;

    // Presents in `world`; once that World is gone an ad still up is closed.
    explicit UiAdPresenter(World& world);
    ~UiAdPresenter() override;

    void Present(const AdPresentation& ad, AdPresentationCallbacks callbacks) override;
    bool IsPresenting() const override { return _presenting; }
    void Tick(float realDeltaTime) override;

    // What a player sees and presses (tests drive these).
    Button* CloseButton() const;
    Text* CountdownText() const;
    GameObject* Overlay() const;

private:
    void Build();
    void Refresh();
    void Close();
    void HoldTime();
    World* LiveWorld() const { return _alive.expired() ? nullptr : _world; }

    World* _world;
    std::weak_ptr<const void> _alive;
    AdPresentation _ad;
    AdPresentationCallbacks _callbacks;
    Ref<GameObject> _root;
    Ref<Button> _close;
    Ref<Text> _countdown;
    Ref<Image> _progress;
    float _elapsed = 0.0f;
    float _savedTimeScale = 1.0f;
    int _shownState = -2;  // seconds shown in the countdown, -1 once a reward was earned
    bool _presenting = false;
    bool _reachedEnd = false;
};

}  // namespace Engine
