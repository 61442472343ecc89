#pragma once
// What OnCollisionEnter receives. Everything is seen from the receiving side: "this" is the
// receiver's collider and body, the plain fields describe the other party.
#include <array>
#include <span>

#include <glm/glm.hpp>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    glm::vec3 point{0};
    glm::vec3 normal{0};   // points away from the other collider, towards this one
    float separation = 0;  // negative while the shapes overlap
    float impulse = 0;     // normal impulse the solver applied at this point in the step
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    static constexpr int MaxContacts = 8;

    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its body; null for a static collider
    GameObject* gameObject = nullptr;  // the other body's object, else the other collider's
    Transform* transform = nullptr;
    Collider* thisCollider = nullptr;
    Rigidbody* thisRigidbody = nullptr;

    // Total normal impulse that resolved the first step of contact, acting on this side.
    glm::vec3 impulse{0};
    // Velocity of the other party relative to this one at the first contact point, as it was
    // just before the step in which they met.
    glm::vec3 relativeVelocity{0};

    int contactCount = 0;
    std::array<ContactPoint, MaxContacts> contacts{};

    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
    std::span<const ContactPoint> Contacts() const { return {contacts.data(), static_cast<size_t>(contactCount)}; }
};

}  // namespace Engine
