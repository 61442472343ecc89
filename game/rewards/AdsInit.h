#pragma once
// The single front to the ad mediation layer: initialises it, shows interstitial and rewarded
// ads, pays the pending reward handlers, keeps the global pause between two rewards (published
// as a public timer), and reports the revenue of every paid impression to analytics.
//
// To ask for a reward: subscribe the handler to OnRewardedGet(world), then call ShowRewarded()
// on Instance(world). The instance, the reward delay and the handler lists belong to one World
// (World::Local): they go with it, and two Worlds in one process never share them. Every outcome empties the handler
// list, so a handler is paid at most once and a dropped one never reaches a later ad.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectMacros.h"
#include "engine/core/Routine.h"
#include "engine/services/AdTypes.h"
#include "game/foundation/IPublicTimer.h"

namespace Engine {
class IAdNetwork;
class AdBannerView;
}  // namespace Engine

class AdsInit : public Engine::Behaviour, public IPublicTimer {
    SANDBOX_REFLECT(AdsInit);

public:
    static AdsInit* Instance(Engine::World& world);
    // The initialised mediation manager; null until initialisation.
    static Engine::IAdNetwork* Manager(Engine::World& world);
    static TimeSpan StaticTimer(Engine::World& world);
    static bool IsRewardedAvailable(Engine::World& world);
    static Engine::Event<>& OnRewardedGet(Engine::World& world);
    static Engine::Event<>& OnInterStart(Engine::World& world);
    static void DemoDisableAds(Engine::World& world);
    static bool AdsEnabled(Engine::World& world);

    int GlobalRewardDelay() const { return _globalRewardDelay; }
    TimeSpan Timer() const override { return StaticTimer(GetWorld()); }
    Engine::Event<TimeSpan>& OnTimerUpdated() override { return _onTimerUpdated; }

    virtual void ShowRewarded();
    void ShowInterstitial();
    void HandleUserEarnedReward();
    void ClearRewardHandler();
    void ClearRewardHandler(int errorCode);
    void ClearRewardHandler(const std::string& errorText);

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual void InitMediation();

private:
    void Subscribe();
    void Unsubscribe();
    Engine::Routine RewardDelay();
    void ReportRevenue(const Engine::ImpressionData& impression);
    void ReportBannerRevenue(const Engine::AdBannerView& banner, const Engine::ImpressionData& impression);

    int _globalRewardDelay = 60;
    Engine::Event<TimeSpan> _onTimerUpdated;
    Engine::RoutineHandle _delayRoutine;
    bool _delayRunning = false;
    bool _isInited = false;
    bool _subscribed = false;
    bool _duplicate = false;
};
