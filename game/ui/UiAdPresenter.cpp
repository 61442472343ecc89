/*
 * Presents an ad as an overlay built in code, with the game's time stopped and the cursor free.
 * Present builds the overlay and stops the clock, Tick advances the ad on real time and refreshes
 * the countdown, bar and close button, and Close tears it all down and reports back. Close is
 * reached from the button, from the end of the ad or from the loss of the world, and works once
 * per presentation. The world can go away first, so it is reached through LiveWorld wherever that
 * may have happened.
 */
#include "game/ui/UiAdPresenter.h"

#include <cmath>

#include "engine/core/Cursor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/services/Localization.h"
#include "engine/ui/UI.h"
#include "game/ui/TouchHud.h"

namespace Engine {
namespace {

// Reuses a RectTransform that is already there. With both anchors at one point `size` is the
// element's own size; with anchors {0,0} and {1,1} it is added to the parent's, so {0,0} fills the
// parent.
RectTransform* Rect(GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size, glm::vec2 position = {}) {
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
}

Image* Panel(const char* name, Transform* parent, Color color, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size,
             glm::vec2 position = {}) {
    GameObject* go = parent->GetGameObject()->GetWorld().CreateObject(name, parent);
    Rect(go, anchorMin, anchorMax, size, position);
    auto* image = go->AddComponent<Image>();
    image->color = color;
    return image;
}

// Anchored to the middle of the parent, so `position` is an offset from its centre. The text takes
// no touches, which leaves them to the panel beneath, such as the close button.
Text* Label(const char* name, Transform* parent, std::string text, float size, glm::vec2 position, glm::vec2 box) {
    GameObject* go = parent->GetGameObject()->GetWorld().CreateObject(name, parent);
    Rect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, box, position);
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->outline = 1.0f;
    return t;
}

}  // namespace

UiAdPresenter::UiAdPresenter(World& world) : _world(&world), _alive(world.Alive()) {}

UiAdPresenter::~UiAdPresenter() {
    if (LiveWorld() && _root) Destroy(_root.Get());
    // The cursor hold is counted once per presentation: Close clears the flag when it releases, so
    // only an ad still up is released here.
    if (_presenting) Cursor::ReleaseFree();
}

Button* UiAdPresenter::CloseButton() const { return _close.Get(); }
Text* UiAdPresenter::CountdownText() const { return _countdown.Get(); }
GameObject* UiAdPresenter::Overlay() const { return _root.Get(); }

void UiAdPresenter::Present(const AdPresentation& ad, AdPresentationCallbacks callbacks) {
    _ad = ad;
    _callbacks = std::move(callbacks);
    _elapsed = 0.0f;
    _reachedEnd = false;
    // -2 is neither the end state (-1) nor a count of seconds (0 or more), so the first Refresh
    // writes the text whatever it is.
    _shownState = -2;
    // The player needs the pointer for the close button, even if the mouse was turning the camera.
    if (!_presenting) Cursor::HoldFree();
    _presenting = true;
    if (World* world = LiveWorld()) {
        // Saved here as well because HoldTime passes over a scale of 0: a game that was already
        // stopped goes back to stopped, not to the scale left from an earlier ad.
        _savedTimeScale = world->GetClock().TimeScale();
        Build();
        Refresh();
    }
    HoldTime();
}

void UiAdPresenter::Build() {
    GameObject* root = _world->CreateObject("HouseAd");
    DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 30000;  // above every game panel
    root->AddComponent<GraphicRaycaster>();
    Transform* r = root->GetTransform();

    // The backdrop takes every touch, so nothing behind the ad reacts.
    Panel("Backdrop", r, Color(0.002f, 0.002f, 0.006f, 0.97f), {0, 0}, {1, 1}, {0, 0});
    Image* card = Panel("Card", r, Color(0.018f, 0.03f, 0.08f, 1.0f), {0.5f, 0.5f}, {0.5f, 0.5f}, {1200, 680});
    Transform* c = card->GetTransform();
    Label("Title", c, Localization::Localize("ads_house_ad"), 34, {0, 290}, {1100, 60});
    Label("Body", c, Localization::Localize("ads_house_ad_body"), 56, {0, 90}, {1100, 260});
    const std::string values[] = {_ad.network};
    Label("Network", c, Localization::Localize("ads_network", values), 24, {0, -80}, {1100, 40});
    _countdown = Label("Countdown", c, "", 36, {0, -150}, {1100, 50});

    Panel("ProgressBack", c, Color(1, 1, 1, 0.08f), {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 16}, {0, -210});
    Image* progress =
        Panel("Progress", c, Color(0.95f, 0.55f, 0.03f, 1.0f), {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 16}, {0, -210});
    // The bar keeps its full 900 units and shows a part of itself; Refresh sets how much.
    progress->type = ImageType::Filled;
    progress->fillMethod = FillMethod::Horizontal;
    progress->fillAmount = 0.0f;
    progress->raycastTarget = false;
    _progress = progress;

    Image* closeImage =
        Panel("Close", c, Color(0.8f, 0.06f, 0.05f, 1.0f), {0.5f, 0.5f}, {0.5f, 0.5f}, {260, 70}, {0, -285});
    Label("Label", closeImage->GetTransform(), Localization::Localize("ads_close"), 30, {0, 0}, {260, 70});
    // A finger closes the ad too: on a dense screen the button grows to 9 mm.
    const float fingers = FingerScale(70, canvas->ComputeScaleFactor(Screen::size()), Screen::Dpi());
    // The 70 is the button's height, its smaller side. At one pixel per unit and 300 dpi it is 5.9
    // mm high, so the scale comes to about 1.5. The label is a child and grows with it.
    closeImage->GetTransform()->SetLocalScale({fingers, fingers, 1.0f});
    auto* button = closeImage->GetGameObject()->AddComponent<Button>();
    // The callback holds a plain pointer to the presenter, so the overlay must not outlive it; the
    // destructor destroys an overlay that is still there.
    button->OnClick.Add([this] { Close(); });
    _close = button;
    _root = root;
}

void UiAdPresenter::Refresh() {
    const bool rewarded = _ad.type == AdType::Rewarded;
    // A rewarded ad counts down to its end, where the reward is earned; the others count down to
    // the moment they can be closed.
    const float counted = rewarded ? _ad.duration : _ad.closeDelay;
    // Rounded up, so 0 appears only once the time has passed: a delay of 5 s with 1.2 s elapsed
    // leaves 3.8 and shows 4.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, counted - _elapsed)));
    const int state = _reachedEnd ? -1 : left;
    // The text changes once a second; rebuild it only then.
    if (Text* text = _countdown.Get(); text && state != _shownState) {
        _shownState = state;
        const std::string values[] = {std::to_string(left)};
        if (rewarded)
            text->SetText(_reachedEnd ? Localization::Localize("ads_reward_earned")
                                      : Localization::Localize("ads_reward_in", values));
        else text->SetText(left > 0 ? Localization::Localize("ads_close_in", values) : std::string());
    }
    // 6 s of a 15 s ad fill 0.4 of the bar. A duration of 0 would divide by zero, so it shows a
    // full bar.
    if (Image* bar = _progress.Get())
        bar->fillAmount = _ad.duration > 0.0f ? std::min(1.0f, _elapsed / _ad.duration) : 1.0f;
    // The button's object is switched only when its state has to change. The Refresh in Present
    // already hides it when there is a delay to wait for.
    if (Button* button = _close.Get(); button && button->GetGameObject()->ActiveSelf() != (_elapsed >= _ad.closeDelay))
        button->GetGameObject()->SetActive(_elapsed >= _ad.closeDelay);
}

// Keeps the game stopped while the ad is up. Whoever sets another time scale meanwhile (a
// pause break ending) decides the scale the game returns to.
void UiAdPresenter::HoldTime() {
    World* world = LiveWorld();
    if (!world) return;
    Clock& clock = world->GetClock();
    const float now = clock.TimeScale();
    // A 0 is normally this function's own value from the last tick; storing it would leave the
    // game stopped after the ad.
    if (now != 0.0f) _savedTimeScale = now;
    clock.SetTimeScale(0.0f);
}

void UiAdPresenter::Tick(float realDeltaTime) {
    if (!_presenting) return;
    // The overlay went with its world (a test ended, the game shut down): the ad is over.
    if (!_root && !LiveWorld()) {
        Close();
        return;
    }
    // Real time, since the world's clock stands at 0 for as long as the ad is up.
    _elapsed += realDeltaTime;
    HoldTime();
    if (!_reachedEnd && _elapsed >= _ad.duration) {
        // Set before the callback, so the end is reported once. A rewarded ad then stays up for
        // RewardedLinger more seconds to show its message. If one long step passes both times,
        // reachedEnd still comes before closed.
        _reachedEnd = true;
        if (_ad.type != AdType::Rewarded) {
            Close();
            return;
        }
        if (_callbacks.reachedEnd) _callbacks.reachedEnd();
    }
    if (_reachedEnd && _elapsed >= _ad.duration + RewardedLinger) {
        Close();
        return;
    }
    Refresh();
}

void UiAdPresenter::Close() {
    if (!_presenting) return;
    // Cleared first, so a Close called again from further down returns at once and the cursor is
    // not released twice.
    _presenting = false;
    Cursor::ReleaseFree();
    if (World* world = LiveWorld()) {
        if (_root) Destroy(_root.Get());
        world->GetClock().SetTimeScale(_savedTimeScale);
    }
    _root.Reset();
    _close.Reset();
    _countdown.Reset();
    _progress.Reset();
    // Moved out and run last, when the presenter is idle again, so `closed` can present another ad
    // without this call wiping its state. A rewarded ad closed by its button before the end gets
    // `closed` without `reachedEnd`.
    AdPresentationCallbacks done = std::move(_callbacks);
    _callbacks = {};
    if (done.closed) done.closed();
}

}  // namespace Engine
