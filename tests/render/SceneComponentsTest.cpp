// Scene-side render components without a GPU: particles simulate, lines keep their points,
// material copies stay per renderer, outlines keep unique targets, frames batch repeated pairs.
#include "engine/render/FrameBuilder.h"
#include "engine/render/Render.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class SceneComponents : public Testing::TestWorld {};

// Equal lifetime bounds give the 25 particles the same 0.5 s to live, while the system itself
// plays for 0.2 s. The run is sampled after one frame, after 0.45 s more and after another 0.1 s,
// which falls before, between and after those two limits.
TEST_F(SceneComponents, ParticleBurstLivesItsLifetimeThenReportsStopOnce) {
    GameObject* go = GetWorld().CreateObject("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 0.0f;
    // A default burst fires at the very start: a single step after Play already finds its
    // particles. With the rate at zero, the burst is the one source of particles, so the count is
    // exact.
    ps->bursts = {ParticleBurst{}};
    ps->bursts[0].count = 25;
    ps->startLifetime = {0.5f, 0.5f};
    ps->duration = 0.2f;
    int stops = 0;
    ps->OnStopped.Add([&](ParticleSystem*) { ++stops; });
    ps->Play();
    Step();
    EXPECT_EQ(ps->ParticleCount(), 25);
    EXPECT_TRUE(ps->IsAlive());
    // Being past the duration but short of the lifetime separates the two states: the system no
    // longer plays, yet its 25 particles are still there.
    RunFor(0.45f);
    EXPECT_EQ(ps->ParticleCount(), 25);
    EXPECT_FALSE(ps->IsPlaying());  // the 0.2 s duration is over
    RunFor(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    // The extra frames give a repeated stop notification time to show up before the count is
    // checked.
    Step(10);
    EXPECT_EQ(stops, 1);
}

// The expected count is rate times time: 30 per second for 2 s is 60. The 10 s lifetime keeps any
// particle from expiring meanwhile, and the limit of 1000 is far off. The slack of 2 absorbs
// rounding of emission to whole frames.
TEST_F(SceneComponents, RateEmissionLoopsAndStopClears) {
    GameObject* go = GetWorld().CreateObject("Smoke");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->rateOverTime = 30.0f;
    ps->startLifetime = {10.0f, 10.0f};
    ps->maxParticles = 1000;
    RunFor(2.0f);  // played on enable
    EXPECT_NEAR(ps->ParticleCount(), 60, 2);
    // Particles move along the cone in world space.
    const Particle& p = ps->Particles()[0];
    EXPECT_GT(p.position.z, 0.5f);
    // The particles have about 8 s left to live here, so the zero count one frame later comes from
    // the clear and not from ageing.
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    Step();
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsStopped());
}

// The begin step closes the animation phase and the end step closes the late update, so the
// simulation has the time between them. The second half breaks that order on purpose and checks
// that emission survives it.
TEST_F(SceneComponents, ParticleStepsSitWhereTheLoopExpectsThem) {
    const PlayerLoopSystem& loop = _world->CurrentLoop();
    auto anim = loop.StepNames(LoopPhase::Animation);
    auto late = loop.StepNames(LoopPhase::LateUpdate);
    ASSERT_FALSE(anim.empty());
    EXPECT_EQ(anim.back(), "ParticleBeginUpdate");
    EXPECT_EQ(late.back(), "ParticleEndUpdate");
    // Moving the begin step to the end of the late update keeps particles running.
    PlayerLoopSystem changed = loop;
    // The step is taken out by name and handed back with its function. The assert on run stops the
    // test if nothing by that name was found, before an empty step could be put back.
    PlayerLoopStep step = changed.RemoveStep("ParticleBeginUpdate");
    ASSERT_TRUE(static_cast<bool>(step.run));
    // No position is given, so the step lands after ParticleEndUpdate: within a frame, begin now
    // follows end. These edits touch a copy of the loop, and the world runs it from InstallLoop
    // on.
    changed.InsertStep(LoopPhase::LateUpdate, std::move(step));
    _world->InstallLoop(changed);
    auto* ps = GetWorld().CreateObject("Fx")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 60.0f;
    ps->looping = true;
    RunFor(0.5f);
    // Half a second at 60 per second gives at most about 30 particles. The bound of 20 leaves room
    // for frames lost to the changed order.
    EXPECT_GT(ps->ParticleCount(), 20);
}

// In world space, the starting mode, the points are returned as set and the object's position does
// not count. In local space the object's transform applies: (0, 0, 5) on an object at (0, 1, 0)
// reads as (0, 1, 5).
TEST_F(SceneComponents, LineKeepsPointsAndReportsWorldPositions) {
    GameObject* go = GetWorld().CreateObject("Beam");
    go->GetTransform()->SetPosition({0, 1, 0});
    auto* line = go->AddComponent<LineRenderer>();
    const glm::vec3 pts[] = {{0, 0, 0}, {0, 0, 5}, {1, 0, 9}};
    line->SetPositions(pts);
    EXPECT_EQ(line->PositionCount(), 3);
    EXPECT_EQ(line->WorldPosition(1), glm::vec3(0, 0, 5));
    line->useWorldSpace = false;
    EXPECT_EQ(line->WorldPosition(1), glm::vec3(0, 1, 5));
    line->SetPositionCount(0);
    EXPECT_EQ(line->PositionCount(), 0);
    line->SetPosition(3, {1, 1, 1});  // out of range: ignored
    // Reading past the end gives a zero vector, so callers cannot tell a missing point from one at
    // the origin without checking PositionCount.
    EXPECT_EQ(line->GetPosition(3), glm::vec3(0.0f));
}

TEST_F(SceneComponents, MaterialCopiesAndTextureScalesStayPerRenderer) {
    auto shared = Material::Create("Beam");
    auto* a = GetWorld().CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = GetWorld().CreateObject("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // The first GetMaterial call gives this renderer its own copy of the shared material, and
    // later calls return that same copy. That is why the two scales set through separate calls
    // both stick.
    a->GetMaterial()->SetTextureScale("_MainTex", {12, 1});
    a->GetMaterial()->SetTextureScale("_Noise", {3, 2});
    EXPECT_EQ(a->GetMaterial()->GetTextureScale("_MainTex"), glm::vec2(12, 1));
    EXPECT_EQ(a->GetMaterial()->GetTextureScale("_Noise"), glm::vec2(3, 2));
    // Read through SharedMaterial, since GetMaterial would give b a copy of its own and the check
    // would no longer look at the shared one.
    EXPECT_EQ(b->SharedMaterial()->GetTextureScale("_MainTex"), glm::vec2(1, 1));
    EXPECT_EQ(a->GetMaterial(), a->GetMaterial());  // copied once
    // Defaults come from the shader's declared properties.
    auto lit = Material::Create("Standard");
    EXPECT_FLOAT_EQ(lit->GetFloat("_Smoothness"), 0.35f);
    EXPECT_TRUE(Material::Create("Dissolve")->HasProperty("_Dissolve"));
    EXPECT_TRUE(Material::Create("Form")->HasProperty("_Form"));
}

TEST_F(SceneComponents, MaterialFilesLoadAndBadOnesSayWhy) {
    auto m = GetWorld().Assets().Load<Material>("materials/dissolve.json");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ShaderName(), "Dissolve");
    EXPECT_FLOAT_EQ(m->GetFloat("_Dissolve"), 0.0f);
    // Both loads return the same object, so a change made directly to a loaded material reaches
    // everyone who loaded that path.
    EXPECT_EQ(GetWorld().Assets().Load<Material>("materials/dissolve.json"), m);  // shared per path
    Material probe;
    std::string error;
    // The second colour entry is a string where a number belongs. The message has to name the
    // property, so that whoever edits the file can find it.
    EXPECT_FALSE(probe.ApplyJson(Json::parse(R"({"_Color": [1, "red", 0]})"), error));
    EXPECT_NE(error.find("_Color"), std::string::npos) << error;
    EXPECT_FALSE(probe.ApplyJson(Json::parse(R"({"_MainTex": "textures/none.png"})"), error));
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;
    // A texture property also takes an object, which carries the scale next to the texture name.
    // The plain string form above gives the name alone.
    EXPECT_TRUE(probe.ApplyJson(
        Json::parse(R"({"_MainTex": {"texture": "checker", "scale": [4, 2]}, "_Smoothness": 0.3})"), error));
    EXPECT_EQ(probe.GetTextureScale("_MainTex"), glm::vec2(4, 2));
    EXPECT_FLOAT_EQ(probe.GetFloat("_Smoothness"), 0.3f);
}

// Three surfaces reach into the decal's 1 by 1 by 1 box: the floor at y = 0, the step from x = 0
// onwards with its top at 0.2, and the crate. The crate is centred at y = 0 and 0.3 high, so its
// top at 0.15 is well inside, and being not static is what keeps it out.
TEST_F(SceneComponents, DecalsWrapStaticSurfacesInsideTheirBoxOnly) {
    auto mat = Material::Create();
    auto make = [&](const char* n, PrimitiveType t, glm::vec3 p, glm::vec3 s, bool isStatic) {
        GameObject* go = GetWorld().CreateObject(n);
        go->SetStatic(isStatic);
        go->GetTransform()->SetPosition(p);
        go->GetTransform()->SetLocalScale(s);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Primitive(t);
        mr->SetSharedMaterial(mat);
        return mr;
    };
    make("Floor", PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, true);
    make("Step", PrimitiveType::Box, {1.0f, 0.1f, 0}, {2.0f, 0.2f, 2.0f}, true);  // top face at y = 0.2
    make("Crate", PrimitiveType::Box, {-0.2f, 0.0f, 0}, {0.3f, 0.3f, 0.3f}, false);
    auto* decal = GetWorld().CreateObject("Scorch")->AddComponent<DecalProjector>();
    decal->size = {1.0f, 1.0f, 1.0f};
    decal->PlaceOnSurface({0, 0, 0}, {0, 1, 0});
    const auto& geo = decal->ProjectedGeometry();
    ASSERT_FALSE(geo.empty());
    bool onFloor = false, onStep = false;
    for (const DynamicVertex& v : geo) {
        // The box is centred on the origin with a side of 1, so geometry is cut at 0.5 either way.
        // The small slack covers rounding in the cut.
        EXPECT_LE(std::abs(v.position.x), 0.5f + 1e-3f);
        EXPECT_LE(std::abs(v.position.z), 0.5f + 1e-3f);
        EXPECT_GE(v.uv.x, -1e-4f);
        EXPECT_LE(v.uv.x, 1.0f + 1e-4f);
        // Projected vertices sit surfaceOffset above the surface they wrap, so each expected
        // height includes it: surfaceOffset for the floor and 0.2 more for the step.
        onFloor = onFloor || std::abs(v.position.y - decal->surfaceOffset) < 1e-4f;
        onStep = onStep || std::abs(v.position.y - (0.2f + decal->surfaceOffset)) < 1e-4f;
        // Nothing on the (not static) crate's top at y = 0.15.
        EXPECT_GT(std::abs(v.position.y - 0.15f - decal->surfaceOffset), 1e-3f);
    }
    EXPECT_TRUE(onFloor);
    EXPECT_TRUE(onStep);
    // Moving the projector projects again.
    decal->PlaceOnSurface({30, 0, 30}, {0, 1, 0});
    EXPECT_TRUE(decal->ProjectedGeometry().empty());
}

// A shape given no duration is gone after one step: the count falls from 85 to 84 as the single
// line drops out. The box and sphere last 0.5 s, which the further 0.6 s outruns.
TEST_F(SceneComponents, DebugShapesLastTheirDurationThenExpire) {
    GetWorld().Get<RenderSystem>()->Debug().Clear();
    GetWorld().Get<RenderSystem>()->Debug().Line({0, 0, 0}, {1, 0, 0}, Color::Red());  // this frame only
    GetWorld().Get<RenderSystem>()->Debug().Box({0, 0, 0}, glm::vec3(1), glm::quat(1, 0, 0, 0), Color::Green(),
                                                0.5f);                                     // 12 edges
    GetWorld().Get<RenderSystem>()->Debug().Sphere({0, 0, 0}, 1.0f, Color::Blue(), 0.5f);  // three rings of 24 segments
    EXPECT_EQ(GetWorld().Get<RenderSystem>()->Debug().LineCount(), 1 + 12 + 72);
    Step();
    EXPECT_EQ(GetWorld().Get<RenderSystem>()->Debug().LineCount(), 12 + 72);
    RunFor(0.6f);
    EXPECT_EQ(GetWorld().Get<RenderSystem>()->Debug().LineCount(), 0);
}

TEST_F(SceneComponents, OutlineTargetsAreUniqueAndClearFromTheBack) {
    auto* outline = GetWorld().CreateObject("Outline")->AddComponent<Outlinable>();
    auto* r1 = GetWorld().CreateObject("R1")->AddComponent<MeshRenderer>();
    auto* r2 = GetWorld().CreateObject("R2")->AddComponent<MeshRenderer>();
    auto* r3 = GetWorld().CreateObject("R3")->AddComponent<MeshRenderer>();
    outline->AddTarget(r1);
    outline->AddTarget(r2);
    outline->AddTarget(r1);
    outline->AddTarget(r3);
    // Four calls leave three targets, because the second AddTarget with r1 adds nothing.
    EXPECT_EQ(outline->TargetCount(), 3);
    outline->ClearTargets();
    EXPECT_EQ(outline->TargetCount(), 0);
}

// The parity of i picks mesh and material together, so the hundred objects form two pairs, red
// boxes and blue spheres, with fifty of each. They stand in a ten by ten grid in front of the
// camera: i = 57 lands at x = 7 * 2 - 10 = 4 and z = 5 * 2 = 10.
TEST_F(SceneComponents, RepeatedMeshMaterialPairsBatchIntoOneDrawEach) {
    auto* rs = _world->Get<RenderSystem>();
    GameObject* camGo = GetWorld().CreateObject("Camera");
    camGo->GetTransform()->SetPosition({0, 10, -40});
    auto* cam = camGo->AddComponent<Camera>();
    auto red = Material::Create("Standard");
    auto blue = Material::Create("Standard");
    for (int i = 0; i < 100; ++i) {
        auto* mr = GetWorld().CreateObject("Box")->AddComponent<MeshRenderer>();
        mr->GetTransform()->SetPosition(
            {static_cast<float>(i % 10) * 2.0f - 10.0f, 0, static_cast<float>(i / 10) * 2.0f});
        mr->mesh = Mesh::Primitive(i % 2 ? PrimitiveType::Box : PrimitiveType::Sphere);
        mr->SetSharedMaterial(i % 2 ? red : blue);
    }
    FrameData frame;
    rs->BuildFrame(*cam, frame);
    // This counts renderers in view, not draws, so it stays at 100 while the opaque list shrinks
    // to two batches.
    EXPECT_EQ(frame.renderersVisible, 100);
    EXPECT_EQ(frame.opaque.size(), 2u);
    rs->instancing = false;
    // The same FrameData is filled again. BuildFrame has to start it afresh, or the two batches of
    // the first build would make this 102.
    rs->BuildFrame(*cam, frame);
    EXPECT_EQ(frame.opaque.size(), 100u);
    // A culled layer and objects behind the camera are left out.
    rs->instancing = true;
    cam->cullingMask = 0;
    rs->BuildFrame(*cam, frame);
    EXPECT_EQ(frame.renderersVisible, 0);
}

}  // namespace
