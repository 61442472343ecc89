#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Stands in for UI pieces with public fields (an image's fill and colour, a group's alpha).
class Panel final : public Behaviour {
public:
    float alpha = 1.0f;
    Color color = Color::White();
};

class TweenTest : public Testing::TestWorld {
protected:
    Tweens& GetTweens() { return *GetWorld().Get<Tweens>(); }
    // A float reached through a getter/setter, as a material property or image fill would be.
    Tween Fade(float target, float duration) {
        return GetTweens().To(
            nullptr, [this] { return _value; }, [this](float v) { _value = v; }, target, duration);
    }
    float _value = 0.0f;
};

}  // namespace

TEST_F(TweenTest, RunsFromTheCurrentValueWithTheDefaultEaseAndLandsExactly) {
    _value = 2.0f;
    int completed = 0;
    Fade(4.0f, 1.0f).OnComplete([&] { ++completed; });
    RunFor(0.5f);
    EXPECT_NEAR(_value, 2.0f + 2.0f * 0.75f, 1e-3f);  // out-quad is three quarters there at half time
    RunFor(0.5f);
    EXPECT_EQ(_value, 4.0f);
    EXPECT_EQ(completed, 1);
    RunFor(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(GetTweens().ActiveCount(), 0);
}

TEST_F(TweenTest, DelayHoldsTheValueAndTheStartIsTakenWhenTheDelayEnds) {
    Fade(1.0f, 0.5f).SetDelay(0.2f).SetEase(Ease::Linear);
    RunFor(0.1f);
    EXPECT_EQ(_value, 0.0f);
    _value = 0.5f;  // changed during the delay: the tween starts from here
    RunFor(0.1f + 0.25f);
    EXPECT_NEAR(_value, 0.75f, 0.02f);
    RunFor(0.3f);
    EXPECT_EQ(_value, 1.0f);
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompleting) {
    GameObject* panel = GetWorld().CreateObject("Panel");
    Transform* t = panel->GetTransform();
    int completed = 0;
    GetTweens().Scale(t, 0.0f, 1.0f).OnComplete([&] { ++completed; });
    GetTweens().MoveLocal(t, {0, 5, 0}, 1.0f).OnComplete([&] { ++completed; });
    Fade(1.0f, 1.0f);  // another object's tween is left alone
    RunFor(0.25f);
    const glm::vec3 scale = t->LocalScale();
    EXPECT_TRUE(GetTweens().IsTweening(panel));
    EXPECT_EQ(GetTweens().Kill(panel, false), 2);  // a game object stops its transform's tweens
    RunFor(0.5f);
    EXPECT_EQ(t->LocalScale(), scale);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(GetTweens().ActiveCount(), 1);

    GetTweens().Scale(t, 3.0f, 1.0f).OnComplete([&] { ++completed; });
    Tween later = GetTweens().MoveLocal(t, {1, 1, 1}, 1.0f).SetDelay(5.0f);
    EXPECT_EQ(GetTweens().Kill(t, true), 2);
    EXPECT_EQ(t->LocalScale(), glm::vec3(3.0f));
    EXPECT_EQ(t->LocalPosition(), glm::vec3(1.0f));  // completing skips a pending delay too
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(later.IsActive());
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
    float scaled = 0.0f, unscaled = 0.0f;
    GetTweens().To(
        nullptr, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
    GetTweens()
        .To(
            nullptr, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f)
        .SetUnscaledTime();
    GetWorld().GetClock().SetTimeScale(0.0f);
    Step(60);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
    GetWorld().GetClock().SetTimeScale(1.0f);
    Step(31);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, ANewTweenDoesNotCancelAnEarlierOneOnTheSameValue) {
    // Aiming twice within the rise: both sets run, the later one writes last and wins, and
    // the earlier still completes.
    int firstDone = 0, secondDone = 0;
    Fade(1.0f, 0.4f).OnComplete([&] { ++firstDone; });
    RunFor(0.2f);
    Fade(0.0f, 0.4f).OnComplete([&] { ++secondDone; });
    RunFor(0.1f);
    EXPECT_LT(_value, 0.6f);  // the later tween's value is the one left each frame
    RunFor(0.15f);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 0);
    RunFor(0.2f);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(_value, 0.0f);
}

TEST_F(TweenTest, RotateByAddsTurnsBeyond360Degrees) {
    Transform* box = GetWorld().CreateObject("Preview")->GetTransform();
    box->SetLocalEulerAngles({0, 30, 0});
    const glm::quat start = box->LocalRotation();
    GetTweens().RotateBy(box, {0, 3600, 0}, 3.0f).SetEase(Ease::Linear);
    // 0.075 s of 3 s is 90 degrees: beyond the shortest way a plain rotation tween would take.
    Step(1, 0.075f);
    EXPECT_NEAR(Math::Angle(start, box->LocalRotation()), 90.0f, 0.5f);
    int quarterTurns = 0;
    glm::quat previous = box->LocalRotation();
    for (int i = 0; i < 39; ++i) {
        Step(1, 0.075f);
        quarterTurns += Math::Angle(previous, box->LocalRotation()) > 89.0f;
        previous = box->LocalRotation();
    }
    EXPECT_EQ(quarterTurns, 39);  // it really turned all the way, ten times
    EXPECT_LT(Math::Angle(start, box->LocalRotation()), 0.01f);
}

TEST_F(TweenTest, TransformTargetsMoveRotateScaleAndPunch) {
    Transform* t = GetWorld().CreateObject("Box")->GetTransform();
    GetTweens().Move(t, {1, 2, 3}, 0.5f);
    GetTweens().Rotate(t, Math::Euler(0, 90, 0), 0.5f);
    GetTweens().Scale(t, 2.0f, 0.5f);
    RunFor(0.6f);
    EXPECT_EQ(t->Position(), glm::vec3(1, 2, 3));
    EXPECT_LT(Math::Angle(t->Rotation(), Math::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(t->LocalScale(), glm::vec3(2.0f));
    GetTweens().PunchScale(t, glm::vec3(0.5f), 0.5f);
    Step(3);
    EXPECT_NE(t->LocalScale(), glm::vec3(2.0f));
    RunFor(0.6f);
    EXPECT_EQ(t->LocalScale(), glm::vec3(2.0f));  // back where it started
}

TEST_F(TweenTest, DestroyedTargetStopsItsTweenQuietly) {
    GameObject* go = GetWorld().CreateObject("Doomed");
    int completed = 0;
    Tween tween = GetTweens().Scale(go->GetTransform(), 5.0f, 1.0f).OnComplete([&] { ++completed; });
    Step(2);
    Destroy(go);
    RunFor(1.5f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(GetTweens().ActiveCount(), 0);
    EXPECT_FALSE(GetTweens().Scale(nullptr, 1.0f, 1.0f).IsActive());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    // Hide completes and shows again; the new tween starts from the completed value.
    Tween chained;
    Fade(1.0f, 0.1f).OnComplete([&] {
        chained = Fade(0.0f, 0.1f);
        GetTweens().KillAll(false);  // kills the tween just made, and nothing breaks
        chained = Fade(-1.0f, 0.1f).SetEase(Ease::Linear);
    });
    RunFor(0.1f);
    EXPECT_EQ(_value, 1.0f);
    ASSERT_TRUE(chained.IsActive());
    RunFor(0.2f);
    EXPECT_EQ(_value, -1.0f);
}

TEST_F(TweenTest, StaleHandlesDoNotTouchTheTweenThatReusedTheirSlot) {
    Tween old = Fade(1.0f, 0.0f);  // zero duration: done on the first update
    Step();
    EXPECT_EQ(_value, 1.0f);
    EXPECT_FALSE(old.IsActive());
    Tween fresh = Fade(0.0f, 1.0f);
    old.SetDelay(10.0f).SetEase(Ease::InExpo);
    old.Kill(true);
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_EQ(_value, 1.0f);  // the stale Kill(true) did not complete the new tween
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.Kill(true);  // harmless
}

TEST(TweenRunner, HandlesOutliveTheirRunner) {
    Tween tween;
    float v = 0.0f;
    {
        TweenRunner runner;
        tween = runner.To(
            nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
        runner.Update(0.5f, 0.5f);
        EXPECT_TRUE(tween.IsActive());
    }
    EXPECT_FALSE(tween.IsActive());
    tween.Kill(true);
    EXPECT_NEAR(v, 0.75f, 1e-5f);
}

TEST(TweenRunner, ColoursVectorsAndRotationsInterpolate) {
    TweenRunner runner;
    glm::vec4 colour(1, 1, 1, 0);
    glm::vec2 offset(0, 0);
    glm::quat rotation(1, 0, 0, 0);
    runner
        .To(
            nullptr, [&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(1, 0, 0, 1), 1.0f)
        .SetEase(Ease::Linear);
    runner
        .To(
            nullptr, [&] { return offset; }, [&](glm::vec2 o) { offset = o; }, glm::vec2(2, 4), 1.0f)
        .SetEase(Ease::Linear);
    runner
        .To(
            nullptr, [&] { return rotation; }, [&](glm::quat q) { rotation = q; }, Math::Euler(0, 180, 0), 1.0f)
        .SetEase(Ease::Linear);
    runner.Update(0.5f, 0.5f);
    EXPECT_NEAR(colour.g, 0.5f, 1e-5f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-5f);
    EXPECT_NEAR(offset.y, 2.0f, 1e-5f);
    EXPECT_NEAR(Math::Angle(glm::quat(1, 0, 0, 0), rotation), 90.0f, 0.1f);
    int tagged = 0;
    Tween t = runner
                  .To(
                      nullptr, [&] { return offset; }, [&](glm::vec2 o) { offset = o; }, glm::vec2(0), 1.0f)
                  .OnComplete([&] { ++tagged; });
    runner.SetId(t, &offset);
    EXPECT_EQ(runner.KillById(&offset, true), 1);
    EXPECT_EQ(tagged, 1);
    EXPECT_EQ(offset, glm::vec2(0));
}

TEST_F(TweenTest, FieldsOfComponentsAndMaterialPropertiesTween) {
    Panel* panel = GetWorld().CreateObject("Panel")->AddComponent<Panel>();
    GetTweens().Field(panel, &Panel::alpha, 0.0f, 0.5f).SetEase(Ease::Linear);
    GetTweens().Field(panel, &Panel::color, Color(1, 0, 0, 1), 0.5f).SetEase(Ease::Linear);
    RunFor(0.25f);
    EXPECT_NEAR(panel->alpha, 0.5f, 0.02f);
    EXPECT_NEAR(panel->color.g, 0.5f, 0.02f);
    // Destroyed mid-way: the tween stops before its setter could write into freed memory.
    Destroy(panel->GetGameObject());
    RunFor(0.5f);
    EXPECT_EQ(GetTweens().ActiveCount(), 0);

    auto dissolve = Material::Create();
    dissolve->SetFloat("_Dissolve", 0.0f);
    int done = 0;
    GetTweens()
        .MaterialFloat(nullptr, dissolve, "_Dissolve", 1.0f, 1.0f)
        .SetEase(Ease::InSine)
        .SetDelay(0.5f)
        .OnComplete([&] { ++done; });
    RunFor(1.0f);
    EXPECT_NEAR(dissolve->GetFloat("_Dissolve"), 1.0f - std::cos(0.5f * 3.14159265f * 0.5f), 0.02f);
    EXPECT_EQ(GetTweens().KillById(dissolve.get(), true), 1);
    EXPECT_EQ(dissolve->GetFloat("_Dissolve"), 1.0f);
    EXPECT_EQ(done, 1);
}
