/*
 * Answers whether a mask covers a body region or a named transform. Region names are what content
 * stores, while queries read the flags in _region; the constructor fills both, and OnLoaded
 * rebuilds the flags from the names.
 */
#include "engine/anim/BodyMask.h"

#include <algorithm>

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(BodyMask) {
    t.Field("regions", &BodyMask::_regions).Field("bones", &BodyMask::_bones).Field("exclude", &BodyMask::_exclude);
}

BodyMask::BodyMask(std::initializer_list<BodyRegion> regions, std::vector<std::string> bones,
                   std::vector<std::string> exclude)
    : _bones(std::move(bones)), _exclude(std::move(exclude)) {
    for (BodyRegion r : regions) {
        _region[static_cast<int>(r)] = true;
        _regions.emplace_back(HumanBones::RegionName(r));
    }
}

// Made on the first call and shared by all callers, so changing the returned mask would change it
// for each of them.
std::shared_ptr<BodyMask> BodyMask::FullBody() {
    static const auto Mask = std::make_shared<BodyMask>(
        std::initializer_list<BodyRegion>{BodyRegion::Root, BodyRegion::Body, BodyRegion::Head, BodyRegion::LeftArm,
                                          BodyRegion::RightArm, BodyRegion::LeftLeg, BodyRegion::RightLeg});
    return Mask;
}

std::shared_ptr<BodyMask> BodyMask::UpperBody() {
    static const auto Mask =
        std::make_shared<BodyMask>(std::initializer_list<BodyRegion>{BodyRegion::Body, BodyRegion::Head,
                                                                     BodyRegion::LeftArm, BodyRegion::RightArm},
                                   std::vector<std::string>{}, std::vector<std::string>{"Hips"});
    return Mask;
}

bool BodyMask::Includes(std::string_view name, HumanBone bone) const {
    // An exclusion wins over everything else. After that a humanoid bone is judged by its region
    // and never looked up in _bones; HumanBone::Count marks a transform that is not a humanoid
    // bone.
    if (std::find(_exclude.begin(), _exclude.end(), name) != _exclude.end()) return false;
    if (bone != HumanBone::Count) return Includes(HumanBones::Region(bone));
    return std::find(_bones.begin(), _bones.end(), name) != _bones.end();
}

bool BodyMask::OnLoaded(std::string& outError) {
    // Cleared first so that the flags follow _regions alone, even if some were set before.
    _region.fill(false);
    for (const std::string& r : _regions) {
        const BodyRegion region = HumanBones::RegionFromName(r);
        // Count is also the size of _region, so an unknown name has to stop here before it is used
        // as an index.
        if (region == BodyRegion::Count) {
            outError =
                "regions: \"" + r + "\" is not a body region (Root, Body, Head, LeftArm, RightArm, LeftLeg, RightLeg)";
            return false;
        }
        _region[static_cast<int>(region)] = true;
    }
    return true;
}

}  // namespace Engine
