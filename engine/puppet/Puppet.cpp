#include "engine/puppet/Puppet.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Humanoid.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/MuscleCollision.h"
#include "engine/puppet/PuppetBehaviour.h"
#include "engine/puppet/PuppetBuilder.h"
#include "engine/puppet/PuppetSystem.h"
#include "engine/puppet/detail/PuppetMath.h"

namespace Engine {

SANDBOX_DESCRIBE(Puppet) {
    t.Field("_targetRoot", &Puppet::_targetRoot)
        .Field("_buildFromRig", &Puppet::_buildFromRig)
        .Field("_build", &Puppet::_build)
        .Field("_muscles", &Puppet::_muscles)
        .Field("_state", &Puppet::_state)
        .Field("_mode", &Puppet::_mode)
        .Field("_stateBlendTime", &Puppet::_stateBlendTime)
        .Field("_deadMuscleWeight", &Puppet::_deadMuscleWeight)
        .Field("_deadMuscleDamper", &Puppet::_deadMuscleDamper)
        .Field("_pinWeight", &Puppet::_pinWeight)
        .Field("_muscleWeight", &Puppet::_muscleWeight)
        .Field("_mappingWeight", &Puppet::_mappingWeight)
        .Field("_pinSpring", &Puppet::_pinSpring)
        .Field("_pinDamper", &Puppet::_pinDamper)
        .Field("_pinDistanceFalloff", &Puppet::_pinDistanceFalloff)
        .Field("_pinMaxAcceleration", &Puppet::_pinMaxAcceleration)
        .Field("_muscleSpring", &Puppet::_muscleSpring)
        .Field("_muscleDamper", &Puppet::_muscleDamper)
        .Field("_maxMuscleTorque", &Puppet::_maxMuscleTorque)
        .Field("_fixTargetTransforms", &Puppet::_fixTargetTransforms)
        .Field("_restSpeed", &Puppet::_restSpeed)
        .Field("_restSpin", &Puppet::_restSpin)
        .Field("_restTime", &Puppet::_restTime)
        .Method("Kill", &Puppet::Kill)
        .Method("Freeze", &Puppet::Freeze)
        .Method("Resurrect", &Puppet::Resurrect);
}

namespace {

// Target motion faster than this is a cut or a teleport of the model, not motion to follow.
constexpr float MaxTargetSpeed = 30.0f;  // m/s
constexpr float MaxTargetSpin = 40.0f;   // rad/s
// Extrapolating the animation further than this ahead of its last frame guesses too much.
constexpr float MaxLead = 0.1f;
// A limp body moving slower than this is left alone, so that it can fall asleep.
constexpr float RestLinear = 0.3f;
constexpr float RestAngular = 0.4f;

float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

Humanoid* FindHumanoid(Transform* root) {
    if (!root) return nullptr;
    if (Humanoid* h = root->GetGameObject()->GetComponent<Humanoid>()) return h;
    return root->GetGameObject()->GetComponentInChildren<Humanoid>(true);
}

}  // namespace

Puppet::Puppet() = default;
Puppet::~Puppet() = default;

Puppet* Puppet::NearestTo(const Transform& t) {
    for (const Transform* level = &t; level; level = level->Parent()) {
        if (Puppet* p = level->GetGameObject()->GetComponent<Puppet>()) return p;
        for (Transform* child : level->Children())
            if (Puppet* p = child->GetGameObject()->GetComponent<Puppet>()) return p;
    }
    return nullptr;
}

Puppet* Puppet::FromBody(const Rigidbody* body) {
    if (!body) return nullptr;
    PuppetSystem* system = body->GetWorld().Get<PuppetSystem>();
    return system ? system->FindOwner(body) : nullptr;
}

// ------------------------------------------------------------------ state, mode, weights

void Puppet::SetState(PuppetState state) {
    if (state != PuppetState::Alive && state != PuppetState::Dead && state != PuppetState::Frozen) {
        Log::Error("Puppet on '{}': there is no state {}; ignored", GetTransform()->Path(), static_cast<int>(state));
        return;
    }
    _state = state;
    if (!_initiated) _currentState = state;
}

bool Puppet::IsSwitchingState() const {
    const float target = _currentState == PuppetState::Alive ? 1.0f : 0.0f;
    return _state != _currentState || _aliveBlend != target;
}

void Puppet::SetPinWeight(float w) { _pinWeight = NonNegative(w); }
void Puppet::SetMuscleWeight(float w) { _muscleWeight = NonNegative(w); }
void Puppet::SetMappingWeight(float w) { _mappingWeight = std::clamp(NonNegative(w), 0.0f, 1.0f); }

void Puppet::SetMode(PuppetMode mode) {
    if (mode != PuppetMode::Active && mode != PuppetMode::Kinematic) {
        Log::Error("Puppet on '{}': there is no mode {}; ignored", GetTransform()->Path(), static_cast<int>(mode));
        return;
    }
    if (mode == _mode) return;
    _mode = mode;
    _held = false;
    // A puppet not set up or switched off takes its mode when it starts working.
    if (!_initiated || !IsActiveAndEnabled()) return;
    if (mode == PuppetMode::Kinematic) {
        SetBodiesKinematic(true);
    } else {
        SetBodiesKinematic(false);
        PlaceBodies(FinalPose::Targets);
        for (size_t i = 0; i < _behaviours.size(); ++i)
            if (PuppetBehaviour* b = _behaviours[i].Get()) b->OnReactivate();
    }
}

// ------------------------------------------------------------------ muscles

Muscle* Puppet::FindMuscle(HumanBone bone) {
    for (Muscle& m : _muscleRuntime)
        if (m.bone == bone) return &m;
    return nullptr;
}

int Puppet::MuscleIndexOf(const Rigidbody* body) const {
    if (!body) return -1;
    for (const Muscle& m : _muscleRuntime)
        if (m.body.Get() == body) return m.index;
    return -1;
}

void Puppet::UpdateAttached() {
    _attached.resize(_muscleRuntime.size());
    for (Muscle& m : _muscleRuntime) {
        const bool parentAttached = m.parentIndex < 0 || _attached[static_cast<size_t>(m.parentIndex)];
        _attached[static_cast<size_t>(m.index)] = m._connected && parentAttached;
    }
}

void Puppet::DisconnectMuscle(int index) {
    if (!_initiated || index <= 0 || index >= MuscleCount()) return;
    Muscle& m = _muscleRuntime[static_cast<size_t>(index)];
    if (!m._connected || m.parentIndex < 0) return;
    m._connected = false;
    UpdateAttached();
    if (ConfigurableJoint* j = m.joint.Get()) j->SetEnabled(false);
}

void Puppet::ReconnectMuscle(int index) {
    if (!_initiated || index <= 0 || index >= MuscleCount()) return;
    Muscle& m = _muscleRuntime[static_cast<size_t>(index)];
    if (m._connected) return;
    m._connected = true;
    UpdateAttached();
    // Put back where its parent holds it first: a joint snapping a body in from afar kicks it.
    PlaceBodies(FinalPose::Reattach, index);
    if (ConfigurableJoint* j = m.joint.Get()) j->SetEnabled(true);
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (PuppetBehaviour* b = _behaviours[i].Get()) b->OnMuscleReconnected(m);
}

// ------------------------------------------------------------------ behaviours

bool Puppet::Runs(const PuppetBehaviour& b) const {
    return b.IsActiveAndEnabled() && (b._forceActive || _activeBehaviour.Get() == &b);
}

void Puppet::AddBehaviour(PuppetBehaviour& behaviour) {
    for (const Ref<PuppetBehaviour>& b : _behaviours)
        if (b.Get() == &behaviour) return;
    behaviour._puppet = this;
    _behaviours.push_back(&behaviour);
    if (_initiated && !behaviour._initiated) {
        behaviour._initiated = true;
        behaviour.OnInitiate();
    }
}

void Puppet::ActivateBehaviour(PuppetBehaviour& behaviour) {
    AddBehaviour(behaviour);
    PuppetBehaviour* old = _activeBehaviour.Get();
    _activeBehaviour = &behaviour;
    if (!_initiated) return;  // activated when the puppet is set up
    if (old && old != &behaviour) old->OnDeactivate();
    behaviour.OnActivate();
}

void Puppet::GatherBehaviours() {
    Transform* root = GetTransform()->Parent() ? GetTransform()->Parent() : GetTransform();
    std::vector<PuppetBehaviour*> found;
    root->GetGameObject()->GetComponentsInChildren(found, true);
    for (PuppetBehaviour* b : found) {
        Puppet* owner = b->_puppet ? b->_puppet.Get() : NearestTo(*b->GetTransform());
        if (owner == this) AddBehaviour(*b);
    }
}

// ------------------------------------------------------------------ lifecycle

void Puppet::OnCreate() { TryInitiate(false); }

void Puppet::OnEnable() {
    if (PuppetSystem* s = GetWorld().Get<PuppetSystem>()) s->Add(this);
    if (!_initiated || !_wasDisabled) return;
    _wasDisabled = false;
    // Back on: the bodies return, standing where the model is now (a held frozen body where it lay).
    ReadTargets(0.0f, true);
    SetBodiesActive(true);
    SetBodiesKinematic(_mode == PuppetMode::Kinematic || _held);
    PlaceBodies(_held ? FinalPose::Saved : FinalPose::Targets);
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (PuppetBehaviour* b = _behaviours[i].Get()) b->OnReactivate();
}

void Puppet::OnDisable() {
    if (PuppetSystem* s = GetWorld().Get<PuppetSystem>()) s->Remove(this);
    if (!_initiated) return;
    // A switched-off puppet's ragdoll leaves the world instead of lying about invisible, and
    // the model goes back to its animated pose.
    RestoreTargets();
    SetBodiesActive(false);
    _wasDisabled = true;
}

void Puppet::OnDestroy() {
    if (PuppetSystem* s = GetWorld().Get<PuppetSystem>()) {
        s->Remove(this);
        s->RemoveBodies(this);
    }
}

bool Puppet::BuildFromRig(std::string& outError) {
    Humanoid* humanoid = FindHumanoid(_targetRoot.Get());
    if (!humanoid) {
        outError = "_buildFromRig is set but " + _targetRoot->Path() + " has no Humanoid";
        return false;
    }
    std::vector<MuscleConfig> muscles;
    if (!PuppetBuilder::BuildRagdoll(*GetTransform(), *humanoid, _build, muscles, outError)) return false;
    _muscles = std::move(muscles);
    return true;
}

bool Puppet::Ready(std::string& outWhy) const {
    if (!_targetRoot) {
        outWhy = "_targetRoot (the animated model) is not set";
        return false;
    }
    if (_buildFromRig && _muscles.empty()) {
        Humanoid* humanoid = FindHumanoid(_targetRoot.Get());
        if (humanoid && !humanoid->IsValid()) {
            outWhy = "the humanoid skeleton of " + _targetRoot->Path() + " is not complete";
            return false;
        }
        return true;
    }
    for (size_t i = 0; i < _muscles.size(); ++i) {
        const Rigidbody* body = _muscles[i].body.Get();
        // Bodies not registered with the physics yet would be built where they stand, with
        // their joint limits centred on that pose.
        if (body && !body->IsActiveAndEnabled()) {
            outWhy =
                "the body of muscle " + std::to_string(i) + " (" + body->GetTransform()->Path() + ") is not active";
            return false;
        }
    }
    return true;
}

bool Puppet::TryInitiate(bool report) {
    if (_initiated) return true;
    if (_initiateFailed) return false;
    const std::string path = GetTransform()->Path();
    std::string why;
    if (!Ready(why)) {
        if (report) {
            Log::Error("Puppet on '{}': {}; the puppet does nothing", path, why);
            _initiateFailed = true;
        }
        return false;
    }
    if (_buildFromRig && _muscles.empty() && !BuildFromRig(why)) {
        Log::Error("Puppet on '{}': {}; the puppet does nothing", path, why);
        _initiateFailed = true;
        return false;
    }
    CheckSettings();
    if (!ReadConfig(why)) {
        Log::Error("Puppet on '{}': {}; the puppet does nothing", path, why);
        _muscleRuntime.clear();
        _initiateFailed = true;
        return false;
    }
    UpdateAttached();
    _scratch.resize(_muscleRuntime.size());
    _mapWritten.reserve(_muscleRuntime.size());
    MeasureAnchors();
    // Whatever pose the bodies were made in (a copy of a puppet lying on the ground), their
    // joints are built in the limits' centre pose.
    BuildJointsInCentrePose();
    MeasureMuscles();
    ReadTargets(0.0f, true);
    if (PuppetSystem* s = GetWorld().Get<PuppetSystem>())
        for (const Muscle& m : _muscleRuntime) s->AddBody(m.body.Get(), this);
    _currentState = _state;
    _aliveBlend = _state == PuppetState::Alive ? 1.0f : 0.0f;
    _initiated = true;
    if (_mode == PuppetMode::Kinematic) SetBodiesKinematic(true);

    GatherBehaviours();
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (PuppetBehaviour* b = _behaviours[i].Get(); b && !b->_initiated) {
            b->_initiated = true;
            b->OnInitiate();
        }
    PuppetBehaviour* first = _activeBehaviour.Get();
    if (!first)
        for (const Ref<PuppetBehaviour>& b : _behaviours)
            if (b && b->Enabled()) {
                first = b.Get();
                break;
            }
    _activeBehaviour = nullptr;
    if (first) ActivateBehaviour(*first);
    // Switched off in content: its ragdoll waits out of the world until it is switched on.
    if (!Enabled()) {
        SetBodiesActive(false);
        _wasDisabled = true;
    }
    return true;
}

void Puppet::CheckSettings() {
    const std::string where = "Puppet on '" + GetTransform()->Path() + "'";
    auto check = [&](const char* field, float& value, float fallback, float high = 3.4e38f) {
        CheckSetting(where, field, value, fallback, 0.0f, high);
    };
    check("_stateBlendTime", _stateBlendTime, DefaultStateBlendTime);
    check("_deadMuscleWeight", _deadMuscleWeight, DefaultDeadMuscleWeight, 1.0f);
    check("_deadMuscleDamper", _deadMuscleDamper, DefaultDeadMuscleDamper, 1.0f);
    check("_pinWeight", _pinWeight, DefaultPinWeight);
    check("_muscleWeight", _muscleWeight, DefaultMuscleWeight);
    check("_mappingWeight", _mappingWeight, DefaultMappingWeight, 1.0f);
    check("_pinSpring", _pinSpring, DefaultPinSpring);
    check("_pinDamper", _pinDamper, DefaultPinDamper);
    check("_pinDistanceFalloff", _pinDistanceFalloff, DefaultPinDistanceFalloff);
    check("_pinMaxAcceleration", _pinMaxAcceleration, DefaultPinMaxAcceleration);
    check("_muscleSpring", _muscleSpring, DefaultMuscleSpring);
    check("_muscleDamper", _muscleDamper, DefaultMuscleDamper);
    check("_maxMuscleTorque", _maxMuscleTorque, DefaultMaxMuscleTorque);
    check("_restSpeed", _restSpeed, DefaultRestSpeed);
    check("_restSpin", _restSpin, DefaultRestSpin);
    check("_restTime", _restTime, DefaultRestTime);
}

bool Puppet::ReadConfig(std::string& outError) {
    _muscleRuntime.clear();
    if (_muscles.empty()) {
        outError = "it has no muscles (list them in _muscles or set _buildFromRig)";
        return false;
    }
    _muscleRuntime.reserve(_muscles.size());
    for (size_t i = 0; i < _muscles.size(); ++i) {
        const MuscleConfig& c = _muscles[i];
        const std::string which = "muscle " + std::to_string(i);
        Rigidbody* body = c.body.Get();
        if (!body) {
            outError = which + " has no Body";
            return false;
        }
        if (!c.target) {
            outError = which + " (" + body->GetTransform()->Path() + ") has no Target bone";
            return false;
        }
        if (!Math::IsFinite(c.limitCentre) || glm::dot(c.limitCentre, c.limitCentre) < 1e-6f) {
            outError = which + " has a LimitCentre that is not a rotation";
            return false;
        }
        Muscle m;
        m.index = static_cast<int>(i);
        m.body = body;
        m.target = c.target;
        m.props = c.props;
        m.joint = body->GetComponent<ConfigurableJoint>();
        m.bone = HumanBones::FromName(c.target->GetGameObject()->Name());
        m._name = body->GetGameObject()->Name();
        m._limitCentre = glm::normalize(c.limitCentre);
        for (const Muscle& other : _muscleRuntime)
            if (other.body.Get() == body) {
                outError = which + " uses the body of muscle " + std::to_string(other.index) + " again";
                return false;
            }
        if (const ConfigurableJoint* j = m.joint.Get(); j && j->ConnectedBody()) {
            const int parent = MuscleIndexOf(j->ConnectedBody());
            if (parent < 0) {
                outError = which + " (" + body->GetTransform()->Path() +
                           ") is jointed to a body that is not an earlier muscle; list parents before children";
                return false;
            }
            m.parentIndex = parent;
        }
        if (i == 0 && m.parentIndex >= 0) {
            outError = "the first muscle (the hips) must not be jointed to another muscle";
            return false;
        }
        _muscleRuntime.push_back(std::move(m));
    }
    return true;
}

void Puppet::MeasureAnchors() {
    // From the Transforms: the physics may not have built the bodies yet.
    for (Muscle& m : _muscleRuntime) {
        Transform* bt = m.body->GetTransform();
        Transform* target = m.target.Get();
        const glm::vec3 p = bt->Position();
        const glm::quat r = bt->Rotation();
        const glm::quat boneInverse = glm::inverse(target->Rotation());
        m._boneToBodyRotation = glm::normalize(boneInverse * r);
        m._boneToBodyPosition = boneInverse * (p - target->Position());
        m._anchorLocal = m.joint ? m.joint->Anchor() : glm::vec3(0);
        if (m.parentIndex >= 0) {
            Transform* pt = _muscleRuntime[static_cast<size_t>(m.parentIndex)].body->GetTransform();
            m._anchorInParent = glm::inverse(pt->Rotation()) * (p + r * m._anchorLocal - pt->Position());
        }
    }
}

void Puppet::MeasureMuscles() {
    for (Muscle& m : _muscleRuntime) {
        Rigidbody* rb = m.body.Get();
        m._mass = rb->Mass();
        m._comLocal = glm::inverse(rb->Rotation()) * (rb->WorldCenterOfMass() - rb->Position());
        m._inertiaDiagonal = rb->InertiaTensor();
        m._share = 0.0f;
    }
    // A body that several muscles turn at once (the chest: its own joint, the head's and both
    // arms') gives each of them its share of its inertia, so that together they do not overshoot.
    for (Muscle& m : _muscleRuntime) {
        m._share += 1.0f;  // its own joint, or a root's turn to its target
        if (m.parentIndex >= 0) _muscleRuntime[static_cast<size_t>(m.parentIndex)]._share += 1.0f;
    }
}

float Puppet::InertiaAbout(const Muscle& m, const glm::quat& rotation, const glm::vec3& anchorLocal,
                           const glm::vec3& axis) {
    const glm::vec3 n = glm::inverse(rotation) * axis;
    const glm::vec3& d = m._inertiaDiagonal;
    const glm::vec3 r = m._comLocal - anchorLocal;
    const float along = glm::dot(r, n);
    const float own = d.x * n.x * n.x + d.y * n.y * n.y + d.z * n.z * n.z;
    return (own + m._mass * (glm::dot(r, r) - along * along)) / m._share;
}

// ------------------------------------------------------------------ the frame

void Puppet::ReadTargets(float dt, bool first) {
    for (Muscle& m : _muscleRuntime) {
        Transform* bone = m.target.Get();
        if (!bone) continue;
        const glm::vec3 bonePosition = bone->Position();
        const glm::quat boneRotation = bone->Rotation();
        if (!Math::IsFinite(bonePosition) || !Math::IsFinite(boneRotation)) {
            // A broken pose is not followed: the muscle keeps its last target, standing still.
            m._targetVelocity = m._targetAngularVelocity = glm::vec3(0);
            m.mappedVelocity = m.mappedAngularVelocity = glm::vec3(0);
            continue;
        }
        m._boneWorldPosition = bonePosition;
        m._boneWorldRotation = boneRotation;
        m._boneLocalPosition = bone->LocalPosition();
        m._boneLocalRotation = bone->LocalRotation();
        const glm::quat rotation = glm::normalize(m._boneWorldRotation * m._boneToBodyRotation);
        const glm::vec3 position = m._boneWorldPosition + m._boneWorldRotation * m._boneToBodyPosition;
        glm::vec3 velocity(0), spin(0);
        if (!first && dt > 0.0f) {
            const glm::vec3 oldCom = m._targetPosition + m._targetRotation * m._comLocal;
            const glm::vec3 newCom = position + rotation * m._comLocal;
            velocity = (newCom - oldCom) / dt;
            spin = detail::RotationVector(rotation * glm::inverse(m._targetRotation)) / dt;
            if (glm::dot(velocity, velocity) > MaxTargetSpeed * MaxTargetSpeed ||
                glm::dot(spin, spin) > MaxTargetSpin * MaxTargetSpin || !Math::IsFinite(velocity) ||
                !Math::IsFinite(spin)) {
                velocity = glm::vec3(0);
                spin = glm::vec3(0);
            }
        }
        m._targetPosition = position;
        m._targetRotation = rotation;
        m._targetVelocity = velocity;
        m._targetAngularVelocity = spin;
        m.mappedVelocity = velocity;
        m.mappedAngularVelocity = spin;
    }
    _readTime = GetClock().GetTime();
    _hasRead = true;
}

void Puppet::RestoreTargets() {
    // Only after a frame whose write moved the bones: in kinematic mode, or switched off, the
    // model must show its animation, not the ragdoll pose the last write left on it (read back
    // as the animated pose, that would become the target for good).
    if (!_initiated || !_mapped) return;
    _mapped = false;
    if (!_fixTargetTransforms) return;
    for (const Muscle& m : _muscleRuntime)
        if (Transform* bone = m.target.Get()) {
            bone->SetLocalPosition(m._boneLocalPosition);
            bone->SetLocalRotation(m._boneLocalRotation);
        }
}

void Puppet::ApplyState() {
    if (_state == _currentState) return;
    const PuppetState from = _currentState;
    _previousState = from;
    _currentState = _state;
    if (_held) {
        _held = false;
        SetBodiesKinematic(_mode == PuppetMode::Kinematic);
    }
    _rest.Reset();
    if (_currentState == PuppetState::Alive) WakeBodies();
    if (_currentState == PuppetState::Alive && from != PuppetState::Alive)
        for (size_t i = 0; i < _behaviours.size(); ++i)
            if (PuppetBehaviour* b = _behaviours[i].Get()) b->OnResurrect();
    OnStateChanged.Invoke(_currentState);
}

void Puppet::UpdateBlend(float dt) {
    const float target = _currentState == PuppetState::Alive ? 1.0f : 0.0f;
    const float rate = _stateBlendTime > 1e-4f ? dt / _stateBlendTime : 1.0f;
    _aliveBlend = Math::MoveTowards(_aliveBlend, target, rate);
}

void Puppet::UpdateRest(float dt) {
    if (_currentState == PuppetState::Alive || _held) return;
    for (const Muscle& m : _muscleRuntime)
        if (const Rigidbody* rb = m.body.Get(); rb && rb->IsActiveAndEnabled()) _rest.Add(*rb);
    if (!_rest.End(dt, _restSpeed, _restSpin, _restTime)) return;
    if (_currentState == PuppetState::Frozen) {
        SetBodiesKinematic(true);
        _held = true;
    } else {
        for (const Muscle& m : _muscleRuntime)
            if (Rigidbody* rb = m.body.Get()) rb->Sleep();
    }
}

void Puppet::FixedStep(float dt) {
    if (!_initiated || !(dt > 0.0f)) return;
    ApplyState();
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (PuppetBehaviour* b = _behaviours[i].Get(); b && Runs(*b)) b->OnPuppetFixedUpdate(dt);
    UpdateBlend(dt);
    if (_mode == PuppetMode::Kinematic) {
        DriveKinematic(dt);
        return;
    }
    UpdateRest(dt);
    if (!_held) DriveMuscles(dt);
}

void Puppet::LateStep(float dt) {
    if (!_initiated) return;
    ApplyState();
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (PuppetBehaviour* b = _behaviours[i].Get(); b && Runs(*b)) b->OnPuppetLateUpdate(dt);
    ReadTargets(dt, !_hasRead);
    if (_mode == PuppetMode::Active) Map();
    OnAfterWrite.Invoke();
}

void Puppet::MuscleCollided(int muscle, const Collision& collision) {
    if (!_initiated || muscle < 0 || muscle >= MuscleCount()) return;
    const MuscleCollision c{_muscleRuntime[static_cast<size_t>(muscle)], collision,
                            collision.rigidbody && FromBody(collision.rigidbody) == this};
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (PuppetBehaviour* b = _behaviours[i].Get(); b && Runs(*b)) b->OnMuscleCollision(c);
}

// ------------------------------------------------------------------ physics

void Puppet::DriveKinematic(float dt) {
    const float lead = std::clamp(static_cast<float>(GetClock().GetTime() - _readTime), 0.0f, MaxLead);
    for (Muscle& m : _muscleRuntime) {
        Rigidbody* rb = m.body.Get();
        if (!rb || !_attached[static_cast<size_t>(m.index)]) continue;
        const glm::quat r = detail::Advance(m._targetRotation, m._targetAngularVelocity, lead);
        const glm::vec3 com = m._targetPosition + m._targetRotation * m._comLocal + m._targetVelocity * lead;
        const glm::vec3 p = com - r * m._comLocal;
        // A model that jumped (a respawn, a teleport) is followed by a jump too: swept there,
        // a kinematic body would hit everything on the way at hundreds of metres a second.
        if (glm::distance(p, rb->Position()) > MaxTargetSpeed * dt) {
            rb->SetPosition(p);
            rb->SetRotation(r);
            continue;
        }
        rb->MovePosition(p);
        rb->MoveRotation(r);
    }
}

void Puppet::Pin(Muscle& m, float weight, float dt) {
    const glm::vec3 delta = m._stepPosition - m._bodyCom;
    const float distance = glm::length(delta);
    const glm::vec3 relative = m._targetVelocity - m._bodyVelocity;
    m._positionOffset = distance;
    m._velocityOffset = glm::length(relative);
    if (weight <= 0.0f) return;
    // Far from its target the pin lets go, so a body held or knocked away is not flung back.
    const float falloff = distance * _pinDistanceFalloff;
    const float w = weight / (1.0f + falloff * falloff);
    const float kp = w * _pinSpring, kd = w * _pinDamper;
    // Implicit spring-damper (aims at the state after the step), so a stiff pin stays stable
    // at 50 Hz; the pin also carries its share of the body's weight, so a pinned body does not
    // sag below its target.
    glm::vec3 a = (kp * delta + (kp * dt + kd) * relative) / (1.0f + kp * dt * dt + kd * dt);
    a -= Physics(GetWorld()).Gravity() * std::min(w, 1.0f);
    m._rb->AddForce(detail::ClampLength(a, _pinMaxAcceleration), ForceMode::Acceleration);
}

void Puppet::Turn(Muscle& m, float spring, float damper, float feedForward, float maxTorque, float dt) {
    Muscle* parent = m.parentIndex >= 0 && m._connected ? &_muscleRuntime[static_cast<size_t>(m.parentIndex)] : nullptr;
    glm::quat desired = m._stepRotation;
    glm::vec3 relativeSpin = m._bodySpin;
    glm::vec3 targetSpin = m._stepAngularVelocity;
    if (parent) {
        // The target's pose relative to its parent, kept on the parent body where it is now.
        desired = parent->_bodyRotation * (glm::inverse(parent->_stepRotation) * m._stepRotation);
        relativeSpin -= parent->_bodySpin;
        targetSpin -= parent->_stepAngularVelocity;
    }
    const glm::vec3 error = detail::RotationVector(desired * glm::inverse(m._bodyRotation));
    const glm::vec3 spinError = targetSpin * feedForward - relativeSpin;
    const glm::vec3 accel =
        (spring * error + (spring * dt + damper) * spinError) / (1.0f + spring * dt * dt + damper * dt);
    const float a2 = glm::dot(accel, accel);
    if (a2 < 1e-12f) return;
    // The inertia the turn meets along its own axis: about the joint, the two bodies it joins
    // against each other. Bodies further along hang on through joints that give, so counting
    // them would make the muscle overshoot and shake; counting less only makes it softer.
    // Along a limb's own axis the inertia is tiny, across it large: one number for both would
    // make the twist explode or the swing crawl.
    const glm::vec3 axis = accel / std::sqrt(a2);
    float inertia = InertiaAbout(m, m._bodyRotation, parent ? m._anchorLocal : m._comLocal, axis);
    if (parent) {
        const float other = InertiaAbout(*parent, parent->_bodyRotation, m._anchorInParent, axis);
        inertia = inertia * other / (inertia + other);
    }
    const glm::vec3 torque = detail::ClampLength(accel * inertia, maxTorque);
    if (glm::dot(torque, torque) < 1e-10f) return;
    m._rb->AddTorque(torque);
    if (parent && parent->_moves) parent->_rb->AddTorque(-torque);
}

void Puppet::DriveMuscles(float dt) {
    const float lead = std::clamp(static_cast<float>(GetClock().GetTime() - _readTime), 0.0f, MaxLead);
    const bool alive = _currentState == PuppetState::Alive;
    const float b = _aliveBlend;
    const float statePin = b;
    const float stateMuscle = Math::Lerp(_deadMuscleWeight, 1.0f, b);
    const float stateDamper = Math::Lerp(_deadMuscleDamper, 1.0f, b);
    // Where the animation will be at the end of this step, and where the bodies are now.
    for (Muscle& m : _muscleRuntime) {
        m._stepRotation = detail::Advance(m._targetRotation, m._targetAngularVelocity, lead);
        m._stepPosition = m._targetPosition + m._targetRotation * m._comLocal + m._targetVelocity * lead;
        m._stepAngularVelocity = m._targetAngularVelocity;
        Rigidbody* rb = m.body.Get();
        m._rb = rb;
        m._moves = rb && rb->IsActiveAndEnabled() && !rb->IsKinematic();
        if (!m._moves) continue;
        m._bodyRotation = rb->Rotation();
        m._bodyCom = rb->WorldCenterOfMass();
        m._bodyVelocity = rb->Velocity();
        m._bodySpin = rb->AngularVelocity();
    }
    for (Muscle& m : _muscleRuntime) {
        if (!m._moves) continue;
        // Limp bodies at rest are left to fall asleep.
        if (!alive && ((glm::dot(m._bodyVelocity, m._bodyVelocity) < RestLinear * RestLinear &&
                        glm::dot(m._bodySpin, m._bodySpin) < RestAngular * RestAngular) ||
                       m._rb->IsSleeping()))
            continue;
        const bool attached = _attached[static_cast<size_t>(m.index)] != 0;
        const MuscleWeights& props = m.props;
        const MuscleWeights& mult = m.multipliers;
        const float pin = attached ? NonNegative(_pinWeight * props.pinWeight * mult.pinWeight * statePin) : 0.0f;
        const float maxTorque = _maxMuscleTorque * NonNegative(props.maxForce) * NonNegative(mult.maxForce);
        Pin(m, pin, dt);
        if (m.parentIndex < 0 || !m._connected) {
            // Nothing to push against: a root only keeps its target's orientation while pinned.
            if (pin > 0.0f && attached) Turn(m, pin * _muscleSpring, pin * _muscleDamper, 1.0f, maxTorque, dt);
            continue;
        }
        const float weight = NonNegative(_muscleWeight * props.muscleWeight * mult.muscleWeight * stateMuscle);
        const float damper = NonNegative(props.muscleDamper * mult.muscleDamper * stateDamper);
        if (weight <= 0.0f && damper <= 0.0f) continue;
        Turn(m, weight * _muscleSpring, damper * _muscleDamper, std::min(weight, 1.0f), maxTorque, dt);
    }
}

void Puppet::Map() {
    // Written as local poses, parents before children, each from the world pose just given to
    // its parent: a world-space write would rebuild the whole chain above every bone, twice.
    constexpr uint8_t WorldWrite = 1, LocalWrite = 2;
    std::vector<Pose>& written = _scratch;
    const size_t count = _muscleRuntime.size();
    _mapWritten.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const Muscle& m = _muscleRuntime[i];
        if (!_attached[static_cast<size_t>(m.index)]) continue;
        Transform* bone = m.target.Get();
        Rigidbody* rb = m.body.Get();
        if (!bone || !rb) continue;
        const float w = std::clamp(_mappingWeight * m.props.mappingWeight * m.multipliers.mappingWeight, 0.0f, 1.0f);
        if (!(w > 0.0f)) continue;
        // The Transform, not the body: it shows the interpolated pose the frame is drawn with.
        const Transform* bt = rb->GetTransform();
        glm::quat rotation = bt->Rotation() * glm::inverse(m._boneToBodyRotation);
        glm::vec3 position = bt->Position() - rotation * m._boneToBodyPosition;
        if (w < 1.0f) {
            rotation = Math::Slerp(m._boneWorldRotation, rotation, w);
            position = Math::Lerp(m._boneWorldPosition, position, w);
        }
        rotation = glm::normalize(rotation);
        _mapped = true;
        Transform* parent = bone->Parent();
        const Pose* above = nullptr;
        // A parent written above with the local write sits in an unscaled chain.
        for (size_t j = 0; j < i && parent; ++j)
            if (_mapWritten[j] == LocalWrite && _muscleRuntime[j].target.Get() == parent) above = &written[j];
        Pose parentPose;
        if (!above && parent && parent->LossyScale() == glm::vec3(1)) {
            parentPose = {parent->Position(), parent->Rotation()};
            above = &parentPose;
        }
        if (above && bone->LocalScale() == glm::vec3(1)) {
            const glm::quat toLocal = glm::inverse(above->rotation);
            bone->SetLocalPosition(toLocal * (position - above->position));
            bone->SetLocalRotation(toLocal * rotation);
            _mapWritten[i] = LocalWrite;
        } else {
            // A scaled chain, or the top of the hierarchy: the general world-space write.
            bone->SetPositionAndRotation(position, rotation);
            _mapWritten[i] = WorldWrite;
        }
        written[i] = {position, rotation};
    }
}

// ------------------------------------------------------------------ bodies

void Puppet::SetBodiesActive(bool active) {
    for (const Muscle& m : _muscleRuntime)
        if (Rigidbody* rb = m.body.Get()) rb->GetGameObject()->SetActive(active);
}

void Puppet::SetBodiesKinematic(bool kinematic) {
    for (const Muscle& m : _muscleRuntime)
        if (Rigidbody* rb = m.body.Get()) rb->SetIsKinematic(kinematic);
}

void Puppet::WakeBodies() {
    for (const Muscle& m : _muscleRuntime)
        if (Rigidbody* rb = m.body.Get()) rb->WakeUp();
}

void Puppet::BuildJointsInCentrePose() {
    // The physics measures a joint's frames, and so centres its limits, in the pose its bodies
    // are in when it is first built. A ragdoll made lying in a heap (a copy of a dead puppet)
    // is built here in its centre pose, around its hips where they are, and put back.
    PhysicsWorld* physics = GetWorld().Get<PhysicsWorld>();
    if (!physics) return;
    std::vector<Pose>& centre = _scratch;
    std::vector<Pose> saved(_muscleRuntime.size());
    for (const Muscle& m : _muscleRuntime) {
        const Transform* t = m.body->GetTransform();
        saved[static_cast<size_t>(m.index)] = {t->Position(), t->Rotation()};
    }
    for (const Muscle& m : _muscleRuntime) {
        const size_t i = static_cast<size_t>(m.index);
        if (m.parentIndex < 0) {
            centre[i] = saved[i];
            continue;
        }
        const Pose& p = centre[static_cast<size_t>(m.parentIndex)];
        const glm::quat r = glm::normalize(p.rotation * m._limitCentre);
        centre[i] = {p.position + p.rotation * m._anchorInParent - r * m._anchorLocal, r};
    }
    for (const Muscle& m : _muscleRuntime)
        m.body->GetTransform()->SetPositionAndRotation(centre[static_cast<size_t>(m.index)].position,
                                                       centre[static_cast<size_t>(m.index)].rotation);
    physics->SyncTransforms();
    for (const Muscle& m : _muscleRuntime)
        m.body->GetTransform()->SetPositionAndRotation(saved[static_cast<size_t>(m.index)].position,
                                                       saved[static_cast<size_t>(m.index)].rotation);
    physics->SyncTransforms();
}

void Puppet::PlaceBodies(FinalPose final, int reattached) {
    PhysicsWorld* physics = GetWorld().Get<PhysicsWorld>();
    std::vector<Pose>& out = _scratch;
    for (const Muscle& m : _muscleRuntime) {
        const size_t i = static_cast<size_t>(m.index);
        const Transform* t = m.body ? m.body->GetTransform() : nullptr;
        Pose pose = t ? Pose{t->Position(), t->Rotation()} : Pose{};
        if (final == FinalPose::Targets) {
            pose = {m._targetPosition, m._targetRotation};
        } else if (final == FinalPose::Reattach && m.parentIndex >= 0) {
            bool below = false;
            for (int j = m.index; j >= 0 && !below; j = _muscleRuntime[static_cast<size_t>(j)].parentIndex)
                below = j == reattached;
            if (below) {
                // Where its parent holds it, in the target's pose relative to the parent.
                const Muscle& p = _muscleRuntime[static_cast<size_t>(m.parentIndex)];
                const Pose& pp = out[static_cast<size_t>(m.parentIndex)];
                const glm::quat r = glm::normalize(pp.rotation * glm::inverse(p._targetRotation) * m._targetRotation);
                pose = {pp.position + pp.rotation * m._anchorInParent - r * m._anchorLocal, r};
            }
        }
        out[i] = pose;
    }
    for (const Muscle& m : _muscleRuntime)
        if (Rigidbody* rb = m.body.Get())
            rb->GetTransform()->SetPositionAndRotation(out[static_cast<size_t>(m.index)].position,
                                                       out[static_cast<size_t>(m.index)].rotation);
    if (physics) physics->SyncTransforms();
    if (final != FinalPose::Targets) return;
    for (const Muscle& m : _muscleRuntime)
        if (Rigidbody* rb = m.body.Get(); rb && !rb->IsKinematic()) {
            rb->SetVelocity(m.mappedVelocity);
            rb->SetAngularVelocity(m.mappedAngularVelocity);
        }
}

}  // namespace Engine
