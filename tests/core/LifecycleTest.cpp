#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "support/TestTypes.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

std::vector<std::string> g_trace;

// Records every hook as "<object>.<Hook>"; optional actions run from inside hooks.
class Probe : public Behaviour {
public:
    std::function<void(Probe&)> onStart, onUpdate, onEnable, onDisable;
    void OnCreate() override { Log("OnCreate"); }
    void OnEnable() override {
        Log("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void OnStart() override {
        Log("OnStart");
        if (onStart) onStart(*this);
    }
    void OnUpdate() override {
        Log("OnUpdate");
        if (onUpdate) onUpdate(*this);
    }
    void OnLateUpdate() override { Log("OnLateUpdate"); }
    void OnFixedUpdate() override { Log("OnFixedUpdate"); }
    void OnDisable() override {
        Log("OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) { g_trace.push_back(Name() + "." + hook); }
};

// Registered with an earlier update order than the default.
class EarlyProbe : public Probe {
    SANDBOX_REFLECT(EarlyProbe);
};
SANDBOX_DESCRIBE(EarlyProbe) { t.Order(-10); }

// Overrides nothing per frame: must never be visited by the frame phases.
class Idle : public Behaviour {};

using Trace = std::vector<std::string>;

class Lifecycle : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        g_trace.clear();
    }

public:
    Probe* Make(const char* name, Transform* parent = nullptr) {
        return GetWorld().CreateObject(name, parent)->AddComponent<Probe>();
    }
    // One frame of exactly one fixed step (dt = fixed step).
    void Frame() { _world->Step(0.02f); }
    Trace Take() { return std::exchange(g_trace, {}); }
};

struct Case {
    const char* name;
    std::function<void(Lifecycle&)> act;
    Trace expected;
};

}  // namespace

TEST_F(Lifecycle, HookOrderAcrossTheLifeOfObjects) {
    // Each row: what happens, then the hooks it must produce in order.
    Probe* a = nullptr;
    Probe* b = nullptr;
    const std::vector<Case> cases = {
        {"create runs OnCreate then OnEnable at once",
         [&](Lifecycle& t) { a = t.Make("A"); },
         {"A.OnCreate", "A.OnEnable"}},
        {"first frame: OnStart before the fixed step, then update and late update",
         [&](Lifecycle& t) { t.Frame(); },
         {"A.OnStart", "A.OnFixedUpdate", "A.OnUpdate", "A.OnLateUpdate"}},
        {"a child of an inactive parent waits for its OnCreate",
         [&](Lifecycle& t) {
             GameObject* p = GetWorld().CreateObject("P");
             p->SetActive(false);
             b = t.Make("B", p->GetTransform());
         },
         {}},
        {"activating the parent creates and enables the child",
         [&](Lifecycle&) { b->GetTransform()->Parent()->GetGameObject()->SetActive(true); },
         {"B.OnCreate", "B.OnEnable"}},
        {"disabling a component calls OnDisable and takes it out of the frame",
         [&](Lifecycle& t) {
             a->SetEnabled(false);
             t.Frame();
         },
         {"A.OnDisable", "B.OnStart", "B.OnFixedUpdate", "B.OnUpdate", "B.OnLateUpdate"}},
        {"destroy is deferred to the end of the frame, then OnDisable and OnDestroy",
         [&](Lifecycle& t) {
             Destroy(b->GetGameObject());
             EXPECT_TRUE(Ref<Probe>(b)) << "a destroyed object still answers until the frame ends";
             t.Frame();
         },
         {"B.OnFixedUpdate", "B.OnUpdate", "B.OnLateUpdate", "B.OnDisable", "B.OnDestroy"}},
        {"a disabled component gets OnDestroy only",
         [&](Lifecycle& t) {
             Destroy(a);
             t.Frame();
         },
         {"A.OnDestroy"}},
    };
    for (const Case& c : cases) {
        c.act(*this);
        EXPECT_EQ(Take(), c.expected) << c.name;
    }
}

TEST_F(Lifecycle, ObjectsMadeChangedAndDestroyedFromInsideHooks) {
    Probe* spawner = Make("S");
    Ref<Probe> child;
    spawner->onUpdate = [&](Probe&) {
        if (!child) child = Make("C");  // created during the update phase
    };
    Take();
    Frame();
    // C is created and enabled at once; it starts (and is updated) from the next frame on.
    EXPECT_EQ(Take(),
              (Trace{"S.OnStart", "S.OnFixedUpdate", "S.OnUpdate", "C.OnCreate", "C.OnEnable", "S.OnLateUpdate"}));

    // Deactivating another object inside its OnUpdate: it is skipped from then on.
    spawner->onUpdate = [&](Probe&) { child->GetGameObject()->SetActive(false); };
    Frame();
    EXPECT_EQ(Take(), (Trace{"C.OnStart", "S.OnFixedUpdate", "C.OnFixedUpdate", "S.OnUpdate", "C.OnDisable",
                             "S.OnLateUpdate"}));

    // DestroyImmediate from inside a hook removes it right away, and never runs it again.
    spawner->onUpdate = [&](Probe&) {
        if (child) DestroyImmediate(child->GetGameObject());
    };
    Frame();
    EXPECT_EQ(Take(), (Trace{"S.OnFixedUpdate", "S.OnUpdate", "C.OnDestroy", "S.OnLateUpdate"}));
    EXPECT_FALSE(child);
}

TEST_F(Lifecycle, ComponentOnInactiveObjectStaysSilentUntilActivated) {
    GameObject* go = GetWorld().CreateObject("X");
    go->SetActive(false);
    go->AddComponent<Probe>();
    Frame();
    Frame();
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    Frame();
    EXPECT_EQ(Take(),
              (Trace{"X.OnCreate", "X.OnEnable", "X.OnStart", "X.OnFixedUpdate", "X.OnUpdate", "X.OnLateUpdate"}));
    // Destroying an object that was never activated runs no hooks at all.
    GameObject* never = GetWorld().CreateObject("N");
    never->SetActive(false);
    never->AddComponent<Probe>();
    DestroyImmediate(never);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, UpdateOrderIsExecutionOrderThenCreation) {
    Make("First");
    Make("Second");
    GetWorld().CreateObject("Early")->AddComponent<EarlyProbe>();
    Take();
    Frame();
    const Trace t = Take();
    auto pos = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
    EXPECT_LT(pos("Early.OnUpdate"), pos("First.OnUpdate"));
    EXPECT_LT(pos("First.OnUpdate"), pos("Second.OnUpdate"));
}

TEST_F(Lifecycle, IdleComponentsAreNotVisitedPerFrame) {
    GameObject* go = GetWorld().CreateObject("Idle");
    auto* idle = go->AddComponent<Idle>();
    EXPECT_EQ(idle->HookMask(), 0);
    auto* probe = go->AddComponent<Probe>();
    EXPECT_EQ(probe->HookMask(), HookUpdate | HookLateUpdate | HookFixedUpdate);
}

TEST_F(Lifecycle, DontDestroyOnLoadSurvivesALevelSwitch) {
    GameObject* keep = GetWorld().CreateObject("Keep");
    DontDestroyOnLoad(keep);
    Ref<GameObject> gone = GetWorld().CreateObject("Gone");
    Ref<GameObject> kept = keep;
    nlohmann::json level = {{"objects", nlohmann::json::array({{{"name", "Fresh"}}})}};
    ASSERT_TRUE(SceneLoader::LoadLevelJson(GetWorld(), level, "inline.json"));
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone);
    EXPECT_NE(_world->Find("Fresh"), nullptr);
    EXPECT_EQ(GetWorld().FindObjectsOfType<Transform>().size(), 2u);
}

namespace Testing {

void RegisterLifecycleTestTypes(Engine::Registry& r) { r.AddType<EarlyProbe>("EarlyProbe"); }

}  // namespace Testing

// A child that moves itself elsewhere from its own hook (a weapon socket going to the hand
// bone) must not make the walk skip the sibling after it.
TEST_F(Lifecycle, AChildMovingAwayDuringActivationDoesNotHideItsSibling) {
    GameObject* parent = GetWorld().CreateObject("P");
    GameObject* elsewhere = GetWorld().CreateObject("Elsewhere");
    parent->SetActive(false);
    Probe* mover = Make("Mover", parent->GetTransform());
    Make("Next", parent->GetTransform());
    mover->onEnable = [&](Probe& p) { p.GetTransform()->SetParent(elsewhere->GetTransform(), false); };
    Take();
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Trace{"Mover.OnCreate", "Mover.OnEnable", "Next.OnCreate", "Next.OnEnable"}));
    EXPECT_TRUE(GetWorld().Find("P/Next")->ActiveInHierarchy());
}
