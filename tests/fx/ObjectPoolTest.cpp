#include <gtest/gtest.h>

#include "engine/fx/ObjectPool.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class EnableCounter final : public Behaviour {
    SANDBOX_REFLECT(EnableCounter);

public:
    int enables = 0;
    glm::vec3 positionAtEnable{0.0f};
    void OnEnable() override {
        ++enables;
        positionAtEnable = transform()->position();
    }
};

SANDBOX_REGISTER(EnableCounter) {}

class ObjectPoolTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        tracer = GameObject::Create("Tracer");
        tracer->AddComponent<EnableCounter>();
        GameObject::Create("Trail", tracer->transform());
        tracer->SetActive(false);  // a template stand-in: never in play itself
        blood = GameObject::Create("Blood");
        blood->SetActive(false);
    }
    ObjectPool& pool() { return ObjectPool::Get(); }
    GameObject* tracer = nullptr;
    GameObject* blood = nullptr;
};

}  // namespace

TEST_F(ObjectPoolTest, SpawnReusesAReturnedCopyAtTheNewPose) {
    GameObject* first = pool().Spawn(*tracer, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeInHierarchy());  // in play, though its original is kept inactive
    Step();
    pool().Despawn(first);
    EXPECT_FALSE(first->activeSelf());  // at once, not at the end of the frame
    EXPECT_TRUE(pool().IsPooled(*first));
    EXPECT_EQ(pool().AvailableCount(*tracer), 1);

    const uint32_t live = Object::LiveCount();
    GameObject* again = pool().Spawn(*tracer, {0, 5, 0}, Math::Euler(0, 90, 0));
    EXPECT_EQ(again, first);
    EXPECT_EQ(Object::LiveCount(), live);  // nothing new was made
    EXPECT_TRUE(again->activeInHierarchy());
    auto* counter = again->GetComponent<EnableCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->enables, 2);
    EXPECT_EQ(counter->positionAtEnable, glm::vec3(0, 5, 0));  // placed before it woke up
    EXPECT_EQ(again->transform()->childCount(), 1);
    EXPECT_EQ(pool().AvailableCount(*tracer), 0);
}

TEST_F(ObjectPoolTest, TemplatesKeepTheirOwnCopies) {
    GameObject* t = pool().Spawn(*tracer, {}, glm::quat(1, 0, 0, 0));
    pool().Despawn(t);
    GameObject* b = pool().Spawn(*blood, {}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(b, t);
    EXPECT_EQ(b->name().find("Blood"), 0u);
    EXPECT_EQ(pool().AvailableCount(*tracer), 1);
}

TEST_F(ObjectPoolTest, ReturnedCopiesLeaveTheirParentAndSurviveIt) {
    GameObject* holder = GameObject::Create("Weapon");
    GameObject* copy = pool().Spawn(*tracer, {2, 0, 0}, glm::quat(1, 0, 0, 0), holder->transform());
    EXPECT_EQ(copy->transform()->parent(), holder->transform());
    pool().Despawn(copy);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    EXPECT_EQ(copy->transform()->position(), glm::vec3(2, 0, 0));
    Destroy(holder);
    Step();
    EXPECT_EQ(pool().Spawn(*tracer, {}, glm::quat(1, 0, 0, 0)), copy);
}

TEST_F(ObjectPoolTest, DespawningTwiceKeepsOneEntry) {
    GameObject* copy = pool().Spawn(*tracer, {}, glm::quat(1, 0, 0, 0));
    pool().Despawn(copy);
    pool().Despawn(copy);
    EXPECT_EQ(pool().AvailableCount(*tracer), 1);
    GameObject* a = pool().Spawn(*tracer, {}, glm::quat(1, 0, 0, 0));
    GameObject* b = pool().Spawn(*tracer, {}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(a, b);  // never the same copy handed out twice
}

TEST_F(ObjectPoolTest, CopiesDestroyedWhileWaitingAreSkipped) {
    GameObject* copy = pool().Spawn(*tracer, {}, glm::quat(1, 0, 0, 0));
    pool().Despawn(copy);
    Destroy(copy);  // a level unload takes it
    Step();
    EXPECT_EQ(pool().AvailableCount(*tracer), 0);
    GameObject* fresh = pool().Spawn(*tracer, {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
}

TEST_F(ObjectPoolTest, DespawningAStrangerDestroysItWithAWarning) {
    GameObject* stranger = GameObject::Create("Crate");
    Ref<GameObject> ref(stranger);
    pool().Despawn(stranger);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Crate did not come from the pool"));
    Step();
    EXPECT_FALSE(ref);
    pool().Despawn(nullptr);  // harmless
}

TEST_F(ObjectPoolTest, PrewarmMakesCopiesAheadOfTime) {
    pool().Prewarm(*tracer, 3);
    EXPECT_EQ(pool().AvailableCount(*tracer), 3);
    const uint32_t live = Object::LiveCount();
    for (int i = 0; i < 3; ++i) pool().Spawn(*tracer, {}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(Object::LiveCount(), live);
    pool().Clear();
    EXPECT_EQ(pool().AvailableCount(*tracer), 0);
}
