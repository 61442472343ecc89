#pragma once
// Tells whether a loot box can be taken now: `_mainTake` when an ad is loaded and no wait is
// left, `_timerIndicator` while the box cools down or the reward pause runs, and
// `_unavailableIndicator` while no rewarded ad is loaded. It looks again when an ad arrives,
// when either wait runs out and when the box changes; a box opening or used up shows none.
// Without a box it speaks of the ads alone.
//   {"type": "RewardReadyIndicator", "_lootBox": {"ref": "Box", "component": "LootBox"},
//    "_mainTake": {"ref": "Panel/Take"}, "_timerIndicator": {"ref": "Panel/Wait"},
//    "_unavailableIndicator": {"ref": "Panel/NoAd"}}
#include "engine/core/Core.h"
#include "engine/core/Routine.h"
#include "game/foundation/IPublicTimer.h"

namespace Engine {
class IAdNetwork;
}
class AdsInit;
class LootBox;

class RewardReadyIndicator : public Engine::Behaviour {
    SANDBOX_REFLECT(RewardReadyIndicator);

public:
    void SetLootBox(LootBox* box);
    void CheckReady();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(bool take, bool wait, bool unavailable);
    void TimerTicked(TimeSpan left);
    void Unsubscribe();
    Engine::Routine AwaitAds();

    Engine::Ref<LootBox> _lootBox;
    Engine::Ref<Engine::GameObject> _mainTake;
    Engine::Ref<Engine::GameObject> _timerIndicator;
    Engine::Ref<Engine::GameObject> _unavailableIndicator;
    bool _isSubscribed = false;

    Engine::IAdNetwork* _loadedSource = nullptr;
    Engine::Ref<AdsInit> _adsWatched;
    Engine::Ref<LootBox> _boxWatched;
    bool _awaitingAds = false;
};
