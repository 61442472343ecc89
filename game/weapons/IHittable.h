#pragma once
// A thing that takes close-range damage (the hover-board rig's dig or hit action finds it on
// the shapes it overlaps and calls the first one).
class IHittable {
public:
    virtual ~IHittable() = default;
    virtual void TakeDamage(int damage) = 0;
};
