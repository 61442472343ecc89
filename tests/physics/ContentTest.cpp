/*
 * Checks that physics content described as data ends up in the running world. Build turns JSON
 * text into a GameObject through the scene loader, and the tests then inspect components, cast
 * rays and look in the log. Some mistakes make the build fail and return an error text, while
 * others load and are reported in the log later. Layer names, the collision matrix and the debug
 * line output are covered as well.
 */
#include "engine/core/Layers.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/PhysicMaterial.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {

// A game-style component with a layer mask field.
class MaskHolder : public Component {
    SANDBOX_REFLECT(MaskHolder);

public:
    LayerMask mask;
};
// Ties the JSON key "_mask" to the member, so the loader can fill it from a list of layer names or
// numbers.
SANDBOX_REGISTER(MaskHolder) { t.Field("_mask", &MaskHolder::mask); }

namespace {

class PhysicsContent : public PhysicsFixture {
protected:
    // Returns null when the loader refuses the content, with the reason in error. Text that is not
    // valid JSON never gets that far, because parse throws.
    GameObject* Build(const char* text, std::string& error) {
        return SceneLoader::BuildObject(GetWorld(), nlohmann::json::parse(text), "template test.json", error);
    }
};

TEST_F(PhysicsContent, TheProjectNamesTheLayersTheGameRefersTo) {
    EXPECT_EQ(Layers::LayerToName(Layer::Player), "Player");
    EXPECT_EQ(Layers::LayerToName(Layer::Water), "Water");
    EXPECT_EQ(Layers::LayerToName(Layer::Activator), "Activator");
    EXPECT_EQ(Layers::LayerToName(Layer::IgnoreRaycast), "Ignore Raycast");
    EXPECT_FALSE(CollisionMatrix::Collides(Layer::Player, Layers::NameToLayer("PlayerRagdoll")));
    EXPECT_TRUE(CollisionMatrix::Collides(Layer::Player, Layers::NameToLayer("Ground")));
    // Default is bit 0 and Water is bit 4, so the mask is 1 | 16 = 17.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Water"}).value, (1u << 0) | (1u << 4));
    // From code, an unknown name adds no bit and logs an error. In JSON the same mistake makes the
    // whole object fail to build, as the content error test shows.
    EXPECT_EQ(LayerMask::GetMask({"NoSuchLayer"}).value, 0u);
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "layer \"NoSuchLayer\" does not exist"));
}

TEST_F(PhysicsContent, BodiesShapesMaterialsAndMasksLoadFromJson) {
    // Added under the same key that the JSON names, and before Build, so the reference can be
    // resolved while the object loads.
    _world->Assets().Add("physics/ice.json",
                         std::make_shared<PhysicMaterial>(0.0f, 0.0f, 0.0f, PhysicMaterialCombine::Minimum));
    std::string error;
    GameObject* go = Build(R"({"name": "Crate", "layer": "Prop", "position": [0, 3, 0], "components": [
        {"type": "BoxCollider", "_size": [1, 2, 1], "_material": {"asset": "physics/ice.json"}},
        {"type": "Rigidbody", "_mass": 2.5, "_constraints": ["FreezeRotationX", "FreezeRotationZ"],
         "_interpolation": "Interpolate", "_collisionDetection": "Discrete"},
        {"type": "MaskHolder", "_mask": ["Ground", "Player"]}]})",
                           error);
    ASSERT_NE(go, nullptr) << error;
    auto* rb = go->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->Mass(), 2.5f);
    EXPECT_EQ(rb->Constraints(), RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(rb->Interpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(go->GetComponent<BoxCollider>()->EffectiveMaterial().DynamicFriction(), 0.0f);
    EXPECT_EQ(go->GetComponent<MaskHolder>()->mask.value, LayerMask::GetMask({"Ground", "Player"}).value);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics(GetWorld()).Raycast({0, 10, 0}, {0, -1, 0}, hit, Physics::Infinity, LayerMask::GetMask({"Prop"})));
    // The box is 2 m tall and centred at y = 3, so its top is at 4 and a ray from 10 travels 6.
    // The mask lets through only the Prop layer, so the hit also proves that the layer was loaded.
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);

    // The copy is a body of its own.
    GameObject* copy = Instantiate(*go, glm::vec3(5, 3, 0), glm::quat(1, 0, 0, 0));
    EXPECT_NE(copy->GetComponent<Rigidbody>(), rb);
    // No step has run since Instantiate, so the copy's collider has to be open to queries at once.
    EXPECT_TRUE(Physics(GetWorld()).Raycast({5, 10, 0}, {0, -1, 0}));
}

TEST_F(PhysicsContent, ContentErrorsNameTheLayerOrFlag) {
    std::string error;
    EXPECT_EQ(Build(R"({"name": "A", "components": [{"type": "MaskHolder", "_mask": ["Grund"]}]})", error), nullptr);
    EXPECT_NE(error.find("layer \"Grund\" does not exist"), std::string::npos) << error;
    EXPECT_EQ(
        Build(R"({"name": "B", "components": [{"type": "Rigidbody", "_constraints": ["FreezeSideways"]}]})", error),
        nullptr);
    EXPECT_NE(error.find("\"FreezeSideways\" is not a constraint"), std::string::npos) << error;
    // Layers may also be given as numbers, which must name one of the mask's bits, 0 to 31.
    EXPECT_EQ(Build(R"({"name": "C", "components": [{"type": "MaskHolder", "_mask": [40]}]})", error), nullptr);
    EXPECT_NE(error.find("outside 0..31"), std::string::npos) << error;
    // A mass the setter would refuse still loads, and the body falls back at build time.
    GameObject* d =
        Build(R"({"name": "D", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "_mass": 0}]})", error);
    // Here the error comes at another time: the object loads, and the bad mass is reported only
    // when the body is built, in the log and not in error.
    ASSERT_NE(d, nullptr) << error;
    Steps(1);
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "Rigidbody on 'D': mass 0 must be a positive number; using 1"));
}

TEST_F(PhysicsContent, DebugDrawListsShapesAndContacts) {
    Ground();
    DynamicBox("Box", {0, 0.5f, 0});
    Steps(5);
    std::vector<DebugLine> shapes;
    Physics(GetWorld()).CollectDebugLines(shapes, PhysicsDebug::Shapes);
    EXPECT_GE(shapes.size(), 24u) << "two boxes of twelve edges";
    std::vector<DebugLine> contacts;
    Physics(GetWorld()).CollectDebugLines(contacts, PhysicsDebug::Contacts);
    EXPECT_GE(contacts.size(), 1u);
    std::vector<DebugLine> capped;
    Physics(GetWorld()).CollectDebugLines(capped, PhysicsDebug::All, 10);
    // The two boxes alone give at least 24 lines, so a limit of 10 must be reached exactly.
    EXPECT_EQ(capped.size(), 10u);
}

}  // namespace
}  // namespace Testing
