/*
 * Turns an index into a feature name through the renderFeatures list, then asks the world's
 * RenderSystem for the feature of that name and switches it. The first toggler created in a world
 * takes the slot that Instance reads.
 */
#include "game/effects/RenderFeatureToggler.h"

#include "engine/core/Log.h"
#include "engine/core/SettingCheck.h"
#include "engine/render/RenderSystem.h"

namespace Effects {
namespace {
struct Current {
    Engine::Ref<RenderFeatureToggler> toggler;
};
}  // namespace

SANDBOX_DESCRIBE(RenderFeatureToggler) {
    t.Field("renderFeatures", &RenderFeatureToggler::renderFeatures)
        .Method("FeatureSetActive", &RenderFeatureToggler::FeatureSetActive);
}

RenderFeatureToggler* RenderFeatureToggler::Instance(Engine::World& world) {
    return world.Local<Current>().toggler.Get();
}

void RenderFeatureToggler::OnCreate() {
    Current& current = GetWorld().Local<Current>();
    // The slot stays with the first toggler; the later one destroys its whole object.
    if (current.toggler) Engine::Destroy(GetGameObject());
    else current.toggler = this;
}

bool RenderFeatureToggler::FeatureSetActive(int featureIndex, bool active) {
    // With three entries, indices 0 to 2 pass.
    if (featureIndex < 0 || featureIndex >= static_cast<int>(renderFeatures.size())) {
        Engine::Log::Warning("{}: no render feature at index {} (the list has {})", Engine::SettingWhere(*this),
                             featureIndex, renderFeatures.size());
        return false;
    }
    const std::string& name = renderFeatures[static_cast<size_t>(featureIndex)].feature;
    Engine::RenderSystem* render = GetWorld().Get<Engine::RenderSystem>();
    // A world without a RenderSystem ends in the same warning and false result as an unknown name.
    Engine::RenderFeature* feature = render ? render->FindFeature(name) : nullptr;
    if (!feature) {
        Engine::Log::Warning("{}: renderFeatures[{}] names \"{}\", which the renderer does not have",
                             Engine::SettingWhere(*this), featureIndex, name);
        return false;
    }
    feature->SetActive(active);
    return true;
}

}  // namespace Effects
