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
    TimeSpan timer{0};
    bool adsEnabled = true;
    Engine::Event<> onRewardedGet;
    Engine::Event<> onInterStart;
};

AdsState& State() {
    static AdsState state;
    return state;
}

}  // namespace

AdsInit* AdsInit::Instance() { return State().instance.Get(); }
Engine::IAdNetwork* AdsInit::Manager() { return State().manager; }
TimeSpan AdsInit::StaticTimer() { return State().timer; }
bool AdsInit::IsRewardedAvailable() { return State().timer.count() <= 0.0; }
Engine::Event<>& AdsInit::OnRewardedGet() { return State().onRewardedGet; }
Engine::Event<>& AdsInit::OnInterStart() { return State().onInterStart; }
void AdsInit::DemoDisableAds() { State().adsEnabled = false; }
bool AdsInit::AdsEnabled() { return State().adsEnabled; }

void AdsInit::ResetForTests() {
    AdsState& s = State();
    s.instance.Reset();
    s.manager = nullptr;
    s.timer = TimeSpan(0);
    s.adsEnabled = true;
    s.onRewardedGet.Clear();
    s.onInterStart.Clear();
}

void AdsInit::OnCreate() {
    AdsState& s = State();
    if (s.instance && s.instance.Get() != this) {
        _duplicate = true;
        Engine::Destroy(GetGameObject());
        return;
    }
    s.instance = this;
    Engine::DontDestroyOnLoad(GetGameObject());
    if (Engine::Services::Settings().ads == Engine::AdsMode::Off) DemoDisableAds();
}

void AdsInit::OnEnable() {
    if (_isInited) Subscribe();
}

void AdsInit::OnStart() {
    if (_duplicate) return;
    InitMediation();
}

void AdsInit::InitMediation() {
    Engine::IAdNetwork* manager = Engine::AdService::CreateManager();
    manager->Initialize();
    State().manager = manager;
    _isInited = true;
    Subscribe();
}

void AdsInit::OnDisable() {
    if (_isInited) Unsubscribe();
    // Deactivation stops this component's routines, the reward delay among them.
    _delayRunning = false;
    _delayRoutine = {};
}

void AdsInit::OnDestroy() {
    AdsState& s = State();
    if (s.instance.Get() == this) {
        s.instance.Reset();
        s.manager = nullptr;
    }
}

void AdsInit::Subscribe() {
    Engine::IAdNetwork* m = Manager();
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
    Engine::IAdNetwork* m = Manager();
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
    if (!AdsEnabled()) {
        HandleUserEarnedReward();
        return;
    }
    Engine::IAdNetwork* m = Manager();
    if (m && m->IsReady(Engine::AdType::Rewarded) && IsRewardedAvailable()) {
        m->Show(Engine::AdType::Rewarded);
        return;
    }
    OnRewardedGet().Clear();
}

void AdsInit::ShowInterstitial() {
    if (!AdsEnabled()) return;
    if (Engine::IAdNetwork* m = Manager(); m && m->IsReady(Engine::AdType::Interstitial))
        m->Show(Engine::AdType::Interstitial);
    OnInterStart().Invoke();
}

void AdsInit::HandleUserEarnedReward() {
    Engine::Log::Info("RewardHandler");
    OnRewardedGet().Invoke();
    OnRewardedGet().Clear();
    if (!_delayRunning) {
        _delayRunning = true;
        _delayRoutine = StartRoutine(RewardDelay());
    }
}

void AdsInit::ClearRewardHandler() { OnRewardedGet().Clear(); }
void AdsInit::ClearRewardHandler(int) { OnRewardedGet().Clear(); }
void AdsInit::ClearRewardHandler(const std::string&) { OnRewardedGet().Clear(); }

// Game time: the countdown stands still while the game is paused (time scale 0).
Engine::Routine AdsInit::RewardDelay() {
    AdsState& s = State();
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
    Engine::IAdNetwork* m = Manager();
    AnalyticsSender::HandleAdRevenueEvent(AdRevenueEvent(
        std::string(m ? m->PlatformName() : "unknown"), std::string(Engine::AdTypeName(impression.adType)),
        impression.network, "USD", std::string(Engine::PriceAccuracyName(impression.priceAccuracy)),
        impression.costPerMille / 1000.0 * 0.9));
}

void AdsInit::ReportBannerRevenue(const Engine::AdBannerView&, const Engine::ImpressionData& impression) {
    ReportRevenue(impression);
}
