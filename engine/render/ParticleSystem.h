#pragma once
// CPU particles: burst and rate emission from a simple shape, lifetime, speed, size and colour
// over life, gravity and drag, drawn as camera-facing (optionally velocity-stretched) quads.
// The simulation runs in two frame-loop steps, "ParticleBeginUpdate" (emit and move) and
// "ParticleEndUpdate" (report systems that finished), also headless. Particles live in a
// fixed array sized at Play, so a playing system never allocates.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/render/Renderer.h"

namespace Engine {

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };
enum class ParticleSpace { Local, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
    SANDBOX_REFLECT(ParticleBurst);

public:
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    float rotation = 0.0f;
    Color color;
};

class ParticleSystem : public Renderer {
    SANDBOX_REFLECT(ParticleSystem);

public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Main settings. Ranges are (min, max), drawn uniformly per particle.
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    int maxParticles = 200;
    glm::vec2 startLifetime{0.6f, 1.0f};
    glm::vec2 startSpeed{1.0f, 3.0f};
    glm::vec2 startSize{0.1f, 0.25f};
    glm::vec2 startRotation{0.0f, 360.0f};
    Color startColor = Color::White();
    Color startColorAlt = Color::White();  // each particle picks between the two
    float gravityModifier = 0.0f;
    float drag = 0.0f;
    ParticleSpace simulationSpace = ParticleSpace::World;
    // Emission.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    // Shape (points along the object's +Z for a cone).
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.1f;
    float shapeAngle = 25.0f;
    glm::vec3 shapeBox{1.0f};
    // Over lifetime: size multiplier from start to end, colour multiplier from start to end.
    glm::vec2 sizeOverLifetime{1.0f, 1.0f};
    Color colorOverLifetimeStart = Color::White();
    Color colorOverLifetimeEnd = Color(1, 1, 1, 0);
    // Elongation along velocity (0 = round billboards), in seconds of travel.
    float velocityStretch = 0.0f;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause();
    // Scene events call these by name.
    void PlayFromEvent() { Play(true); }
    void StopFromEvent() { Stop(true); }
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsEmitting() const { return _emitting; }
    bool IsStopped() const { return !_playing && _count == 0; }
    bool IsPaused() const { return _paused; }
    // Playing or still showing particles (children included by default).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return _count; }
    float GetTime() const { return _time; }
    const Particle* Particles() const { return _particles.data(); }
    // Raised once when a played system has stopped emitting and its last particle died.
    Event<ParticleSystem*> OnStopped;

    // Frame-loop steps (the RenderSystem calls them for every enabled system).
    void BeginUpdate(float dt);
    void EndUpdate();

    Bounds GetBounds() const override;
    void CollectDraws(FrameBuilder& builder) const override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    void EmitOne();
    float Rand01();
    float Range(const glm::vec2& r) { return r.x + (r.y - r.x) * Rand01(); }
    void EnsureCapacity();

    std::vector<Particle> _particles;
    int _count = 0;
    bool _playing = false;
    bool _paused = false;
    bool _emitting = false;
    bool _everPlayed = false;
    bool _stopReported = true;
    float _time = 0.0f;
    float _emitAccumulator = 0.0f;
    std::vector<int> _burstCycles;
    uint32_t _rng = 1;
    int _particleIndex = -1;
    Bounds _bounds;
};

}  // namespace Engine
