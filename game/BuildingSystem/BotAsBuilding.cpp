#include "game/BuildingSystem/BotAsBuilding.h"

#include "engine/render/Renderer.h"
#include "game/Bots/BotBehaviour.h"
#include "game/player/HumanoidBody.h"

namespace BuildingSystem {

SANDBOX_DESCRIBE(BotAsBuilding) {
    t.Base<BuildableObject>()
        .Field("_botBehaviour", &BotAsBuilding::_botBehaviour)
        .Field("_renderer", &BotAsBuilding::_renderer);
}

void BotAsBuilding::SetToPreview(const std::shared_ptr<Engine::Material>& material) {
    if (Bots::BotBehaviour* bot = _botBehaviour.Get()) {
        bot->Deactivate();
        bot->SetToPreview();
    }
    if (Engine::Renderer* renderer = _renderer.Get()) {
        // The body is dressed (its materials given) on its first frame: dressed now, so the
        // preview material is the last word.
        if (auto* body = renderer->GetComponent<HumanoidBody>()) body->Build();
        std::vector<std::shared_ptr<Engine::Material>> materials(
            std::max<size_t>(1, renderer->SharedMaterials().size()), material);
        renderer->SetSharedMaterials(std::move(materials));
    }
}

}  // namespace BuildingSystem
