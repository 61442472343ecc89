#pragma once
// The active ragdoll: one physics body per main bone (a muscle) follows the animated model.
// Every physics step each body is pulled to where its target bone is in the world (the pin)
// and its joint turns it to the target's pose relative to its parent (the muscle); once a
// frame, after all frame updates, the ragdoll's pose is written back onto the animated model
// by the mapping weight and OnAfterWrite is raised (IK on top of the ragdoll pose runs there).
//
// The puppet lives on its own object, which nothing may move while playing (bodies under a
// moved object are carried along with it): give it a still parent, next to the character
// controller that carries the animated model. Its ragdoll bodies are children of that object.
//
// Template JSON, built from the model's rig (PuppetBuilder makes the bodies and joints when
// the puppet is created; "_build" is optional):
//   {"name": "Puppet", "components": [{"type": "Puppet",
//       "_targetRoot": {"ref": "Controller/Model"}, "_buildFromRig": true,
//       "_build": {"TotalMass": 75, "Layer": 9},
//       "_state": "Alive", "_mode": "Active", "_pinWeight": 1, "_muscleWeight": 1}]}
// or with a ragdoll made by hand, muscles in order with the hips first:
//   "_muscles": [{"Body": {"ref": "Puppet/Hips"}, "Target": {"ref": "Controller/Model/Hips"},
//                 "Props": {"PinWeight": 1, "MuscleWeight": 1}}, ...]
// Behaviours (PuppetBehaviour components) sit on the puppet's object, below it, or on objects
// next to it ("Behaviours"); the first enabled one is activated when the puppet is set up.
//
// States (Alive, Dead, Frozen) are asked for and carried out at the puppet's next update,
// blending over _stateBlendTime; the mode (Active, Kinematic) changes at once.
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/physics/RestWatch.h"
#include "engine/puppet/Muscle.h"
#include "engine/puppet/MuscleConfig.h"
#include "engine/puppet/PuppetBehaviour.h"
#include "engine/puppet/PuppetBuildOptions.h"
#include "engine/puppet/PuppetState.h"

namespace Engine {

class PuppetBehaviour;
class Rigidbody;
class Transform;
struct Collision;

class Puppet final : public Behaviour {
    SANDBOX_REFLECT(Puppet);

public:
    Puppet();
    ~Puppet() override;

    // The puppet whose ragdoll holds `body`; null for a body of no puppet.
    static Puppet* FromBody(const Rigidbody* body);
    // The puppet an object near it belongs to: on the object or one of its children, else the
    // same one level up, and so on ("Root/Behaviours" finds "Root/Puppet"; bots side by side
    // under one folder each find their own).
    static Puppet* NearestTo(const Transform& t);

    // ---- state
    PuppetState State() const { return _currentState; }
    // The state before the last change was carried out (OnResurrect tells dead from frozen).
    PuppetState PreviousState() const { return _previousState; }
    // Asks for a state; it is carried out at the next update. Asking for the state the puppet
    // is in (and is not leaving) changes nothing.
    void SetState(PuppetState state);
    void Kill() { SetState(PuppetState::Dead); }
    void Freeze() { SetState(PuppetState::Frozen); }
    // Dead or frozen becomes alive; an alive puppet stays as it is.
    void Resurrect() { SetState(PuppetState::Alive); }
    bool IsAlive() const { return _currentState == PuppetState::Alive; }
    // A state change is waiting for the next update or its blend is still running.
    bool IsSwitchingState() const;
    // Raised when a state change is carried out, with the new state.
    Event<PuppetState> OnStateChanged;

    PuppetMode Mode() const { return _mode; }
    void SetMode(PuppetMode mode);

    // ---- muscles
    bool IsInitiated() const { return _initiated; }
    std::span<Muscle> Muscles() { return _muscleRuntime; }
    std::span<const Muscle> Muscles() const { return _muscleRuntime; }
    int MuscleCount() const { return static_cast<int>(_muscleRuntime.size()); }
    Muscle* FindMuscle(HumanBone bone);
    // Index of the muscle whose body this is, or -1.
    int MuscleIndexOf(const Rigidbody* body) const;
    Transform* TargetRoot() const { return _targetRoot.Get(); }

    // A disconnected muscle's joint lets go: the body (and the muscles below it) fly free and
    // limp, and it is no longer mapped. Reconnecting puts it back where its parent holds it.
    void DisconnectMuscle(int index);
    void ReconnectMuscle(int index);

    // ---- master weights (multiply every muscle's own)
    float PinWeight() const { return _pinWeight; }
    void SetPinWeight(float w);
    float MuscleWeight() const { return _muscleWeight; }
    void SetMuscleWeight(float w);
    float MappingWeight() const { return _mappingWeight; }
    void SetMappingWeight(float w);

    // ---- behaviours
    const std::vector<Ref<PuppetBehaviour>>& Behaviours() const { return _behaviours; }
    PuppetBehaviour* ActiveBehaviour() const { return _activeBehaviour.Get(); }
    template <class T>
    T* GetBehaviour() const;
    // Behaviours reach the puppet through these.
    void ActivateBehaviour(PuppetBehaviour& behaviour);
    void AddBehaviour(PuppetBehaviour& behaviour);

    // Raised once a frame after the ragdoll's pose has been written onto the animated model.
    Event<> OnAfterWrite;

    // ---- lifecycle
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- the puppet subsystem drives these
    // Sets the puppet up once its model and bodies are ready; false while they are not (it is
    // tried again before the next frame's first OnStart). `report` logs why it is not ready
    // and gives up.
    bool TryInitiate(bool report = false);
    bool WantsInitiate() const { return !_initiated && !_initiateFailed; }
    void RestoreTargets();
    void FixedStep(float dt);
    void LateStep(float dt);
    // A body of this puppet met something (from its MuscleContactRelay).
    void MuscleCollided(int muscle, const Collision& collision);

private:
    friend class PuppetBuilder;
    enum class FinalPose { Saved, Targets, Reattach };

    bool BuildFromRig(std::string& outError);
    bool Ready(std::string& outWhy) const;
    void CheckSettings();
    bool ReadConfig(std::string& outError);
    void MeasureAnchors();
    void MeasureMuscles();
    void GatherBehaviours();
    bool Runs(const PuppetBehaviour& b) const;
    void UpdateAttached();
    void ReadTargets(float dt, bool first);
    void ApplyState();
    void UpdateBlend(float dt);
    void UpdateRest(float dt);
    void DriveMuscles(float dt);
    void DriveKinematic(float dt);
    static float InertiaAbout(const Muscle& m, const glm::quat& rotation, const glm::vec3& anchorLocal,
                              const glm::vec3& axis);
    void Pin(Muscle& m, float weight, float dt);
    void Turn(Muscle& m, float spring, float damper, float feedForward, float maxTorque, float dt);
    void Map();
    void BuildJointsInCentrePose();
    // Moves every body to the pose asked for (where it is, where the targets are, or back onto
    // the joint of the reattached muscle) and hands it to the physics at once.
    void PlaceBodies(FinalPose final, int reattached = -1);
    void SetBodiesActive(bool active);
    void SetBodiesKinematic(bool kinematic);
    void WakeBodies();

    // Content defaults of the tuning below, also what a bad value in content falls back to.
    static constexpr float DefaultStateBlendTime = 0.4f;
    static constexpr float DefaultDeadMuscleWeight = 0.0f;
    static constexpr float DefaultDeadMuscleDamper = 0.08f;
    static constexpr float DefaultPinWeight = 1.0f;
    static constexpr float DefaultMuscleWeight = 1.0f;
    static constexpr float DefaultMappingWeight = 1.0f;
    static constexpr float DefaultPinSpring = 2500.0f;
    static constexpr float DefaultPinDamper = 100.0f;
    static constexpr float DefaultPinDistanceFalloff = 4.0f;
    static constexpr float DefaultPinMaxAcceleration = 300.0f;
    static constexpr float DefaultMuscleSpring = 5000.0f;
    static constexpr float DefaultMuscleDamper = 60.0f;
    static constexpr float DefaultMaxMuscleTorque = 800.0f;
    static constexpr float DefaultRestSpeed = 0.15f;
    static constexpr float DefaultRestSpin = 1.0f;
    static constexpr float DefaultRestTime = 0.6f;

    // Content.
    Ref<Transform> _targetRoot;
    bool _buildFromRig = false;
    PuppetBuildOptions _build;
    std::vector<MuscleConfig> _muscles;
    PuppetState _state = PuppetState::Alive;  // the state asked for
    PuppetMode _mode = PuppetMode::Active;
    float _stateBlendTime = DefaultStateBlendTime;
    // Muscle weight and damper of a dead or frozen puppet, as shares of an alive one's.
    float _deadMuscleWeight = DefaultDeadMuscleWeight;
    float _deadMuscleDamper = DefaultDeadMuscleDamper;
    float _pinWeight = DefaultPinWeight;
    float _muscleWeight = DefaultMuscleWeight;
    float _mappingWeight = DefaultMappingWeight;
    // Pin: spring (1/s^2) and damper (1/s) of the pull to the target, its fall-off with distance
    // (1/m: at 1 / falloff metres off target the pin has half its strength) and a cap on the
    // acceleration it gives (m/s^2) so that nothing explodes when a body is held far away.
    float _pinSpring = DefaultPinSpring;
    float _pinDamper = DefaultPinDamper;
    float _pinDistanceFalloff = DefaultPinDistanceFalloff;
    float _pinMaxAcceleration = DefaultPinMaxAcceleration;
    // Muscle: spring (1/s^2) and damper (1/s) of the joint drive, and the torque cap (N m) of a
    // muscle with MaxForce 1.
    float _muscleSpring = DefaultMuscleSpring;
    float _muscleDamper = DefaultMuscleDamper;
    float _maxMuscleTorque = DefaultMaxMuscleTorque;
    // Restore the model's bones to the animated pose at the start of every frame, so a bone
    // no animation writes does not follow the ragdoll for ever.
    bool _fixTargetTransforms = true;
    // A limp ragdoll whose bodies move slower than these on average (m/s, rad/s) for _restTime
    // seconds is at rest: a dead one is put to sleep (the solver's small corrections would keep
    // it twitching for ever), a frozen one is held still (its bodies turn kinematic).
    float _restSpeed = DefaultRestSpeed;
    float _restSpin = DefaultRestSpin;
    float _restTime = DefaultRestTime;

    // Run time.
    std::vector<Muscle> _muscleRuntime;
    std::vector<uint8_t> _attached;  // connected, and every muscle above it too
    struct Pose {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };
    std::vector<Pose> _scratch;
    std::vector<uint8_t> _mapWritten;  // Map: the muscles whose bone it has written this frame
    std::vector<Ref<PuppetBehaviour>> _behaviours;
    Ref<PuppetBehaviour> _activeBehaviour;
    PuppetState _currentState = PuppetState::Alive;
    PuppetState _previousState = PuppetState::Alive;
    float _aliveBlend = 1.0f;  // 1 alive .. 0 dead, moving at 1 / _stateBlendTime
    bool _initiated = false;
    bool _initiateFailed = false;
    bool _wasDisabled = false;
    bool _hasRead = false;
    bool _mapped = false;  // the last write moved the model's bones
    bool _held = false;    // frozen at rest: the bodies are kinematic
    RestWatch _rest;       // a limp ragdoll at rest is put to sleep (until something wakes it)
    double _readTime = 0.0;
};

template <class T>
T* Puppet::GetBehaviour() const {
    for (const Ref<PuppetBehaviour>& b : _behaviours)
        if (T* t = dynamic_cast<T*>(b.Get())) return t;
    return nullptr;
}

}  // namespace Engine
