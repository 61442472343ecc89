#pragma once
// Something the hover-board rig digs up or knocks down with its close-range action: a mound or
// a crate that takes a few blows, sinks a little with each, and is gone after the last one.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectMacros.h"
#include "game/weapons/IHittable.h"

class DigSpot : public Engine::Behaviour, public IHittable {
    SANDBOX_REFLECT(DigSpot);

public:
    void TakeDamage(int damage) override;
    int HitsLeft() const { return _hits; }

    // Raised with the blow that finishes it, just before it goes.
    Engine::Event<> OnDugOut;

    void OnCreate() override;

private:
    int _hits = 3;
    int _startHits = 3;
    glm::vec3 _startScale{1};
};
