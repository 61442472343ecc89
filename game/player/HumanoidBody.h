#pragma once
// Dresses a humanoid rig with its segmented body: one rigid part per bone (capsules, boxes,
// spheres from the rig's proportions), drawn by the SegmentedRenderer on the same object with
// one material per palette slot (skin, top, bottom, shoes).
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Material.h"

class HumanoidBody : public Engine::Behaviour {
    SANDBOX_REFLECT(HumanoidBody);

public:
    void OnStart() override;
    void Build();

private:
    std::shared_ptr<Engine::Material> _material;  // the look of the skin; tinted per slot
    bool _built = false;
};
