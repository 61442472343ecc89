#pragma once
// The level's set of wander destinations: every AttentionPoint on its object and below it,
// gathered once at creation. One set per World is in use (Navigation).
#include <vector>

#include "engine/core/Core.h"

namespace Bots {

class AttentionPoint;

class AttentionPoints : public Engine::Behaviour {
    SANDBOX_REFLECT(AttentionPoints);

public:
    // The set in use in `world`; null when none is enabled.
    static AttentionPoints* Navigation(Engine::World& world);

    const std::vector<Engine::Ref<AttentionPoint>>& Points() const { return _points; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Engine::Ref<AttentionPoint>> _points;
};

}  // namespace Bots
