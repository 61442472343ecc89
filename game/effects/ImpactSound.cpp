/*
 * Turns collisions into one-shot sounds. OnCreate checks the settings and fills an empty clip list
 * from the sound library; each collision then passes a time gate and a volume gate before a clip
 * is picked, varied in pitch and played.
 */
#include "game/effects/ImpactSound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/SettingCheck.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace Effects {

SANDBOX_DESCRIBE(ImpactSound) {
    t.Field("_clips", &ImpactSound::_clips)
        .Field("_minSpeed", &ImpactSound::_minSpeed)
        .Field("_fullSpeed", &ImpactSound::_fullSpeed)
        .Field("_volume", &ImpactSound::_volume);
}

float ImpactSound::Volume(float speed, float mass, float minSpeed, float fullSpeed) {
    // Written as negations so that a NaN speed also gives silence, and the division below never
    // meets a zero or negative range.
    if (!(speed > minSpeed) || !(fullSpeed > minSpeed)) return 0.0f;
    const float bySpeed = std::min(1.0f, (speed - minSpeed) / (fullSpeed - minSpeed));
    // A light ball and a heavy crate at the same speed: the crate is louder, not ten times so.
    const float byMass = std::clamp(std::sqrt(std::max(mass, 0.0f) / 20.0f), 0.35f, 1.0f);
    // Squaring keeps weak hits quiet: with limits 1.5 and 12, a speed of 6.75 is half way and
    // gives 0.25 at 20 kg, or 0.125 at 5 kg.
    return bySpeed * bySpeed * byMass;
}

// Each doubling of mass lowers the pitch by 0.12: 1 kg gives 1.35, 16 kg gives 0.87.
float ImpactSound::Pitch(float mass) { return std::clamp(1.35f - 0.12f * std::log2(std::max(mass, 0.5f)), 0.6f, 1.5f); }

void ImpactSound::OnCreate() {
    const std::string where = Engine::SettingWhere(*this);
    Engine::CheckSetting(where, "_minSpeed", _minSpeed, 1.5f, 0.0f, 100.0f);
    // These bounds are built from _minSpeed, so it is checked first.
    Engine::CheckSetting(where, "_fullSpeed", _fullSpeed, std::max(12.0f, _minSpeed + 1.0f), _minSpeed + 0.1f, 200.0f);
    Engine::CheckSetting(where, "_volume", _volume, 1.0f, 0.0f, 1.0f);
    if (_clips.empty())
        for (const char* name : {"body_impact", "body_impact_2"})
            if (auto clip = Engine::SoundLibrary::Get(name)) _clips.push_back(std::move(clip));
}

void ImpactSound::OnCollisionEnter(const Engine::Collision& collision) {
    const double now = GetClock().time;
    if (_lastTime >= 0.0 && now - _lastTime < 0.1) return;
    Engine::Rigidbody* body = collision.thisRigidbody;
    const float mass = body ? body->Mass() : 10.0f;
    const float volume = Volume(glm::length(collision.relativeVelocity), mass, _minSpeed, _fullSpeed) * _volume;
    if (volume <= 0.01f || _clips.empty()) return;
    Engine::AudioSystem* audio = GetWorld().Get<Engine::AudioSystem>();
    if (!audio) return;
    // Set only once a sound is due, so a touch too soft to hear does not block a harder hit right
    // after it.
    _lastTime = now;
    const glm::vec3 at = collision.contactCount > 0 ? collision.contacts[0].point : GetTransform()->Position();
    // Its own little sequence, not the World's generator: a sound must never change how the
    // game plays out.
    _variation = _variation * 1664525u + 1013904223u;
    // Uses the upper bits, since the low bits of such a generator repeat quickly.
    const auto& clip = _clips[(_variation >> 16) % _clips.size()];
    // Scales the pitch by 0.94 to 1.06.
    const float jitter = 0.94f + 0.12f * static_cast<float>((_variation >> 8) & 0xff) / 255.0f;
    audio->PlayClipAtPoint(clip, at, volume, Pitch(mass) * jitter);
}

}  // namespace Effects
