#pragma once
// The World's tweening service: a TweenRunner advanced once per frame, in the update phase
// after scripts, routines and delayed calls (a tween made in any of them moves in the same
// frame). Game code reaches it through its World:
//
//   Tweens& tweens = *GetWorld().Get<Tweens>();
//   tweens.Scale(GetTransform(), 0.9f, 0.3f);                                // out-quad by default
//   tweens.To(image, [img] { return img->fillAmount(); },
//             [img](float v) { img->SetFillAmount(v); }, 1.0f, 0.5f).SetDelay(0.2f);
//   tweens.Kill(GetTransform());                                             // stop, don't complete
#include <string_view>

#include "engine/core/Subsystem.h"
#include "engine/tween/TweenRunner.h"

namespace Engine {

class World;

class Tweens final : public Subsystem, public TweenRunner {
public:
    static constexpr std::string_view StepName = "Tweens";
    // Tweens a busy frame is expected to hold; the pool grows past it if needed.
    static constexpr int InitialCapacity = 1024;

    explicit Tweens(World& world);

    void AddLoopSteps(PlayerLoopSystem& loop) override;
    void OnShutdown() override;

private:
    World& _world;
};

}  // namespace Engine
