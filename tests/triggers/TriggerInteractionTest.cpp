// The interaction trigger: only the character's bodies set it off, once per shape, on every entry.
#include "game/triggers/IInteractable.h"
#include "game/triggers/TriggerInteraction.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

// Attached to an object as a Behaviour and handed to the trigger as its IInteractable target, so
// count shows how often the trigger called Interact.
class CountingInteractable : public Behaviour, public Triggers::IInteractable {
public:
    void Interact() override { ++count; }
    int count = 0;
};

class TriggerInteractionTest : public PhysicsFixture {
protected:
    // A failed ASSERT_NE ends SetUp before the null zone is used, and GoogleTest then skips the
    // test body. The trigger gets no target here, so each test must call SetTarget itself.
    void SetUp() override {
        PhysicsFixture::SetUp();
        _target = GetWorld().CreateObject("Box")->AddComponent<CountingInteractable>();
        std::string error;
        GameObject* zone = SceneLoader::BuildObject(GetWorld(), nlohmann::json::parse(R"({
            "name": "Zone", "layer": "Trigger", "components": [
            {"type": "BoxCollider", "_size": [2, 2, 2], "_isTrigger": true}]})"),
                                                    "test.json", error);
        ASSERT_NE(zone, nullptr) << error;
        _trigger = zone->AddComponent<Triggers::TriggerInteraction>();
        _trigger->OnTriggerEntered.Add([this] { ++_entered; });
        _trigger->OnTriggerExited.Add([this] { ++_exited; });
    }

    // A kinematic body of `shapes` spheres on `layer`, parked at x.
    GameObject* Visitor(const char* layer, int shapes, float x) {
        GameObject* go = GetWorld().CreateObject("Visitor");
        go->SetLayer(Layers::NameToLayer(layer));
        go->GetTransform()->SetPosition({x, 0, 0});
        auto* body = go->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        // The spheres are children of the one rigidbody, with centres 0.3 apart in y. For two
        // shapes that is y = 0 and 0.3 with radius 0.2, so at x = 0 both lie inside the box, which
        // reaches 1 unit from the origin on each axis.
        for (int i = 0; i < shapes; ++i) {
            GameObject* part = GetWorld().CreateObject("Part", go->GetTransform());
            part->SetLayer(go->Layer());
            part->GetTransform()->SetLocalPosition({0, 0.3f * static_cast<float>(i), 0});
            part->AddComponent<SphereCollider>()->SetRadius(0.2f);
        }
        return go;
    }

    CountingInteractable* _target = nullptr;
    Triggers::TriggerInteraction* _trigger = nullptr;
    int _entered = 0;
    int _exited = 0;
};

TEST_F(TriggerInteractionTest, OnlyTheCharacterCountsOncePerShapeOnEveryEntry) {
    _trigger->SetTarget(_target);

    // The bot stands in the same spot the player takes later, so only its layer can explain the
    // zero counts.
    GameObject* bot = Visitor("Bot", 1, 0.0f);
    Steps(3);
    EXPECT_EQ(_entered, 0) << "a bot is not the character";
    EXPECT_EQ(_target->count, 0);
    Engine::Destroy(bot);

    GameObject* player = Visitor("Player", 2, 0.0f);
    Steps(3);
    EXPECT_EQ(_entered, 2) << "each shape enters on its own";
    EXPECT_EQ(_target->count, 2);

    player->GetTransform()->SetPosition({10, 0, 0});
    Steps(3);
    EXPECT_EQ(_exited, 2);
    EXPECT_EQ(_target->count, 2) << "leaving interacts with nothing";

    player->GetTransform()->SetPosition({0, 0, 0});
    Steps(3);
    // Two shapes entering twice make 2 + 2 = 4; a trigger that fired only once would stay at 2.
    EXPECT_EQ(_target->count, 4) << "it fires again on the next entry";
}

}  // namespace
}  // namespace Testing
