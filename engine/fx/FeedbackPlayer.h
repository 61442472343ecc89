#pragma once
// An ordered list of effects played together on demand: sounds, particles, camera shake,
// material flashes and swaps, scale punches, activation, destruction and haptics, each after
// its own delay. Play(position, intensity) places position-dependent effects (free-standing
// sounds, spawned particles) at `position` and scales volumes and amplitudes by `intensity`.
// The list is template data (see FeedbackEffect.h for the JSON of each step).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"
#include "engine/fx/FeedbackEffect.h"

namespace Engine {

class FeedbackPlayer final : public Behaviour {
    SANDBOX_REFLECT(FeedbackPlayer);

public:
    // At the player's own position, intensity 1.
    void Play();
    void Play(const glm::vec3& position, float intensity = 1.0f);
    // Cancels steps still waiting for their delay, silences its sources and particles, and
    // puts flashed materials and punched scales back.
    void Stop();
    // From Play until its last step (with its sound, shake, flash or punch) has finished.
    bool IsPlaying() const;

    std::vector<FeedbackEffect>& Feedbacks() { return _feedbacks; }
    const std::vector<FeedbackEffect>& Feedbacks() const { return _feedbacks; }

    void OnDisable() override;

private:
    void Run(size_t index, const glm::vec3& position, float intensity);
    void RunSound(const FeedbackEffect& e, const glm::vec3& position, float intensity);
    void RunParticles(const FeedbackEffect& e, const glm::vec3& position);
    void RunMaterial(size_t index, bool flash);
    void RestoreMaterial(size_t index);
    GameObject* TargetOf(const FeedbackEffect& e) const;
    float LengthOf(const FeedbackEffect& e) const;
    void Warn(const FeedbackEffect& e, const char* problem);

    std::vector<FeedbackEffect> _feedbacks;

    // Per step: the materials a flash covered, put back when it ends.
    std::vector<std::vector<std::shared_ptr<Material>>> _flashed;
    float _endTime = -1.0f;
};

}  // namespace Engine
