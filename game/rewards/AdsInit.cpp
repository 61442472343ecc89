/*
 * Carries a reward from the ad network to the waiting handlers and paces the next one. OnCreate
 * claims the world's instance, OnStart creates the manager and subscribes, and from then on the
 * network's events drive the work: a completed ad pays the handlers and starts RewardDelay, while
 * a failed or closed one only drops them. The static accessors and the component share AdsState,
 * so the timer and the enabled flag can be read without an instance. The subscription follows
 * enabling and disabling once a manager has been set up.
 */
#include "game/rewards/AdsInit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/services/AdService.h"
#include "engine/services/IAdNetwork.h"
#include "engine/services/Services.h"
#include "game/foundation/TimersHelper.h"
#include "game/rewards/AnalyticsSender.h"

SANDBOX_DESCRIBE(AdsInit) {
    t.Field("GlobalRewardDelay", &AdsInit::_globalRewardDelay)
        .Method("ShowRewarded", &AdsInit::ShowRewarded)
        .Method("ShowInterstitial", &AdsInit::ShowInterstitial);
}

namespace {

struct AdsState {
    Engine::Ref<AdsInit> instance;
    Engine::IAdNetwork* manager = nullptr;
    // Stored together with the manager and compared in Manager before the raw pointer is handed
    // out.
    uint64_t managerGeneration = 0;
    TimeSpan timer{0};
    bool adsEnabled = true;
    Engine::Event<> onRewardedGet;
    Engine::Event<> onInterStart;
};

AdsState& State(Engine::World& world) { return world.Local<AdsState>(); }

}  // namespace

AdsInit* AdsInit::Instance(Engine::World& world) { return State(world).instance.Get(); }
// The ad network is the process's own, as a phone's ad SDK is: a second World that sets it up
// (tests and tools keep two alive) replaces it, and the first then has no ads rather than a
// network that is gone.
Engine::IAdNetwork* AdsInit::Manager(Engine::World& world) {
    const AdsState& s = State(world);
    return s.manager && s.managerGeneration == Engine::AdService::ManagerGeneration() ? s.manager : nullptr;
}
TimeSpan AdsInit::StaticTimer(Engine::World& world) { return State(world).timer; }
// Zero counts as available, so the first reward of a world needs no wait.
bool AdsInit::IsRewardedAvailable(Engine::World& world) { return State(world).timer.count() <= 0.0; }
Engine::Event<>& AdsInit::OnRewardedGet(Engine::World& world) { return State(world).onRewardedGet; }
Engine::Event<>& AdsInit::OnInterStart(Engine::World& world) { return State(world).onInterStart; }
void AdsInit::DemoDisableAds(Engine::World& world) { State(world).adsEnabled = false; }
bool AdsInit::AdsEnabled(Engine::World& world) { return State(world).adsEnabled; }

void AdsInit::OnCreate() {
    AdsState& s = State(GetWorld());
    if (s.instance && s.instance.Get() != this) {
        // Makes OnStart skip InitMediation should it still run on this object: creating a manager
        // there would replace the one the first instance uses.
        _duplicate = true;
        Engine::Destroy(GetGameObject());
        return;
    }
    s.instance = this;
    Engine::DontDestroyOnLoad(GetGameObject());
    if (Engine::Services::Settings().ads == Engine::AdsMode::Off) DemoDisableAds(GetWorld());
}

void AdsInit::OnEnable() {
    // Does nothing until InitMediation has run, which subscribes by itself; this call serves a
    // component enabled again after OnDisable.
    if (_isInited) Subscribe();
}

void AdsInit::OnStart() {
    if (_duplicate) return;
    InitMediation();
}

void AdsInit::InitMediation() {
    Engine::IAdNetwork* manager = Engine::AdService::CreateManager();
    manager->Initialize();
    // Manager and generation must both be stored before Subscribe, which reaches the network
    // through Manager and gives up when that returns null.
    State(GetWorld()).manager = manager;
    State(GetWorld()).managerGeneration = Engine::AdService::ManagerGeneration();
    _isInited = true;
    Subscribe();
}

// The routine's own closing lines do not run when it is stopped, so its flag and handle are reset
// here. Left true, _delayRunning would keep later rewards from starting a countdown.
void AdsInit::OnDisable() {
    if (_isInited) Unsubscribe();
    // Deactivation stops this component's routines, the reward delay among them.
    _delayRunning = false;
    _delayRoutine = {};
}

void AdsInit::OnDestroy() {
    AdsState& s = State(GetWorld());
    // A duplicate being destroyed must leave the real instance and its manager in place.
    if (s.instance.Get() == this) {
        s.instance.Reset();
        s.manager = nullptr;
    }
}

void AdsInit::Subscribe() {
    Engine::IAdNetwork* m = Manager(GetWorld());
    // The flag is set only once a manager exists, so an early call can be repeated. It also keeps
    // handlers from being added twice, which would report the revenue of one impression twice.
    if (!m || _subscribed) return;
    _subscribed = true;
    m->OnRewardedCompleted.Add(this, &AdsInit::HandleUserEarnedReward);
    m->OnRewardedFailedToLoad.Add(this, &AdsInit::ClearRewardHandler);
    m->OnRewardedFailedToShow.Add(this, &AdsInit::ClearRewardHandler);
    m->OnRewardedClosed.Add(this, &AdsInit::ClearRewardHandler);
    m->GetBannerView(Engine::AdBannerSize::Standard).OnImpression.Add(this, &AdsInit::ReportBannerRevenue);
    m->OnInterstitialImpression.Add(this, &AdsInit::ReportRevenue);
    m->OnRewardedImpression.Add(this, &AdsInit::ReportRevenue);
    m->OnAppReturnImpression.Add(this, &AdsInit::ReportRevenue);
}

void AdsInit::Unsubscribe() {
    Engine::IAdNetwork* m = Manager(GetWorld());
    if (!m || !_subscribed) return;
    _subscribed = false;
    m->OnRewardedCompleted.Remove(this, &AdsInit::HandleUserEarnedReward);
    m->OnRewardedFailedToLoad.Remove(this, &AdsInit::ClearRewardHandler);
    m->OnRewardedFailedToShow.Remove(this, &AdsInit::ClearRewardHandler);
    m->OnRewardedClosed.Remove(this, &AdsInit::ClearRewardHandler);
    m->GetBannerView(Engine::AdBannerSize::Standard).OnImpression.Remove(this, &AdsInit::ReportBannerRevenue);
    m->OnInterstitialImpression.Remove(this, &AdsInit::ReportRevenue);
    m->OnRewardedImpression.Remove(this, &AdsInit::ReportRevenue);
    m->OnAppReturnImpression.Remove(this, &AdsInit::ReportRevenue);
}

void AdsInit::ShowRewarded() {
    // With ads disabled the reward is paid at once, even while the pause between rewards is still
    // running.
    if (!AdsEnabled(GetWorld())) {
        HandleUserEarnedReward();
        return;
    }
    Engine::IAdNetwork* m = Manager(GetWorld());
    if (m && m->IsReady(Engine::AdType::Rewarded) && IsRewardedAvailable(GetWorld())) {
        m->Show(Engine::AdType::Rewarded);
        return;
    }
    // Reached when there is no manager, no loaded ad, or time left on the timer.
    OnRewardedGet(GetWorld()).Clear();
}

void AdsInit::ShowInterstitial() {
    if (!AdsEnabled(GetWorld())) return;
    if (Engine::IAdNetwork* m = Manager(GetWorld()); m && m->IsReady(Engine::AdType::Interstitial))
        m->Show(Engine::AdType::Interstitial);
    // Raised even if no ad was ready, so listeners cannot take it as proof that one is on screen.
    OnInterStart(GetWorld()).Invoke();
}

void AdsInit::HandleUserEarnedReward() {
    Engine::Log::Debug("RewardHandler");
    OnRewardedGet(GetWorld()).Invoke();
    OnRewardedGet(GetWorld()).Clear();
    // A reward paid during the pause leaves the countdown alone; a second routine would lower the
    // same timer twice as fast.
    if (!_delayRunning) {
        _delayRunning = true;
        _delayRoutine = StartRoutine(RewardDelay());
    }
}

// The overloads fit the different parameters of the network's events; the event's type selects one
// in Subscribe.
void AdsInit::ClearRewardHandler() { OnRewardedGet(GetWorld()).Clear(); }
void AdsInit::ClearRewardHandler(int) { OnRewardedGet(GetWorld()).Clear(); }
void AdsInit::ClearRewardHandler(const std::string&) { OnRewardedGet(GetWorld()).Clear(); }

// Game time: the countdown stands still while the game is paused (time scale 0).
Engine::Routine AdsInit::RewardDelay() {
    AdsState& s = State(GetWorld());
    // The starting value is not published. With 60 and steps of one second, listeners first get 59
    // and at the end get 0 twice, from the loop and from the call after it. A delay of 0 skips the
    // loop and publishes 0 once.
    s.timer = TimeSpan(_globalRewardDelay);
    while (s.timer.count() > 0.0) {
        co_await TimersHelper::Wait1;
        s.timer -= TimersHelper::TimeOne;
        _onTimerUpdated.Invoke(s.timer);
    }
    _onTimerUpdated.Invoke(s.timer);
    _delayRunning = false;
    _delayRoutine = {};
}

void AdsInit::ReportRevenue(const Engine::ImpressionData& impression) {
    if (impression.priceAccuracy == Engine::PriceAccuracy::Undisclosed) return;
    Engine::IAdNetwork* m = Manager(GetWorld());
    // The price is for a thousand impressions, so it is divided by 1000 and then scaled by 0.9: a
    // costPerMille of 5.0 is reported as 0.0045.
    AnalyticsSender::HandleAdRevenueEvent(
        GetWorld(), AdRevenueEvent(std::string(m ? m->PlatformName() : "unknown"),
                                   std::string(Engine::AdTypeName(impression.adType)), impression.network, "USD",
                                   std::string(Engine::PriceAccuracyName(impression.priceAccuracy)),
                                   impression.costPerMille / 1000.0 * 0.9));
}

void AdsInit::ReportBannerRevenue(const Engine::AdBannerView&, const Engine::ImpressionData& impression) {
    ReportRevenue(impression);
}
