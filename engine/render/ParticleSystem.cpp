/*
 * Simulates particles on the CPU and hands them to the frame builder. Play arms a system;
 * BeginUpdate then advances its clock, spawns through EmitOne from the rate and the bursts, and
 * moves, ages and removes particles; EndUpdate raises OnStopped once nothing is left. Live
 * particles fill the first _count slots of _particles, and the slots behind them are stale.
 * Enabling registers the system with the RenderSystem, which drives the two update steps, so a
 * disabled system stands still.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

// Each number equals the enumerator's position in the header's declaration, so reordering an enum
// means changing its table too.
SANDBOX_ENUM(ParticleShape, {"Point", 0}, {"Sphere", 1}, {"Hemisphere", 2}, {"Cone", 3}, {"Box", 4});
SANDBOX_ENUM(ParticleSpace, {"Local", 0}, {"World", 1});

SANDBOX_REGISTER(ParticleBurst) {
    t.Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycles", &ParticleBurst::cycles)
        .Field("interval", &ParticleBurst::interval);
}

// The Play and Stop entries point at wrappers without parameters, which include the children.
SANDBOX_REGISTER(ParticleSystem) {
    t.Base<Renderer>()
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startColorAlt", &ParticleSystem::startColorAlt)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeBox", &ParticleSystem::shapeBox)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart)
        .Field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd)
        .Field("velocityStretch", &ParticleSystem::velocityStretch)
        .Method("Play", &ParticleSystem::PlayFromEvent)
        .Method("Stop", &ParticleSystem::StopFromEvent);
}

namespace {
// Calls f on the root first, then depth first on the systems below it. The walk goes on through
// children without a ParticleSystem, so a system nested under a plain object is still reached.
template <class F>
void ForEachInHierarchy(ParticleSystem& root, bool withChildren, F&& f) {
    f(root);
    if (!withChildren) return;
    struct Walk {
        static void Visit(Transform* t, F& fn) {
            for (Transform* c : t->Children()) {
                if (auto* ps = c->GetGameObject()->GetComponent<ParticleSystem>()) fn(*ps);
                Visit(c, fn);
            }
        }
    };
    Walk::Visit(root.GetTransform(), f);
}
}  // namespace

ParticleSystem::ParticleSystem() { castShadows = false; }

ParticleSystem::~ParticleSystem() {
    // The index starts at -1, so a system that was never given one skips the lookup.
    if (_particleIndex >= 0)
        if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->UnregisterParticles(this);
}

float ParticleSystem::Rand01() {
    // xorshift32: each system draws from its own sequence, so effects never shift the
    // game's shared random numbers.
    _rng ^= _rng << 13;
    // The shifts 13, 17 and 5 belong together: xorshift32 runs through all nonzero values before
    // repeating only with suitable triples.
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // A float holds 24-bit integers exactly, so the low 24 bits map to 0..1 with both ends
    // possible.
    return (_rng & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Sizes the array to maxParticles, at least 1, and restarts the burst counts. Shrinking cuts off
// the tail, so _count has to be clamped or it would reach past the array.
void ParticleSystem::EnsureCapacity() {
    const size_t cap = static_cast<size_t>(std::max(1, maxParticles));
    if (_particles.size() != cap) {
        _particles.resize(cap);
        _count = std::min(_count, static_cast<int>(cap));
    }
    _burstCycles.assign(bursts.size(), 0);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachInHierarchy(*this, withChildren, [](ParticleSystem& ps) {
        // Resuming from a pause leaves the clock, the bursts and the emission remainder as they
        // were. A system that is already playing is left alone as well, so calling Play twice does
        // not restart it.
        if (ps._paused) {
            ps._paused = false;
            return;
        }
        if (ps._playing) return;
        // Zero is a fixed point of xorshift, so the lowest bit is forced on. A replay is not
        // reseeded and goes on with its sequence; particles left from the previous run also stay.
        if (!ps._everPlayed) ps._rng = static_cast<uint32_t>(ps.InstanceId() * 2654435761u) | 1u;
        ps.EnsureCapacity();
        ps._playing = true;
        ps._emitting = true;
        ps._everPlayed = true;
        ps._stopReported = false;
        ps._time = 0.0f;
        ps._emitAccumulator = 0.0f;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEachInHierarchy(*this, withChildren, [behavior](ParticleSystem& ps) {
        // Clearing _paused matters for StopEmitting: BeginUpdate skips paused systems, so leftover
        // particles would otherwise hang in the air instead of ageing out.
        ps._emitting = false;
        ps._playing = false;
        ps._paused = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps._count = 0;
    });
}

// Takes effect only while playing; a stopped system whose last particles are fading cannot be
// frozen.
void ParticleSystem::Pause() { _paused = _playing; }

void ParticleSystem::Clear(bool withChildren) {
    ForEachInHierarchy(*this, withChildren, [](ParticleSystem& ps) { ps._count = 0; });
}

// Spawns at once, even on a system that is not playing. Such a burst rearms OnStopped, which is
// raised when its last particle has died.
void ParticleSystem::Emit(int count) {
    if (_particles.empty()) EnsureCapacity();
    if (_stopReported && !_playing) _stopReported = false;
    _everPlayed = true;
    for (int i = 0; i < count; ++i) EmitOne();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    // The cast is needed because the walk takes a mutable reference; the lambda itself only reads.
    ForEachInHierarchy(const_cast<ParticleSystem&>(*this), withChildren,
                       [&alive](ParticleSystem& ps) { alive = alive || ps._playing || ps._count > 0; });
    return alive;
}

void ParticleSystem::EmitOne() {
    // A full array drops the new particle instead of growing or replacing an old one.
    if (_count >= static_cast<int>(_particles.size())) return;
    Particle& p = _particles[static_cast<size_t>(_count++)];
    glm::vec3 pos(0.0f), dir(0, 0, 1);
    switch (shape) {
        case ParticleShape::Point: dir = glm::vec3(0, 0, 1); break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            // A uniform z with a uniform angle spreads directions evenly over the sphere, where
            // two uniform angles would crowd the poles. The max guards the root against a slightly
            // negative rounding result.
            float z = Rand01() * 2 - 1, a = Rand01() * 6.2831853f, r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            if (shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
            // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius,
            // which encloses one eighth of the volume.
            pos = dir * shapeRadius * std::cbrt(Rand01());
            break;
        }
        case ParticleShape::Cone: {
            // The square root spreads points evenly over the disc: a draw of 0.25 gives half the
            // radius, which holds a quarter of the area.
            float a = Rand01() * 6.2831853f, rr = std::sqrt(Rand01());
            glm::vec2 disc(std::cos(a) * rr, std::sin(a) * rr);
            pos = glm::vec3(disc * shapeRadius, 0.0f);
            // The lean grows with the distance from the axis: the centre flies straight along +Z
            // and the rim tilts by the full shapeAngle. At 45 degrees spread is 1, so the rim
            // point (1, 0) gets the direction (0.707, 0, 0.707). The cap at 89 keeps the tangent
            // finite.
            float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * Math::Deg2Rad);
            dir = glm::normalize(glm::vec3(disc * spread, 1.0f));
            break;
        }
        case ParticleShape::Box:
            pos = (glm::vec3(Rand01(), Rand01(), Rand01()) - 0.5f) * shapeBox;
            dir = glm::vec3(0, 0, 1);
            break;
    }
    float speed = Range(startSpeed);
    p.velocity = dir * speed;
    p.position = pos;
    // World particles are converted once, at birth, so moving the object later does not drag them
    // along. The 3x3 part leaves the translation out of the velocity but keeps rotation and scale.
    if (simulationSpace == ParticleSpace::World) {
        const glm::mat4& m = GetTransform()->LocalToWorldMatrix();
        p.position = glm::vec3(m * glm::vec4(pos, 1.0f));
        p.velocity = glm::mat3(m) * p.velocity;
    }
    p.age = 0.0f;
    // The floor keeps the lifetime above zero whatever range is set.
    p.lifetime = std::max(0.01f, Range(startLifetime));
    p.size = Range(startSize);
    p.rotation = Range(startRotation) * Math::Deg2Rad;
    p.color = Color::Lerp(startColor, startColorAlt, Rand01());
}

void ParticleSystem::BeginUpdate(float dt) {
    // A stopped system is still updated while it has particles, so they can finish their lives.
    if (_paused || (!_playing && _count == 0)) return;
    if (_playing) {
        _time += dt;
        if (_emitting) {
            // The bursts and maxParticles may be edited during play, so both arrays are matched to
            // them here. A burst added late starts at cycle 0 and fires at once if its time has
            // passed.
            if (_burstCycles.size() != bursts.size()) _burstCycles.resize(bursts.size(), 0);
            if (_particles.size() != static_cast<size_t>(std::max(1, maxParticles))) {
                _particles.resize(static_cast<size_t>(std::max(1, maxParticles)));
                _count = std::min(_count, static_cast<int>(_particles.size()));
            }
            // Carries the fraction between frames. At a rate of 10 and a dt of 0.016 each frame
            // adds 0.16; the seventh reaches 1.12, emits one particle and keeps 0.12.
            _emitAccumulator += rateOverTime * dt;
            int n = static_cast<int>(_emitAccumulator);
            _emitAccumulator -= static_cast<float>(n);
            for (int i = 0; i < n; ++i) EmitOne();
            for (size_t b = 0; b < bursts.size() && b < _burstCycles.size(); ++b) {
                const ParticleBurst& burst = bursts[b];
                // Catches up on cycles that a long frame skipped. With time 0.5, interval 0.1 and
                // 3 cycles, the burst fires at 0.5, 0.6 and 0.7; a frame that jumps from 0.45 to
                // 0.65 fires two of them.
                while (_burstCycles[b] < std::max(1, burst.cycles)) {
                    float at = burst.time + burst.interval * static_cast<float>(_burstCycles[b]);
                    if (at > _time) break;
                    for (int i = 0; i < burst.count; ++i) EmitOne();
                    ++_burstCycles[b];
                }
            }
        }
        if (_time >= duration) {
            if (looping) {
                // The overshoot is kept so loops don't drift: with a duration of 1, a clock of
                // 1.02 becomes 0.02. The minimum avoids a division by zero in fmod.
                _time = std::fmod(_time, std::max(0.001f, duration));
                std::fill(_burstCycles.begin(), _burstCycles.end(), 0);
            } else {
                _emitting = false;
                _playing = false;
            }
        }
    }
    const glm::vec3 gravity = glm::vec3(0, -9.81f, 0) * gravityModifier;
    // Clamped at 0, because a large drag or a long frame would otherwise reverse the velocity.
    const float damp = std::max(0.0f, 1.0f - drag * dt);
    glm::vec3 mn(1e30f), mx(-1e30f);
    int i = 0;
    while (i < _count) {
        Particle& p = _particles[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle takes the freed slot. The index stays put so that the moved
            // particle is also updated in this pass; the order of particles is not kept.
            p = _particles[static_cast<size_t>(--_count)];
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * damp;
        p.position += p.velocity * dt;
        mn = glm::min(mn, p.position);
        mx = glm::max(mx, p.position);
        ++i;
    }
    if (_count > 0) {
        _bounds = Bounds::FromMinMax(mn, mx);
        // The box so far covers only particle centres, so it grows by the largest possible size.
        // Local bounds are turned into world space afterwards.
        _bounds.extents +=
            glm::vec3(std::max(startSize.x, startSize.y) * std::max(sizeOverLifetime.x, sizeOverLifetime.y));
        if (simulationSpace == ParticleSpace::Local)
            _bounds = _bounds.Transformed(GetTransform()->LocalToWorldMatrix());
    }
}

void ParticleSystem::EndUpdate() {
    if (!_stopReported && !_playing && _count == 0) {
        // Set before the event, so a handler that calls Play or Emit can rearm the report without
        // it being overwritten.
        _stopReported = true;
        OnStopped.Invoke(this);
    }
}

Bounds ParticleSystem::GetBounds() const {
    // _bounds is not refreshed without particles, so an empty system reports a point at its object
    // instead of stale bounds.
    if (_count == 0) return Bounds(GetTransform()->Position(), glm::vec3(0.0f));
    return _bounds;
}

void ParticleSystem::CollectDraws(FrameBuilder& builder) const {
    if (_count == 0 || SharedMaterials().empty() || !SharedMaterials()[0]) return;
    builder.AddParticles(*this, *SharedMaterials()[0]);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->RegisterParticles(this);
    // Starts itself only if it has never played or emitted, so enabling it again does not restart
    // a finished effect. Children are left to their own playOnAwake.
    if (playOnAwake && !_everPlayed) Play(false);
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->UnregisterParticles(this);
}

}  // namespace Engine
