/*
 * Checks how ObjectPool hands out copies of a template and takes them back. Spawn uses a waiting
 * copy of that template or makes a new one, places it and activates it; Despawn deactivates the
 * copy, detaches it from its parent and keeps it for the next Spawn. The fixture supplies two
 * inactive templates, Tracer and Blood, and the tests follow copies by pointer, by the number
 * waiting and by the count of live objects.
 */
#include <gtest/gtest.h>

#include "engine/fx/ObjectPool.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Records where its object stood when it was enabled, which shows whether a copy was placed before
// or after it was activated.
class EnableCounter final : public Behaviour {
    SANDBOX_REFLECT(EnableCounter);

public:
    int enables = 0;
    glm::vec3 positionAtEnable{0.0f};
    void OnEnable() override {
        ++enables;
        positionAtEnable = GetTransform()->Position();
    }
};

SANDBOX_REGISTER(EnableCounter) {}

class ObjectPoolTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        _tracer = GetWorld().CreateObject("Tracer");
        _tracer->AddComponent<EnableCounter>();
        // A child on the template, so that a reused copy can be checked for having neither lost
        // nor doubled its children.
        GetWorld().CreateObject("Trail", _tracer->GetTransform());
        _tracer->SetActive(false);  // a template stand-in: never in play itself
        _blood = GetWorld().CreateObject("Blood");
        _blood->SetActive(false);
    }
    ObjectPool& GetPool() { return (*GetWorld().Get<ObjectPool>()); }
    GameObject* _tracer = nullptr;
    GameObject* _blood = nullptr;
};

}  // namespace

TEST_F(ObjectPoolTest, SpawnReusesAReturnedCopyAtTheNewPose) {
    // The glm::quat constructor takes w first, so (1, 0, 0, 0) is no rotation.
    GameObject* first = GetPool().Spawn(*_tracer, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->ActiveInHierarchy());  // in play, though its original is kept inactive
    Step();
    GetPool().Despawn(first);
    EXPECT_FALSE(first->ActiveSelf());  // at once, not at the end of the frame
    EXPECT_TRUE(GetPool().IsPooled(*first));
    EXPECT_EQ(GetPool().AvailableCount(*_tracer), 1);

    // Read after the copy went back, so anything the next Spawn creates would raise the count.
    const uint32_t live = Object::LiveCount();
    GameObject* again = GetPool().Spawn(*_tracer, {0, 5, 0}, Math::Euler(0, 90, 0));
    EXPECT_EQ(again, first);
    EXPECT_EQ(Object::LiveCount(), live);  // nothing new was made
    EXPECT_TRUE(again->ActiveInHierarchy());
    auto* counter = again->GetComponent<EnableCounter>();
    ASSERT_NE(counter, nullptr);
    // One enable for each of the two spawns.
    EXPECT_EQ(counter->enables, 2);
    EXPECT_EQ(counter->positionAtEnable, glm::vec3(0, 5, 0));  // placed before it woke up
    EXPECT_EQ(again->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(GetPool().AvailableCount(*_tracer), 0);
}

TEST_F(ObjectPoolTest, TemplatesKeepTheirOwnCopies) {
    GameObject* t = GetPool().Spawn(*_tracer, {}, glm::quat(1, 0, 0, 0));
    GetPool().Despawn(t);
    // A copy of Tracer is waiting at this point, but a Spawn of Blood must not take it; the count
    // below shows it is still there.
    GameObject* b = GetPool().Spawn(*_blood, {}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(b, t);
    EXPECT_EQ(b->Name().find("Blood"), 0u);
    EXPECT_EQ(GetPool().AvailableCount(*_tracer), 1);
}

TEST_F(ObjectPoolTest, ReturnedCopiesLeaveTheirParentAndSurviveIt) {
    GameObject* holder = GetWorld().CreateObject("Weapon");
    GameObject* copy = GetPool().Spawn(*_tracer, {2, 0, 0}, glm::quat(1, 0, 0, 0), holder->GetTransform());
    EXPECT_EQ(copy->GetTransform()->Parent(), holder->GetTransform());
    // Detaching has to happen here, since a copy left under the weapon would be destroyed with it.
    // The copy keeps its world position while it loses its parent.
    GetPool().Despawn(copy);
    EXPECT_EQ(copy->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(copy->GetTransform()->Position(), glm::vec3(2, 0, 0));
    Destroy(holder);
    Step();
    EXPECT_EQ(GetPool().Spawn(*_tracer, {}, glm::quat(1, 0, 0, 0)), copy);
}

TEST_F(ObjectPoolTest, DespawningTwiceKeepsOneEntry) {
    GameObject* copy = GetPool().Spawn(*_tracer, {}, glm::quat(1, 0, 0, 0));
    GetPool().Despawn(copy);
    GetPool().Despawn(copy);
    EXPECT_EQ(GetPool().AvailableCount(*_tracer), 1);
    // There is one entry, so the first Spawn uses it up and the second has to make a new copy.
    // With a double entry both would get the same object.
    GameObject* a = GetPool().Spawn(*_tracer, {}, glm::quat(1, 0, 0, 0));
    GameObject* b = GetPool().Spawn(*_tracer, {}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(a, b);  // never the same copy handed out twice
}

TEST_F(ObjectPoolTest, CopiesDestroyedWhileWaitingAreSkipped) {
    GameObject* copy = GetPool().Spawn(*_tracer, {}, glm::quat(1, 0, 0, 0));
    GetPool().Despawn(copy);
    Destroy(copy);  // a level unload takes it
    Step();
    // The pool took this copy in before it was destroyed, so it must not count it, and the Spawn
    // below has to make a new one.
    EXPECT_EQ(GetPool().AvailableCount(*_tracer), 0);
    GameObject* fresh = GetPool().Spawn(*_tracer, {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->ActiveInHierarchy());
}

TEST_F(ObjectPoolTest, DespawningAStrangerDestroysItWithAWarning) {
    GameObject* stranger = GetWorld().CreateObject("Crate");
    // Tells after the step whether the crate is gone, when the raw pointer may no longer be used.
    Ref<GameObject> ref(stranger);
    GetPool().Despawn(stranger);
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "Crate did not come from the pool"));
    Step();
    EXPECT_FALSE(ref);
    GetPool().Despawn(nullptr);  // harmless
}

TEST_F(ObjectPoolTest, PrewarmMakesCopiesAheadOfTime) {
    GetPool().Prewarm(*_tracer, 3);
    EXPECT_EQ(GetPool().AvailableCount(*_tracer), 3);
    const uint32_t live = Object::LiveCount();
    // Three spawns use up exactly the three copies made ahead, so the live count stays where it
    // was.
    for (int i = 0; i < 3; ++i) GetPool().Spawn(*_tracer, {}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(Object::LiveCount(), live);
    GetPool().Clear();
    EXPECT_EQ(GetPool().AvailableCount(*_tracer), 0);
}
