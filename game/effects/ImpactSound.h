#pragma once
// The knock of a body hitting something: louder the faster it meets it, deeper the heavier it
// is, heard from the point of contact. A soft touch (a body settling, a slow roll) makes none,
// and one body knocks at most every tenth of a second, so a pile coming to rest never rattles.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class AudioClip;
struct Collision;
}  // namespace Engine

namespace Effects {

class ImpactSound : public Engine::Behaviour {
    SANDBOX_REFLECT(ImpactSound);

public:
    // Volume (0..1) and pitch of a hit at `speed` (units per second) by a body of `mass` kg.
    static float Volume(float speed, float mass, float minSpeed, float fullSpeed);
    static float Pitch(float mass);

    void OnCreate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    std::vector<std::shared_ptr<Engine::AudioClip>> _clips;
    float _minSpeed = 1.5f;
    float _fullSpeed = 12.0f;
    float _volume = 1.0f;
    double _lastTime = -1.0;
    uint32_t _variation = 1;
};

}  // namespace Effects
