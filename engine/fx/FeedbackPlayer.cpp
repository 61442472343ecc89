/*
 * Plays a list of feedback steps and can undo part of what they did. Play works out when the last
 * step will be over, then runs each enabled step at once or hands it to Invoke for later; both
 * ways end in Run, which picks the work by step type. Steps are known by their index in
 * `_feedbacks`, which ties a delayed call to its step and `_flashed` to the materials a flash
 * covered. Stop and OnDisable give those materials back through the same RestoreMaterial the flash
 * timer uses. IsPlaying compares the clock with `_endTime`.
 */
#include "engine/fx/FeedbackPlayer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/FeedbackEvents.h"
#include "engine/fx/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"

namespace Engine {

// The strings are the keys templates use, so renaming one breaks the data written with it. They
// need not equal the member name: "Template" fills spawnTemplate.
SANDBOX_DESCRIBE(FeedbackEffect) {
    t.Field("Type", &FeedbackEffect::type)
        .Field("Enabled", &FeedbackEffect::enabled)
        .Field("Delay", &FeedbackEffect::delay)
        .Field("Target", &FeedbackEffect::target)
        .Field("Clips", &FeedbackEffect::clips)
        .Field("Source", &FeedbackEffect::source)
        .Field("Volume", &FeedbackEffect::volume)
        .Field("Pitch", &FeedbackEffect::pitch)
        .Field("Spatial", &FeedbackEffect::spatial)
        .Field("Template", &FeedbackEffect::spawnTemplate)
        .Field("MoveToPosition", &FeedbackEffect::moveToPosition)
        .Field("Amplitude", &FeedbackEffect::amplitude)
        .Field("Frequency", &FeedbackEffect::frequency)
        .Field("Duration", &FeedbackEffect::duration)
        .Field("Material", &FeedbackEffect::material)
        .Field("Punch", &FeedbackEffect::punch)
        .Field("Vibrato", &FeedbackEffect::vibrato)
        .Field("Active", &FeedbackEffect::active)
        .Field("Calls", &FeedbackEffect::calls);
}

// The cast picks the overload of Play without arguments, since the bare name would be ambiguous. A
// call by name therefore plays at the object's own position with intensity 1.
SANDBOX_DESCRIBE(FeedbackPlayer) {
    t.Field("_feedbacks", &FeedbackPlayer::_feedbacks)
        .Method("Play", static_cast<void (FeedbackPlayer::*)()>(&FeedbackPlayer::Play))
        .Method("Stop", &FeedbackPlayer::Stop);
}

namespace {
// There is no default case, so a compiler can warn when a new FeedbackType is not named here. The
// return after the switch covers a value outside the enum.
const char* StepName(FeedbackType type) {
    switch (type) {
        case FeedbackType::Sound: return "Sound";
        case FeedbackType::Particles: return "Particles";
        case FeedbackType::CameraShake: return "CameraShake";
        case FeedbackType::MaterialFlash: return "MaterialFlash";
        case FeedbackType::MaterialSwap: return "MaterialSwap";
        case FeedbackType::ScalePunch: return "ScalePunch";
        case FeedbackType::SetActive: return "SetActive";
        case FeedbackType::Destroy: return "Destroy";
        case FeedbackType::Haptic: return "Haptic";
        case FeedbackType::Events: return "Events";
    }
    return "?";
}
}  // namespace

void FeedbackPlayer::Play() { Play(GetTransform()->Position(), 1.0f); }

void FeedbackPlayer::Play(const glm::vec3& position, float intensity) {
    if (!IsActiveAndEnabled()) return;
    // A negative intensity counts as 0, so it cannot turn volumes, shakes or punches around.
    intensity = std::max(0.0f, intensity);
    // The end is settled before a step runs. An Events step may call Stop on this player, and the
    // -1 that Stop writes must not be overwritten afterwards.
    float end = 0.0f;
    for (size_t i = 0; i < _feedbacks.size(); ++i) {
        const FeedbackEffect& e = _feedbacks[i];
        if (!e.enabled) continue;
        // A step ends after its delay plus its own length: a shake with Delay 0.5 and Duration 0.3
        // ends 0.8 s after Play. A negative delay counts as 0, in line with the loop below, which
        // runs such a step at once.
        end = std::max(end, std::max(0.0f, e.delay) + LengthOf(e));
    }
    // Overlapping plays keep the later end. If the first ends at 12.0 and a second started at 11.0
    // lasts 0.4 s, the player still counts as playing until 12.0.
    _endTime = std::max(_endTime, GetClock().GetTime() + end);
    for (size_t i = 0; i < _feedbacks.size(); ++i) {
        const FeedbackEffect& e = _feedbacks[i];
        if (!e.enabled) continue;
        // The lambda holds the index and copies of position and intensity, not the reference `e`,
        // because the list can be edited through Feedbacks() before the delay is over.
        if (e.delay > 0.0f) Invoke([this, i, position, intensity] { Run(i, position, intensity); }, e.delay);
        else Run(i, position, intensity);
    }
}

// `_endTime` is -1 while nothing has been played or after Stop, hence the first test.
bool FeedbackPlayer::IsPlaying() const { return _endTime >= 0.0f && GetClock().GetTime() < _endTime; }

// An upper estimate for IsPlaying, made before the random picks. Types that fall to the default
// count as instantaneous, so a particle step adds its delay but not the time its particles live.
float FeedbackPlayer::LengthOf(const FeedbackEffect& e) const {
    switch (e.type) {
        case FeedbackType::Sound: {
            float longest = 0.0f;
            for (const auto& clip : e.clips)
                if (clip) longest = std::max(longest, clip->Length());
            // The clip and pitch are drawn later, so this takes the longest clip at the lowest
            // pitch: 2 s with Pitch [0.8, 1.0] gives 2 / 0.8 = 2.5 s. The floor of 0.01 keeps a
            // zero or negative pitch from breaking the division.
            return longest / std::max(0.01f, std::min(e.pitch.x, e.pitch.y));
        }
        case FeedbackType::CameraShake:
        case FeedbackType::MaterialFlash:
        case FeedbackType::ScalePunch:
        case FeedbackType::Haptic: return std::max(0.0f, e.duration);
        default: return 0.0f;
    }
}

// A reference whose object has been destroyed gives null and falls back just like an empty one, so
// the result is the player's own object, or its root for Destroy.
GameObject* FeedbackPlayer::TargetOf(const FeedbackEffect& e) const {
    if (GameObject* go = e.target.Get()) return go;
    if (e.type == FeedbackType::Destroy) return GetTransform()->Root()->GetGameObject();
    return GetGameObject();
}

void FeedbackPlayer::Warn(const FeedbackEffect& e, const char* problem) {
    Log::Warning("FeedbackPlayer on {}: {} step {}", GetTransform()->Path(), StepName(e.type), problem);
}

void FeedbackPlayer::Run(size_t index, const glm::vec3& position, float intensity) {
    // A delayed step may arrive after the list has become shorter.
    if (index >= _feedbacks.size()) return;
    const FeedbackEffect& e = _feedbacks[index];
    switch (e.type) {
        case FeedbackType::Sound: RunSound(e, position, intensity); break;
        case FeedbackType::Particles: RunParticles(e, position); break;
        case FeedbackType::CameraShake:
            FeedbackEvents::OnCameraShake(GetWorld())
                .Invoke({position, e.amplitude * intensity, e.frequency, e.duration});
            break;
        case FeedbackType::MaterialFlash: RunMaterial(index, true); break;
        case FeedbackType::MaterialSwap: RunMaterial(index, false); break;
        case FeedbackType::ScalePunch: {
            Tweens* tweens = GetWorld().Get<Tweens>();
            if (!tweens) break;
            // A punch over a running punch would take the swollen scale as its rest scale;
            // finish the old one first so the object always settles where it started.
            tweens->KillById(&e, true);
            // The step's address serves as the tween's id, so the next punch of this step and Stop
            // can find it. It holds as long as `_feedbacks` does not reallocate while the punch
            // runs.
            Tween t = tweens->PunchScale(TargetOf(e)->GetTransform(), e.punch * intensity, e.duration, e.vibrato);
            tweens->SetId(t, &e);
            break;
        }
        case FeedbackType::SetActive: TargetOf(e)->SetActive(e.active); break;
        case FeedbackType::Destroy: Destroy(TargetOf(e)); break;
        case FeedbackType::Haptic: {
            // Unlike a shake, a pulse is limited to 0..1: amplitude 0.6 at intensity 2 would be
            // 1.2 and is sent as 1.0.
            const HapticPulse pulse{std::clamp(e.amplitude * intensity, 0.0f, 1.0f), e.duration};
            auto& haptics = FeedbackEvents::OnHaptic(GetWorld());
            if (haptics.Empty())
                Log::Debug("Haptic pulse: amplitude {:.2f} for {:.2f} s", pulse.amplitude, pulse.duration);
            else haptics.Invoke(pulse);
            break;
        }
        case FeedbackType::Events: e.calls.Invoke(); break;
    }
}

void FeedbackPlayer::RunSound(const FeedbackEffect& e, const glm::vec3& position, float intensity) {
    if (e.clips.empty()) {
        Warn(e, "has no clips");
        return;
    }
    const auto& clip = e.clips[static_cast<size_t>(GetRandom().Range(0, static_cast<int>(e.clips.size())))];
    if (!clip) {
        Warn(e, "has an empty clip");
        return;
    }
    // Equal ends skip the random draw. Otherwise the pair is put in order first, so [1.05, 0.95]
    // works as well as [0.95, 1.05].
    const float pitch = e.pitch.x == e.pitch.y
                            ? e.pitch.x
                            : GetRandom().Range(std::min(e.pitch.x, e.pitch.y), std::max(e.pitch.x, e.pitch.y));
    const float volume = e.volume * intensity;
    // A set source decides where the sound comes from; the play position and `spatial` matter just
    // for the free-standing sounds below.
    if (AudioSource* source = e.source.Get()) {
        source->PlayOneShot(clip, volume, pitch);
        return;
    }
    AudioSystem* audio = GetWorld().Get<AudioSystem>();
    // A World without an AudioSystem stays silent, with no warning.
    if (!audio) return;
    if (e.spatial) audio->PlayClipAtPoint(clip, position, volume, pitch);
    else audio->PlayClip2D(clip, volume, pitch);
}

void FeedbackPlayer::RunParticles(const FeedbackEffect& e, const glm::vec3& position) {
    // A template wins over the target: the copy has no parent and no rotation, and TargetOf is not
    // consulted.
    if (const GameObject* templ = e.spawnTemplate.Get()) {
        GameObject* copy = GetWorld().Get<ObjectPool>()->Spawn(*templ, position, glm::quat(1, 0, 0, 0));
        // A copy back from the pool has played before, so waking it does not replay it; left
        // stopped, it would never report its end and never go back.
        if (ParticleSystem* ps = copy ? copy->GetComponentInChildren<ParticleSystem>() : nullptr) ps->Play(true);
        return;
    }
    GameObject* target = TargetOf(e);
    if (e.moveToPosition) target->GetTransform()->SetPosition(position);
    if (ParticleSystem* ps = target->GetComponentInChildren<ParticleSystem>(true)) ps->Play(true);
    else Warn(e, "found no particle system to play");
}

void FeedbackPlayer::RunMaterial(size_t index, bool flash) {
    const FeedbackEffect& e = _feedbacks[index];
    Renderer* renderer = TargetOf(e)->GetComponentInChildren<Renderer>(true);
    if (!renderer) {
        Warn(e, "found no renderer");
        return;
    }
    if (!e.material) {
        Warn(e, "has no material");
        return;
    }
    // The material covers each slot the renderer has, and a renderer that lists none still gets
    // one.
    const size_t slots = std::max<size_t>(1, renderer->SharedMaterials().size());
    if (flash) {
        // `_flashed` grows on the first flash and to the full list size, so a step's index fits
        // both vectors.
        if (_flashed.size() < _feedbacks.size()) _flashed.resize(_feedbacks.size());
        // A flash during a flash keeps the materials from before the first one.
        if (_flashed[index].empty()) _flashed[index] = renderer->SharedMaterials();
        renderer->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(slots, e.material));
        Invoke([this, index] { RestoreMaterial(index); }, std::max(0.0f, e.duration));
    } else {
        renderer->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(slots, e.material));
    }
}

// The flash timer, Stop and OnDisable all come here, in no fixed order. The first call empties the
// entry, and later ones find it empty and return without touching the renderer.
void FeedbackPlayer::RestoreMaterial(size_t index) {
    if (index >= _flashed.size() || _flashed[index].empty() || index >= _feedbacks.size()) return;
    if (Renderer* renderer = TargetOf(_feedbacks[index])->GetComponentInChildren<Renderer>(true))
        renderer->SetSharedMaterials(std::move(_flashed[index]));
    // A moved-from vector is not guaranteed to be empty, and an empty entry is what marks "no
    // flash running". It is also cleared when the renderer is gone, as there is nothing left to
    // restore.
    _flashed[index].clear();
}

void FeedbackPlayer::Stop() {
    // This drops the delayed steps and the pending flash timers alike, which is why the loop has
    // to restore flashed materials itself.
    CancelInvoke();
    for (size_t i = 0; i < _feedbacks.size(); ++i) {
        const FeedbackEffect& e = _feedbacks[i];
        switch (e.type) {
            case FeedbackType::Sound:
                if (AudioSource* source = e.source.Get()) source->Stop();
                break;
            case FeedbackType::Particles:
                // Copies spawned from a template play on, since the player keeps no reference to
                // them; the same goes for sounds played without a source.
                if (!e.spawnTemplate)
                    if (ParticleSystem* ps = TargetOf(e)->GetComponentInChildren<ParticleSystem>(true)) ps->Stop(true);
                break;
            case FeedbackType::MaterialFlash: RestoreMaterial(i); break;
            case FeedbackType::ScalePunch:
                if (Tweens* tweens = GetWorld().Get<Tweens>()) tweens->KillById(&e, true);
                break;
            default: break;
        }
    }
    _endTime = -1.0f;
}

// Does less than Stop: sources, particle systems and punches are left alone. The loop runs over
// `_flashed`, which stays empty until a step flashes.
void FeedbackPlayer::OnDisable() {
    // Its delayed steps are cancelled with the object; a flash must not stay on for good.
    for (size_t i = 0; i < _flashed.size(); ++i) RestoreMaterial(i);
    _endTime = -1.0f;
}

}  // namespace Engine
