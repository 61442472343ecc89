// The building creator and its pivot: grid rounding, the glide, turning in steps of 45 degrees,
// what a preview is, placement, the bot limit, and deletion at the aim point.
#include <cmath>

#include "BuildingSystem/BuildingFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/Bots/BotBehaviour.h"
#include "game/BuildingSystem/BotAsBuilding.h"
#include "game/BuildingSystem/BuildingAimRay.h"

using namespace Engine;
using namespace BuildingSystem;

namespace Testing {
namespace {

// Turns the forward axis +Z by the rotation and measures where it points on the ground plane. With
// x as the first argument of atan2, +Z gives 0 degrees and +X gives 90, and the result lies
// between -180 and 180.
float Yaw(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST(BuildingGrid, RoundsToTheNearestMultipleAndHalvesToEven) {
    struct Case {
        glm::vec3 point;
        float size;
        glm::vec3 expected;
    } cases[] = {
        {{2.5f, 0.5f, -1.5f}, 1.0f, {2, 0, -2}},
        {{1.5f, -0.5f, 3.49f}, 1.0f, {2, 0, 3}},
        {{0.75f, 1.25f, -0.26f}, 0.5f, {1.0f, 1.0f, -0.5f}},
        {{5.0f, 15.0f, 24.9f}, 10.0f, {0, 20, 20}},
    };
    for (const Case& c : cases) {
        const glm::vec3 got = BuildingPivot::SnapToGrid(c.point, c.size);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.point[i] << " on grid " << c.size;
    }
}

using Placement = BuildingFixture;

// The aim point (2.5, 0.5, -1.5) snaps to (2, 0, -2), and the pivot moves there a share at a time
// instead of jumping. A jump would already show 2 after the first step.
TEST_F(Placement, ThePivotGlidesTowardsTheSnappedAimPoint) {
    AimAt({0, 0, 0});
    _aim->GetTransform()->SetPosition({2.5f, 0.5f, -1.5f});
    Pivot().GridActivate();
    ASSERT_TRUE(Pivot().GridEnabled());
    World& w = GetWorld();
    // The share covered in a step is 25 times 0.02, or 0.5, so from x = 0 towards 2 the pivot
    // reaches 1.
    w.Step(0.02f);
    // A quarter of a frame of 1/50 s: half the way (25 per second).
    EXPECT_NEAR(Pivot().GetTransform()->Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Pivot().GetTransform()->Position().z, -1.0f, 1e-4f);
    // Each further step halves what is left, so after 40 more the distance is far below the
    // tolerance of 0.001.
    w.StepFrames(40, 0.02f);
    const glm::vec3 p = Pivot().GetTransform()->Position();
    EXPECT_NEAR(p.x, 2.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, -2.0f, 1e-3f);
}

// Follows one selection from preview to placed copies and on to cancelling. The preview has to be
// inert while it hangs on the pivot, yet the copies made from it need their collider and physics
// back.
TEST_F(Placement, APreviewNeitherCollidesNorFallsAndPlacementCopiesItAtThePivot) {
    AimAt({3, 0, 4});
    int built = 0;
    // Subscribed before the first Build, so the count of 2 checked below also shows that a Build
    // with nothing selected raises no event.
    BuildingCreator::OnBuild(GetWorld()).Add([&](GameObject*) { ++built; });
    EXPECT_EQ(Creator().Build(), nullptr) << "nothing selected, nothing placed";

    Creator().SetBuildingPrefab(Template("crate"));
    BuildableObject* preview = Creator().PreviewBuilding();
    ASSERT_NE(preview, nullptr);
    // As a child of the pivot the preview follows the glide and the grid without code of its own.
    EXPECT_EQ(preview->GetTransform()->Parent(), Pivot().GetTransform());
    EXPECT_FALSE(preview->GetComponent<Collider>()->Enabled());
    EXPECT_TRUE(preview->GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_FALSE(preview->GetComponent<Rigidbody>()->UseGravity());
    EXPECT_EQ(preview->GetComponentInChildren<MeshRenderer>()->SharedMaterial()->name, "Building preview");

    GameObject* a = Creator().Build();
    GameObject* b = Creator().Build();
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(a->GetTransform()->Position(), glm::vec3(3, 0, 4));
    EXPECT_EQ(b->GetTransform()->Position(), a->GetTransform()->Position()) << "two presses, one spot";
    EXPECT_TRUE(a->GetComponent<Collider>()->Enabled()) << "a placed copy is a real prop";
    EXPECT_FALSE(a->GetComponent<Rigidbody>()->IsKinematic());

    Creator().CancelBuild();
    Steps(1);
    EXPECT_EQ(Creator().PreviewBuilding(), nullptr);
    // Cancelling drops the selection as well as the preview, so this Build returns null and the
    // count stays at 2.
    EXPECT_EQ(Creator().Build(), nullptr);
    EXPECT_EQ(built, 2);
}

// The turn belongs to the creator and not to a single preview: it outlives a change of selection
// and ends up in the placed object.
TEST_F(Placement, EightLeftTurnsComeBackAndATurnEachWayCancels) {
    Creator().RotateLeft();  // without a preview: nothing
    EXPECT_FLOAT_EQ(Yaw(Creator().PreviewRotation()), 0.0f);
    Creator().SetBuildingPrefab(Template("plank"));
    const glm::quat start = Creator().PreviewBuilding()->GetTransform()->LocalRotation();
    Creator().RotateLeft();
    // A left turn is a positive yaw, so one step reads +45.
    EXPECT_NEAR(Yaw(Creator().PreviewRotation()), 45.0f, 1e-3f);
    Creator().RotateRight();
    EXPECT_NEAR(std::fmod(Yaw(Creator().PreviewRotation()) + 360.0f, 360.0f), 0.0f, 1e-3f);
    for (int i = 0; i < 8; ++i) Creator().RotateLeft();
    const glm::quat end = Creator().PreviewBuilding()->GetTransform()->LocalRotation();
    // The absolute value is needed because q and -q are the same rotation, and a full circle made
    // of eight turns of 45 degrees can end on the opposite sign.
    EXPECT_NEAR(std::fabs(glm::dot(start, end)), 1.0f, 1e-5f);
    // The turn carries over to the next selection and to what is placed.
    Creator().RotateLeft();
    Creator().RotateLeft();
    Creator().SetBuildingPrefab(Template("crate"));
    // The eight turns came back to the start, so only the two made after them count: 2 times 45 is
    // the 90 degrees expected here.
    GameObject* placed = Creator().Build();
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(Yaw(placed->GetTransform()->Rotation()), 90.0f, 1e-3f);
}

// The camera stands at z = 0 and looks along +Z, so the z of the aim point is its distance from
// the camera. Each Steps call lets the aim ray look again after the scene has changed.
TEST_F(Placement, TheAimPointLandsOnWhatTheViewMeetsWithinReach) {
    GameObject* view = Object("Main Camera", {0, 1, 0});
    view->SetTag("MainCamera");
    view->AddComponent<Camera>();
    _aim->AddComponent<BuildingAimRay>();
    Steps(1);
    EXPECT_NEAR(_aim->GetTransform()->Position().z, 14.0f, 1e-3f) << "nothing in view: at arm's reach";
    // A box 1 deep centred on z = 6.5 has its near face at 6.0, well inside the reach of 14.
    StaticBox("Wall", {0, 1, 6.5f}, {4, 4, 1});
    Steps(1);
    EXPECT_NEAR(_aim->GetTransform()->Position().z, 6.0f, 1e-3f) << "on the wall's face";
    // The post's near face is at z = 0.9, in line with the wall. If near objects were not skipped,
    // the aim point would jump from 6.0 to the post.
    StaticBox("Post", {0, 1, 1.0f}, {0.2f, 4, 0.2f});
    Steps(1);
    EXPECT_NEAR(_aim->GetTransform()->Position().z, 6.0f, 1e-3f) << "what is right in front of the camera is skipped";
}

// Adds a bot template and a count of the bots standing in the world to the building fixture, so
// that the limit's own tally can be compared with what is really there.
class BotLimit : public BuildingFixture {
protected:
    // A bot as the catalogue holds it: a brain, a body drawn with one renderer, and the
    // placement side.
    GameObject* BotTemplate() {
        const Json bot = {
            {"name", "TestBot"},
            {"components",
             Json::array(
                 {{{"type", "BotBehaviour"}},
                  {{"type", "MeshRenderer"}, {"mesh", "capsule"}},
                  {{"type", "BotAsBuilding"}, {"_botBehaviour", {{"ref", ""}}}, {"_renderer", {{"ref", ""}}}}})}};
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), bot, "test", error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }
    // Counts bots by searching the world and leaves out previews. The limit keeps its tally from
    // events, so the two numbers are reached independently.
    int PlacedBots() const {
        int n = 0;
        for (Bots::BotBehaviour* b : GetWorld().FindObjectsOfType<Bots::BotBehaviour>()) n += b->IsPreview() ? 0 : 1;
        return n;
    }
};

// The events are raised by hand with no bot in the world, which shows that the tally follows
// notifications alone: three created and one destroyed leave 2, and the one raised while the limit
// is disabled is not added.
TEST_F(BotLimit, CountsEveryNotificationAndStopsWhenDisabled) {
    Event<>& created = Bots::BotBehaviour::OnCreated(GetWorld());
    Event<>& destroyed = Bots::BotBehaviour::OnDestroyed(GetWorld());
    for (int i = 0; i < 3; ++i) created.Invoke();  // two placed bots and a preview, say
    EXPECT_EQ(Limit().CurrentBotsCount(), 3);
    EXPECT_TRUE(Limit().LimitReached());
    destroyed.Invoke();
    EXPECT_FALSE(Limit().LimitReached());
    Limit().SetEnabled(false);
    created.Invoke();
    EXPECT_EQ(Limit().CurrentBotsCount(), 2);
}

TEST_F(BotLimit, APlacementAtTheLimitReplacesTheLastPlacedBot) {
    GameObject* bot = BotTemplate();
    Steps(1);
    Creator().SetBuildMode(BuildMode::BOTS);
    Creator().SetBuildingPrefab(bot->GetComponent<BuildableObject>());
    ASSERT_TRUE(Creator().PreviewBuilding()->GetComponent<Bots::BotBehaviour>()->IsPreview());
    EXPECT_FALSE(Creator().PreviewBuilding()->GetComponent<Bots::BotBehaviour>()->IsActive());
    // The limit is 3: the template itself, two placed copies, and the preview make it.
    ASSERT_NE(Creator().Build(), nullptr);
    ASSERT_NE(Creator().Build(), nullptr);
    // Raised by hand so that the limit is reached at this point, whatever the bots themselves have
    // reported.
    for (int i = 0; i < 3; ++i) Bots::BotBehaviour::OnCreated(GetWorld()).Invoke();
    ASSERT_TRUE(Limit().LimitReached());
    Steps(1);
    // The template and its two copies make three. The preview is also a bot but is not counted
    // here.
    ASSERT_EQ(PlacedBots(), 3);
    std::vector<Bots::BotBehaviour*> before = GetWorld().FindObjectsOfType<Bots::BotBehaviour>();
    // The loop keeps overwriting the pointer, so it ends on the last bot in search order that is
    // not a preview, and that is the one expected to go.
    GameObject* last = nullptr;
    for (Bots::BotBehaviour* b : before)
        if (!b->IsPreview()) last = b->GetGameObject();
    // The handle turns empty when its object is destroyed, so the check below never has to touch a
    // dead pointer.
    const Ref<GameObject> replaced(last);

    GameObject* placed = Creator().Build();
    ASSERT_NE(placed, nullptr);
    Steps(1);
    EXPECT_FALSE(replaced) << "the last placed bot made room";
    EXPECT_EQ(PlacedBots(), 3) << "the count stays at the limit";
    EXPECT_TRUE(Creator().PreviewBuilding()) << "the preview is never the one replaced";
}

// The crate fills -0.5 to 0.5 in x and z and 0 to 1 in y, which gives the distances noted in the
// table.
TEST_F(Placement, DeletionTakesDeletableShapesWithinATenthOfTheAimPoint) {
    GameObject* crate = PlaceAt("crate", {0, 0, 0});  // a unit box standing on the origin
    Creator().CancelBuild();
    // A shape whose own object is not deletable stays, even under a deletable parent.
    GameObject* child = Object("Plain", {3, 0.5f, 0}, 0, crate->GetTransform());
    child->AddComponent<BoxCollider>()->SetSize(glm::vec3(1));
    Steps(1);
    const Ref<GameObject> crateRef(crate);
    // Order matters: the three misses come first because the last case removes the crate that they
    // are tried against.
    struct Case {
        glm::vec3 aim;
        int deletions;
    } cases[] = {
        {{0, 0.5f, 0.7f}, 0},   // 0.2 from the face
        {{3, 0.5f, 0.0f}, 0},   // inside the plain child
        {{0, 3.0f, 0.0f}, 0},   // nothing there
        {{0, 0.5f, 0.55f}, 1},  // 0.05 from the face
    };
    for (const Case& c : cases) {
        _aim->GetTransform()->SetPosition(c.aim);
        EXPECT_EQ(Deleter().DeleteOverlappedBuilding(), c.deletions) << c.aim.x << " " << c.aim.y << " " << c.aim.z;
    }
    Steps(1);
    EXPECT_FALSE(crateRef);
}

// Drives deletion from the keyboard through the frame loop instead of calling the deleter. The
// collider aimed at sits on a child, and still the whole ramp has to go, unlike the plain child in
// the test above, which stays.
TEST_F(Placement, TheEKeyDeletesAndARampGoesAsAWhole) {
    GameObject* ramp = PlaceAt("ramp", {0, 0, 0});
    Creator().CancelBuild();
    Steps(2);
    const Ref<GameObject> rampRef(ramp);
    const Collider* slope = ramp->GetTransform()->Find("Slope")->GetGameObject()->GetComponent<Collider>();
    // The centre of the bounds is used so that the aim point follows the slope's real place and
    // size.
    _aim->GetTransform()->SetPosition(slope->GetBounds().center);
    GetWorld().Get<InputSystem>()->GetKeyboard().Press(Key::E);
    Steps(2);
    EXPECT_FALSE(rampRef);
}

}  // namespace
}  // namespace Testing
