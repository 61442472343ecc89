#pragma once
// A collision of one of the puppet's bodies, as behaviours receive it.
namespace Engine {

class Muscle;
struct Collision;

struct MuscleCollision {
    // The muscle whose body was hit.
    Muscle& hit;
    // Seen from the muscle's side: `Contact.collider` is what it met.
    const Collision& contact;
    // Whatever it met belongs to the same puppet (its own limbs touching).
    bool isInternal = false;
};

}  // namespace Engine
