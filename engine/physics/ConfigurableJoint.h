#pragma once
// A ragdoll joint: holds the anchor of this body on the connected body (or on the world when
// there is none) and limits the rotation between them. The twist turns about `axis`; the two
// swings turn about `secondaryAxis` (swing 1) and the axis at right angles to both (swing 2).
// Limits are degrees; a twist range of 360 or more or a swing of 180 leaves that rotation free.
// The rest pose is the relative pose when the joint is first made (or its anchor, axes or
// connected body change); it is kept when a body turns kinematic and back or leaves the world and
// returns. The drive turns this body until
// its rotation relative to the connected body is restRotation x targetRotation, so the target
// is an offset from the rest pose in this body's own rest frame (identity holds the rest pose).
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/physics/JointDrive.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct Access;
struct JointState;
}  // namespace detail

class ConfigurableJoint final : public Component {
    SANDBOX_REFLECT(ConfigurableJoint);

public:
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);

    // Local to this object.
    const glm::vec3& Anchor() const { return _anchor; }
    void SetAnchor(const glm::vec3& a);
    const glm::vec3& Axis() const { return _axis; }
    void SetAxis(const glm::vec3& a);
    const glm::vec3& SecondaryAxis() const { return _secondaryAxis; }
    void SetSecondaryAxis(const glm::vec3& a);

    float LowTwistLimit() const { return _lowTwistLimit; }
    float HighTwistLimit() const { return _highTwistLimit; }
    void SetTwistLimits(float low, float high);
    float Swing1Limit() const { return _swing1Limit; }
    float Swing2Limit() const { return _swing2Limit; }
    void SetSwingLimits(float swing1, float swing2);

    const JointDrive& AngularDrive() const { return _angularDrive; }
    void SetAngularDrive(const JointDrive& drive);
    const glm::quat& TargetRotation() const { return _targetRotation; }
    void SetTargetRotation(const glm::quat& q);

    // Whether the two joined bodies collide with each other (off by default).
    bool EnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool value);

    // True while the joint acts in the simulation (both bodies present).
    bool IsConnected() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct detail::Access;
    void Changed();  // the joint's frames must be measured again
    void Refresh();  // rebuilt with the frames it has

    Ref<Rigidbody> _connectedBody;
    glm::vec3 _anchor{0};
    glm::vec3 _axis{1, 0, 0};
    glm::vec3 _secondaryAxis{0, 1, 0};
    float _lowTwistLimit = -30.0f;
    float _highTwistLimit = 30.0f;
    float _swing1Limit = 30.0f;
    float _swing2Limit = 30.0f;
    JointDrive _angularDrive;
    glm::quat _targetRotation{1, 0, 0, 0};
    bool _enableCollision = false;
    std::unique_ptr<detail::JointState> _state;
};

}  // namespace Engine
