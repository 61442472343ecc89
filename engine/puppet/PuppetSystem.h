#pragma once
// Runs the puppets of a World in the frame loop:
//   Update phase, first:        PuppetFixTargets   the models' bones go back to the animated
//                                                  pose (the last frame's write is undone)
//   FixedUpdate, before PhysicsSync: PuppetFixedUpdate  behaviours' fixed hooks, state blends,
//                                                  pins and muscle torques
//   LateUpdate, after the core's late update and the camera brain: PuppetWrite  behaviours'
//                                                  after-frame hooks, the animated pose is read,
//                                                  the ragdoll is mapped onto it, OnAfterWrite
// and sets up puppets whose models were not ready at their creation (PuppetInitiate, before
// the first OnStart of a frame). It also answers which puppet owns a body.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace Engine {

class Puppet;
class Rigidbody;
class World;

class PuppetSystem final : public Subsystem {
public:
    static constexpr std::string_view FixTargetsStep = "PuppetFixTargets";
    static constexpr std::string_view FixedStep = "PuppetFixedUpdate";
    static constexpr std::string_view WriteStep = "PuppetWrite";
    static constexpr std::string_view InitiateStep = "PuppetInitiate";
    static constexpr std::string_view FixedInitiateStep = "PuppetFixedInitiate";

    explicit PuppetSystem(World& world);

    void AddLoopSteps(PlayerLoopSystem& loop) override;

    void Add(Puppet* puppet);
    void Remove(Puppet* puppet);
    void AddBody(const Rigidbody* body, Puppet* puppet);
    void RemoveBodies(const Puppet* puppet);
    Puppet* FindOwner(const Rigidbody* body) const;
    int PuppetCount() const;

    void InitiatePending();
    void FixTargets();
    void Fixed(float dt);
    void Write(float dt);

private:
    template <class F>
    void ForEach(F f);

    World& _world;
    std::vector<Puppet*> _puppets;
    bool _iterating = false;
    bool _holes = false;
    struct Owner {
        Ref<Rigidbody> body;
        Ref<Puppet> puppet;
    };
    std::unordered_map<const Rigidbody*, Owner> _owners;
};

}  // namespace Engine
