#pragma once
// Tells when a set of jointed bodies has come to rest as a whole. A ragdoll never falls asleep by
// itself: the joints' error correction keeps nudging single light limbs above the engine's own
// sleep thresholds. Here the averages decide. Each step the caller adds the bodies, and End says
// whether their mean speed and spin have now stayed low long enough; motion above either limit
// starts the watch over.
namespace Engine {

class Rigidbody;

class RestWatch {
public:
    void Add(const Rigidbody& body);
    // True on the one step at which the bodies added since the last End come to rest: their mean
    // speed (m/s) and spin (rad/s) stayed at or below `speed` and `spin` for `seconds`.
    bool End(float dt, float speed, float spin, float seconds);
    bool AtRest() const { return _atRest; }
    void Reset();

private:
    float _v2 = 0.0f;
    float _w2 = 0.0f;
    int _count = 0;
    float _timer = 0.0f;
    bool _atRest = false;
};

}  // namespace Engine
