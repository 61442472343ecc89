#pragma once
// Which parts of the body a layer drives: humanoid regions ("Body", "Head", "LeftArm", ...,
// "Root" for root motion) and, for other transforms, their names. Content:
//   {"type": "BodyMask", "regions": ["Body", "Head", "LeftArm", "RightArm"], "bones": [], "exclude": ["Hips"]}
// A layer without a mask drives everything its clips animate.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/core/Asset.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class BodyMask final : public Asset {
    SANDBOX_REFLECT(BodyMask);

public:
    BodyMask() = default;
    BodyMask(std::initializer_list<BodyRegion> regions, std::vector<std::string> bones = {},
             std::vector<std::string> exclude = {});

    // Masks the game uses everywhere, made once.
    static std::shared_ptr<BodyMask> FullBody();
    // Spine, chest, head and arms: the legs keep what the layers below give them.
    static std::shared_ptr<BodyMask> UpperBody();

    bool Includes(BodyRegion region) const { return _region[static_cast<int>(region)]; }
    // A transform called `name`; humanoid bones are judged by their region.
    bool Includes(std::string_view name, HumanBone bone) const;

    bool OnLoaded(std::string& outError) override;

private:
    std::vector<std::string> _regions;
    std::vector<std::string> _bones;
    std::vector<std::string> _exclude;
    std::array<bool, static_cast<int>(BodyRegion::Count)> _region{};
};

}  // namespace Engine
