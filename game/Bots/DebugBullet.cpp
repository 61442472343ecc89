/*
 * Flies the bullet in a straight line: Shoot fixes the direction, OnUpdate moves it, and
 * Deactivate, called by the timer or directly, returns it to the parent noted at creation.
 */
#include "game/Bots/DebugBullet.h"

#include <glm/geometric.hpp>

namespace Bots {

SANDBOX_DESCRIBE(DebugBullet) { t.Method("Deactivate", &DebugBullet::Deactivate); }

void DebugBullet::OnCreate() { _parent = GetTransform()->Parent(); }

void DebugBullet::Shoot(const Engine::Transform& target) {
    GetGameObject()->SetActive(true);
    if (_inShoot) return;
    _inShoot = true;
    Engine::Transform* t = GetTransform();
    // Detached with its world position kept, so a moving parent does not drag it along.
    t->SetParent(nullptr, true);
    const glm::vec3 offset = target.Position() - t->Position();
    const float distance = glm::length(offset);
    // A target at the bullet's own position would divide by zero; the bullet then stays put.
    _direction = distance > 1e-5f ? offset / distance : glm::vec3(0.0f);
    Invoke([this] { Deactivate(); }, FlightSeconds);
}

void DebugBullet::OnUpdate() {
    if (!_inShoot) return;
    Engine::Transform* t = GetTransform();
    t->SetPosition(t->Position() + _direction * GetClock().DeltaTime() * Speed);
}

void DebugBullet::Deactivate() {
    _inShoot = false;
    Engine::Transform* t = GetTransform();
    t->SetParent(_parent.Get(), false);
    t->SetLocalPosition(glm::vec3(0.0f));
    GetGameObject()->SetActive(false);
}

}  // namespace Bots
