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

SANDBOX_ENUM(FeedbackType, {"Sound", 0}, {"Particles", 1}, {"CameraShake", 2}, {"MaterialFlash", 3},
             {"MaterialSwap", 4}, {"ScalePunch", 5}, {"SetActive", 6}, {"Destroy", 7}, {"Haptic", 8});

SANDBOX_REGISTER(FeedbackEffect) {
    t.Field("Type", &FeedbackEffect::Type)
        .Field("Enabled", &FeedbackEffect::Enabled)
        .Field("Delay", &FeedbackEffect::Delay)
        .Field("Target", &FeedbackEffect::Target)
        .Field("Clips", &FeedbackEffect::Clips)
        .Field("Source", &FeedbackEffect::Source)
        .Field("Volume", &FeedbackEffect::Volume)
        .Field("Pitch", &FeedbackEffect::Pitch)
        .Field("Spatial", &FeedbackEffect::Spatial)
        .Field("Template", &FeedbackEffect::Template)
        .Field("MoveToPosition", &FeedbackEffect::MoveToPosition)
        .Field("Amplitude", &FeedbackEffect::Amplitude)
        .Field("Frequency", &FeedbackEffect::Frequency)
        .Field("Duration", &FeedbackEffect::Duration)
        .Field("Material", &FeedbackEffect::Material)
        .Field("Punch", &FeedbackEffect::Punch)
        .Field("Vibrato", &FeedbackEffect::Vibrato)
        .Field("Active", &FeedbackEffect::Active);
}

SANDBOX_REGISTER(FeedbackPlayer) {
    t.Field("_feedbacks", &FeedbackPlayer::_feedbacks)
        .Method("Play", static_cast<void (FeedbackPlayer::*)()>(&FeedbackPlayer::Play))
        .Method("Stop", &FeedbackPlayer::Stop);
}

namespace {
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
    }
    return "?";
}
}  // namespace

void FeedbackPlayer::Play() { Play(transform()->position(), 1.0f); }

void FeedbackPlayer::Play(const glm::vec3& position, float intensity) {
    if (!isActiveAndEnabled()) return;
    intensity = std::max(0.0f, intensity);
    float end = 0.0f;
    for (size_t i = 0; i < _feedbacks.size(); ++i) {
        const FeedbackEffect& e = _feedbacks[i];
        if (!e.Enabled) continue;
        end = std::max(end, std::max(0.0f, e.Delay) + LengthOf(e));
    }
    _endTime = std::max(_endTime, Time::time() + end);
    for (size_t i = 0; i < _feedbacks.size(); ++i) {
        const FeedbackEffect& e = _feedbacks[i];
        if (!e.Enabled) continue;
        if (e.Delay > 0.0f) Invoke([this, i, position, intensity] { Run(i, position, intensity); }, e.Delay);
        else Run(i, position, intensity);
    }
}

bool FeedbackPlayer::IsPlaying() const { return _endTime >= 0.0f && Time::time() < _endTime; }

float FeedbackPlayer::LengthOf(const FeedbackEffect& e) const {
    switch (e.Type) {
        case FeedbackType::Sound: {
            float longest = 0.0f;
            for (const auto& clip : e.Clips)
                if (clip) longest = std::max(longest, clip->length());
            return longest / std::max(0.01f, std::min(e.Pitch.x, e.Pitch.y));
        }
        case FeedbackType::CameraShake:
        case FeedbackType::MaterialFlash:
        case FeedbackType::ScalePunch:
        case FeedbackType::Haptic: return std::max(0.0f, e.Duration);
        default: return 0.0f;
    }
}

GameObject* FeedbackPlayer::TargetOf(const FeedbackEffect& e) const {
    if (GameObject* go = e.Target.Get()) return go;
    if (e.Type == FeedbackType::Destroy) return transform()->root()->gameObject();
    return gameObject();
}

void FeedbackPlayer::Warn(const FeedbackEffect& e, const char* problem) {
    Log::Warning("FeedbackPlayer on {}: {} step {}", transform()->Path(), StepName(e.Type), problem);
}

void FeedbackPlayer::Run(size_t index, const glm::vec3& position, float intensity) {
    if (index >= _feedbacks.size()) return;
    const FeedbackEffect& e = _feedbacks[index];
    switch (e.Type) {
        case FeedbackType::Sound: RunSound(e, position, intensity); break;
        case FeedbackType::Particles: RunParticles(e, position); break;
        case FeedbackType::CameraShake:
            FeedbackEvents::OnCameraShake().Invoke({position, e.Amplitude * intensity, e.Frequency, e.Duration});
            break;
        case FeedbackType::MaterialFlash: RunMaterial(index, true); break;
        case FeedbackType::MaterialSwap: RunMaterial(index, false); break;
        case FeedbackType::ScalePunch: {
            Tweens* tweens = Tweens::Current();
            if (!tweens) break;
            // A punch over a running punch would take the swollen scale as its rest scale;
            // finish the old one first so the object always settles where it started.
            tweens->KillById(&e, true);
            Tween t = tweens->PunchScale(TargetOf(e)->transform(), e.Punch * intensity, e.Duration, e.Vibrato);
            tweens->SetId(t, &e);
            break;
        }
        case FeedbackType::SetActive: TargetOf(e)->SetActive(e.Active); break;
        case FeedbackType::Destroy: Destroy(TargetOf(e)); break;
        case FeedbackType::Haptic: {
            const HapticPulse pulse{std::clamp(e.Amplitude * intensity, 0.0f, 1.0f), e.Duration};
            auto& haptics = FeedbackEvents::OnHaptic();
            if (haptics.Empty()) Log::Info("Haptic pulse: amplitude {:.2f} for {:.2f} s", pulse.amplitude, pulse.duration);
            else haptics.Invoke(pulse);
            break;
        }
    }
}

void FeedbackPlayer::RunSound(const FeedbackEffect& e, const glm::vec3& position, float intensity) {
    if (e.Clips.empty()) {
        Warn(e, "has no clips");
        return;
    }
    const auto& clip = e.Clips[static_cast<size_t>(Random::Range(0, static_cast<int>(e.Clips.size())))];
    if (!clip) {
        Warn(e, "has an empty clip");
        return;
    }
    const float pitch = e.Pitch.x == e.Pitch.y ? e.Pitch.x : Random::Range(std::min(e.Pitch.x, e.Pitch.y), std::max(e.Pitch.x, e.Pitch.y));
    const float volume = e.Volume * intensity;
    if (AudioSource* source = e.Source.Get()) {
        source->PlayOneShot(clip, volume, pitch);
        return;
    }
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return;
    if (e.Spatial) audio->PlayClipAtPoint(clip, position, volume, pitch);
    else audio->PlayClip2D(clip, volume, pitch);
}

void FeedbackPlayer::RunParticles(const FeedbackEffect& e, const glm::vec3& position) {
    if (const GameObject* templ = e.Template.Get()) {
        ObjectPool::Get().Spawn(*templ, position, glm::quat(1, 0, 0, 0));
        return;
    }
    GameObject* target = TargetOf(e);
    if (e.MoveToPosition) target->transform()->SetPosition(position);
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
    if (!e.Material) {
        Warn(e, "has no material");
        return;
    }
    const size_t slots = std::max<size_t>(1, renderer->sharedMaterials().size());
    if (flash) {
        if (_flashed.size() < _feedbacks.size()) _flashed.resize(_feedbacks.size());
        // A flash during a flash keeps the materials from before the first one.
        if (_flashed[index].empty()) _flashed[index] = renderer->sharedMaterials();
        renderer->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(slots, e.Material));
        Invoke([this, index] { RestoreMaterial(index); }, std::max(0.0f, e.Duration));
    } else {
        renderer->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(slots, e.Material));
    }
}

void FeedbackPlayer::RestoreMaterial(size_t index) {
    if (index >= _flashed.size() || _flashed[index].empty() || index >= _feedbacks.size()) return;
    if (Renderer* renderer = TargetOf(_feedbacks[index])->GetComponentInChildren<Renderer>(true))
        renderer->SetSharedMaterials(std::move(_flashed[index]));
    _flashed[index].clear();
}

void FeedbackPlayer::Stop() {
    CancelInvoke();
    for (size_t i = 0; i < _feedbacks.size(); ++i) {
        const FeedbackEffect& e = _feedbacks[i];
        switch (e.Type) {
            case FeedbackType::Sound:
                if (AudioSource* source = e.Source.Get()) source->Stop();
                break;
            case FeedbackType::Particles:
                if (!e.Template)
                    if (ParticleSystem* ps = TargetOf(e)->GetComponentInChildren<ParticleSystem>(true)) ps->Stop(true);
                break;
            case FeedbackType::MaterialFlash: RestoreMaterial(i); break;
            case FeedbackType::ScalePunch:
                if (Tweens* tweens = Tweens::Current()) tweens->KillById(&e, true);
                break;
            default: break;
        }
    }
    _endTime = -1.0f;
}

void FeedbackPlayer::OnDisable() {
    // Its delayed steps are cancelled with the object; a flash must not stay on for good.
    for (size_t i = 0; i < _flashed.size(); ++i) RestoreMaterial(i);
    _endTime = -1.0f;
}

}  // namespace Engine
