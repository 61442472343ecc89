/*
 * Runs the boss fight as a loop of spawn, countdown, release, death and respawn. OnStart checks
 * the settings and calls Spawn, which makes a boss, listens for its death and starts the Countdown
 * routine; that routine opens the doors and enables the boss. The boss's Health then leads to
 * BossDeath, which starts Respawn, and Respawn calls Spawn again. The events and the activator
 * that Find returns are kept per World, while _countdown and _respawning keep two countdowns or
 * two respawns from running side by side.
 */
#include "game/bosses/BossActivator.h"

#include <string>

#include "engine/core/SettingCheck.h"
#include "game/bosses/BossBehaviour.h"
#include "game/player/Health.h"

using namespace Engine;

namespace {
struct BossEvents {
    Event<> onBossSpawned;
    Event<int> onTimerUpdated;
    Event<> onBossReleased;
    Event<> onBossDeath;
    Ref<BossActivator> active;
};

// Splits the countdown in two: the warning plays when this many seconds are left.
constexpr int WarningSeconds = 4;
constexpr int MaxDelaySeconds = 24 * 60 * 60;

// Corrects `value` in place, so the routines can rely on 0 to one day; zero is allowed and means
// no wait.
void CheckSeconds(const std::string& where, const char* field, int& value, int fallback) {
    if (value >= 0 && value <= MaxDelaySeconds) return;
    Log::Warning("{}: field {}: {} is out of range 0..{}; {} is used", where, field, value, MaxDelaySeconds, fallback);
    value = fallback;
}
}  // namespace

SANDBOX_DESCRIBE(BossActivator) {
    t.Field("_delaySeconds", &BossActivator::_delaySeconds)
        .Field("_respawnDelaySeconds", &BossActivator::_respawnDelaySeconds)
        .Field("_spawnPoint", &BossActivator::_spawnPoint)
        .Field("_wayTargets", &BossActivator::_wayTargets)
        .Field("_availableBosses", &BossActivator::_availableBosses)
        .Field("_warningPlayer", &BossActivator::_warningPlayer)
        .Field("_doorsOpenPlayer", &BossActivator::_doorsOpenPlayer)
        .Field("_doorsClosePlayer", &BossActivator::_doorsClosePlayer)
        .Method("Spawn", &BossActivator::Spawn);
}

Event<>& BossActivator::OnBossSpawned(World& world) { return world.Local<BossEvents>().onBossSpawned; }
Event<int>& BossActivator::OnTimerUpdated(World& world) { return world.Local<BossEvents>().onTimerUpdated; }
Event<>& BossActivator::OnBossReleased(World& world) { return world.Local<BossEvents>().onBossReleased; }
Event<>& BossActivator::OnBossDeath(World& world) { return world.Local<BossEvents>().onBossDeath; }

BossActivator* BossActivator::Find(World& world) { return world.Local<BossEvents>().active.Get(); }

BossBehaviour* BossActivator::CurrentBoss() const { return _currentBoss.Get(); }

void BossActivator::OnEnable() {
    Ref<BossActivator>& active = GetWorld().Local<BossEvents>().active;
    // The first activator enabled keeps the place; one enabled later does not push it out.
    if (!active) active = this;
}

void BossActivator::OnDisable() {
    Ref<BossActivator>& active = GetWorld().Local<BossEvents>().active;
    // Another activator's entry is left alone when this one goes.
    if (active.Get() == this) active.Reset();
    // Switching off stops the routines, the respawn wait and the countdown among them.
    _respawning = false;
    _countdown = {};
}

void BossActivator::OnStart() {
    const std::string where = SettingWhere(*this) + ": component BossActivator";
    CheckSeconds(where, "_delaySeconds", _delaySeconds, 30);
    CheckSeconds(where, "_respawnDelaySeconds", _respawnDelaySeconds, 10);
    if (!_spawnPoint) Log::Warning("{}: field _spawnPoint: none; bosses appear at the activator", where);
    if (_wayTargets.empty()) Log::Warning("{}: field _wayTargets: empty; the bosses will not patrol", where);
    Spawn();
}

void BossActivator::Spawn() {
    std::vector<GameObject*> templates;
    // Empty references are dropped before the draw, so each usable template has the same chance.
    for (const Ref<GameObject>& t : _availableBosses)
        if (t) templates.push_back(t.Get());
    if (templates.empty()) {
        Log::Warning("{}: component BossActivator: field _availableBosses holds no boss template; no boss comes",
                     SettingWhere(*this));
        return;
    }
    // Range has to leave out its upper end here: three templates give an index of 0 to 2.
    GameObject* original = templates[static_cast<size_t>(GetRandom().Range(0, static_cast<int>(templates.size())))];
    const Transform* at = _spawnPoint ? _spawnPoint.Get() : GetTransform();
    GameObject* copy = Instantiate(*original, at->Position(), at->Rotation());
    BossBehaviour* boss = copy ? copy->GetComponentInChildren<BossBehaviour>(true) : nullptr;
    if (!boss) {
        Log::Warning("{}: component BossActivator: template '{}' holds no BossBehaviour; no boss comes",
                     SettingWhere(*this), original->Name());
        if (copy) Destroy(copy);
        return;
    }
    _currentBoss = boss;
    boss->possibleTargets = _wayTargets;
    // Done while the boss is still waiting, so its first rage finds bombs ready.
    boss->WarmPool();
    // One pair of fields holds the subscription, so the old boss's must be removed before the new
    // one overwrites it.
    Unsubscribe();
    if (Health* health = boss->GetComponent<Health>()) {
        _bossHealth = health;
        _deathSubscription = health->OnDeath.Add(this, [this] { BossDeath(); });
    }
    OnBossSpawned(GetWorld()).Invoke();
    // Spawn can also be called from data during a countdown; two routines would both take seconds
    // off _timer.
    if (_countdown) StopRoutine(_countdown);
    _countdown = StartRoutine(Countdown());
}

// If the Health is already gone, this just clears the fields, and a second call changes nothing.
void BossActivator::Unsubscribe() {
    if (Health* health = _bossHealth.Get()) health->OnDeath.Remove(_deathSubscription);
    _bossHealth.Reset();
    _deathSubscription = 0;
}

Routine BossActivator::Countdown() {
    co_await NextFrame();
    _timer = _delaySeconds;
    // With 30 seconds this loop reports 29 down to 4, the warning plays, and the next loop reports
    // 3 down to 0. A delay of 4 or less skips this loop and warns at once.
    while (_timer > WarningSeconds) {
        co_await Wait(1.0f);
        --_timer;
        OnTimerUpdated(GetWorld()).Invoke(_timer);
    }
    if (FeedbackPlayer* warning = _warningPlayer.Get()) warning->Play();
    while (_timer > 0) {
        co_await Wait(1.0f);
        --_timer;
        OnTimerUpdated(GetWorld()).Invoke(_timer);
    }
    if (FeedbackPlayer* doors = _doorsOpenPlayer.Get()) doors->Play();
    // The doors get a second to move, so a 30-second delay releases the boss after about 31.
    co_await Wait(1.0f);
    // Cleared before the events, so that a listener that leads to BossDeath or Spawn does not stop
    // the routine it is called from.
    _countdown = {};
    OnTimerUpdated(GetWorld()).Invoke(0);
    OnBossReleased(GetWorld()).Invoke();
    // Listeners of the first release still read IsBossReleased() as false, since the flag goes up
    // after them.
    _isBossReleased = true;
    // Spawn does not switch the boss off, so its template must keep BossBehaviour disabled for it
    // to wait until here.
    if (BossBehaviour* boss = _currentBoss.Get()) boss->SetEnabled(true);
}

void BossActivator::BossDeath() {
    Unsubscribe();
    // A boss that dies in its cage ends its countdown: left running, it would release the next
    // boss early and count down over that one's own countdown.
    if (_countdown) {
        StopRoutine(_countdown);
        _countdown = {};
    }
    OnBossDeath(GetWorld()).Invoke();
    if (_respawning) return;
    _respawning = true;
    StartRoutine(Respawn());
}

Routine BossActivator::Respawn() {
    if (FeedbackPlayer* doors = _doorsClosePlayer.Get()) doors->Play();
    co_await Wait(static_cast<float>(_respawnDelaySeconds));
    if (BossBehaviour* boss = _currentBoss.Get()) {
        // Looks a single level up: a boss directly below the copy's root takes the root with it,
        // and a boss that is the root goes by itself.
        Transform* parent = boss->GetTransform()->Parent();
        Destroy(parent ? parent->GetGameObject() : boss->GetGameObject());
    }
    _currentBoss.Reset();
    Spawn();
    // Lowered after Spawn, so listeners of OnBossSpawned still read IsRespawning() as true.
    _respawning = false;
}
