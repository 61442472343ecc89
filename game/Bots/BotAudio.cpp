/*
 * Plays the bot's one-shot sounds through the AudioSource on its own object, drawing a random clip
 * from a list each time. Damage sounds follow the BotHealth event, which is listened to only
 * between enabling and disabling. Step sounds may be asked for on every frame: a cooldown that
 * OnUpdate runs down drops the requests that come too early.
 */
#include "game/Bots/BotAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SettingCheck.h"
#include "game/Bots/BotHealth.h"

namespace Bots {
namespace {

const std::shared_ptr<Engine::AudioClip>* Draw(const std::vector<std::shared_ptr<Engine::AudioClip>>& clips,
                                               Engine::Random& random) {
    // Null means an empty list. The result points into the list itself, and a slot may hold no
    // clip, so callers test both the pointer and what it points to.
    if (clips.empty()) return nullptr;
    return &clips[static_cast<size_t>(random.Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

SANDBOX_DESCRIBE(BotAudio) {
    t.Field("_damageClips", &BotAudio::_damageClips)
        .Field("_stepClips", &BotAudio::_stepClips)
        .Field("_health", &BotAudio::_health)
        .Method("PlayDamageClip", &BotAudio::PlayDamageClip)
        .Method("PlayStepClip", &BotAudio::PlayStepClip);
}

void BotAudio::OnCreate() {
    _source = GetComponent<Engine::AudioSource>();
    if (!_source)
        Engine::Log::Warning("{}: the bot's voice has no AudioSource on its object; it stays silent",
                             Engine::SettingWhere(*this));
}

void BotAudio::OnEnable() {
    if (BotHealth* health = _health.Get())
        _damagedSubscription = health->OnDamaged.Add(this, &BotAudio::PlayDamageClip);
}

void BotAudio::OnDisable() {
    if (BotHealth* health = _health.Get(); health && _damagedSubscription)
        health->OnDamaged.Remove(_damagedSubscription);
    // Zero stands for no subscription, so a second disabling removes nothing.
    _damagedSubscription = 0;
}

void BotAudio::PlayDamageClip() {
    Engine::AudioSource* source = _source.Get();
    if (!source) return;
    if (const auto* clip = Draw(_damageClips, GetRandom()); clip && *clip) source->PlayOneShot(*clip);
}

void BotAudio::PlayStepClip(float cooldown) {
    if (_stepCooldown > 0.0f) return;
    _stepCooldown = cooldown;
    Engine::AudioSource* source = _source.Get();
    if (!source) return;
    if (const auto* clip = Draw(_stepClips, GetRandom()); clip && *clip) source->PlayOneShot(*clip);
}

void BotAudio::OnUpdate() {
    // Twice the frame time: the brain's cooldowns of 1 and 0.5 sound a step every 0.5 and 0.25 s.
    if (_stepCooldown > 0.0f) _stepCooldown -= 2.0f * GetClock().DeltaTime();
}

}  // namespace Bots
