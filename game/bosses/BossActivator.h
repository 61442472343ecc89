#pragma once
// The arena's keeper. It spawns a boss drawn from its templates at the spawn point, counts down
// (30 s by default) while the boss UI shows it, plays the warning in the last seconds, opens the
// doors and releases the boss; when the boss dies it tells every bot, closes the doors, and 10 s
// later removes the dead boss and spawns the next one. Its events are the World's: the bots and
// the boss UI listen to them.
#include <vector>

#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"

class BossBehaviour;
class Health;

class BossActivator : public Engine::Behaviour {
    SANDBOX_REFLECT(BossActivator);

public:
    static Engine::Event<>& OnBossSpawned(Engine::World& world);
    static Engine::Event<int>& OnTimerUpdated(Engine::World& world);
    static Engine::Event<>& OnBossReleased(Engine::World& world);
    static Engine::Event<>& OnBossDeath(Engine::World& world);
    // The enabled activator of `world`, or null. Kept as it is switched on and off, so a bot's
    // first frame asks without searching the level.
    static BossActivator* Find(Engine::World& world);

    // Set at the first release and never cleared: a bot made during a later countdown turns on
    // the caged boss.
    bool IsBossReleased() const { return _isBossReleased; }
    int Timer() const { return _timer; }
    BossBehaviour* CurrentBoss() const;
    bool IsRespawning() const { return _respawning; }

    void Spawn();
    void BossDeath();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;

protected:
    bool _isBossReleased = false;

private:
    Engine::Routine Countdown();
    Engine::Routine Respawn();
    void Unsubscribe();

    int _delaySeconds = 30;
    int _respawnDelaySeconds = 10;
    int _timer = 0;
    Engine::Ref<Engine::Transform> _spawnPoint;
    std::vector<Engine::Ref<Engine::Transform>> _wayTargets;
    std::vector<Engine::Ref<Engine::GameObject>> _availableBosses;
    Engine::Ref<BossBehaviour> _currentBoss;
    Engine::Ref<Engine::FeedbackPlayer> _warningPlayer;
    Engine::Ref<Engine::FeedbackPlayer> _doorsOpenPlayer;
    Engine::Ref<Engine::FeedbackPlayer> _doorsClosePlayer;
    Engine::Ref<Health> _bossHealth;
    Engine::SubscriptionId _deathSubscription = 0;
    Engine::RoutineHandle _countdown;
    bool _respawning = false;
};
