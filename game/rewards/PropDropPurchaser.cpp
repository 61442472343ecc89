/*
 * Drops a batch of copies ahead of the camera, trims the oldest beyond a limit, then plays a sound
 * and shows a toast. Purchase finds the spot through DropCentre and adds each copy to _dropped,
 * whose order from oldest to newest decides what is removed. DroppedCount clears out dead
 * references before counting, so the limit applies to living copies only.
 */
#include "game/rewards/PropDropPurchaser.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/services/Localization.h"
#include "game/ui/HudToast.h"

SANDBOX_DESCRIBE(PropDropPurchaser) {
    t.Field("_nameId", &PropDropPurchaser::_nameId)
        .Field("_prefab", &PropDropPurchaser::_prefab)
        .Field("_materials", &PropDropPurchaser::_materials)
        .Field("_count", &PropDropPurchaser::_count)
        .Field("_distance", &PropDropPurchaser::_distance)
        .Field("_height", &PropDropPurchaser::_height)
        .Field("_spread", &PropDropPurchaser::_spread)
        .Field("_maxDropped", &PropDropPurchaser::_maxDropped)
        .Field("_groundLayers", &PropDropPurchaser::_groundLayers)
        .Field("_toast", &PropDropPurchaser::_toast)
        .Field("_toastKey", &PropDropPurchaser::_toastKey)
        .Method("Purchase", &PropDropPurchaser::Purchase);
}

int PropDropPurchaser::DroppedCount() {
    std::erase_if(_dropped, [](const Engine::Ref<Engine::GameObject>& r) { return !r; });
    return static_cast<int>(_dropped.size());
}

// On the ground a little ahead of what the camera looks at, so the player sees it land.
glm::vec3 PropDropPurchaser::DropCentre() const {
    // Without a main camera the component's own transform gives the place and the direction.
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    const Engine::Transform* from = camera ? camera->GetTransform() : GetTransform();
    glm::vec3 ahead = from->Forward();
    ahead.y = 0.0f;
    // Looking straight up or down leaves almost no horizontal part, and normalizing a zero vector
    // would give invalid numbers, so +Z is used instead.
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    glm::vec3 centre = from->Position() + ahead * _distance;
    Engine::RaycastHit hit;
    // The ray starts 50 above the point and runs 100 down, so it finds ground up to 50 above or
    // below: from a height of 10 it covers 60 to -40. On a miss the height of the camera is kept.
    if (Engine::Physics(GetWorld())
            .Raycast(centre + glm::vec3(0, 50, 0), {0, -1, 0}, hit, 100.0f, _groundLayers,
                     Engine::QueryTriggerInteraction::Ignore))
        centre.y = hit.point.y;
    return centre;
}

void PropDropPurchaser::Purchase(bool isReward) {
    const Engine::GameObject* prefab = _prefab.Get();
    if (!prefab) {
        Engine::Log::Error("PropDropPurchaser on {}: no template to drop; the reward is lost", Name());
        return;
    }
    const glm::vec3 centre = DropCentre();
    for (int i = 0; i < _count; ++i) {
        // Spread over a disc and stacked in height, so the copies never start inside each other.
        const float angle = GetRandom().Range(0.0f, 6.2831853f);
        // The square root spreads copies evenly over the disc's area instead of crowding the
        // middle: with a spread of 2, a random 0.25 gives a radius of 1, which encloses a quarter
        // of the area.
        const float radius = _spread * std::sqrt(GetRandom().Value());
        // With a height of 6 the copies start at 6, 6.9, 7.8 and so on above the ground.
        const glm::vec3 at = centre + glm::vec3(std::cos(angle) * radius, _height + 0.9f * static_cast<float>(i),
                                                std::sin(angle) * radius);
        Engine::GameObject* copy = Engine::Instantiate(*prefab, at, glm::quat(1, 0, 0, 0));
        if (!copy) continue;
        // The index wraps round: with three materials, copies 0 and 3 both take the first. Only
        // the first renderer found in a copy is changed.
        if (!_materials.empty())
            if (auto* r = copy->GetComponentInChildren<Engine::Renderer>())
                r->SetSharedMaterials({_materials[static_cast<size_t>(i) % _materials.size()]});
        _dropped.emplace_back(copy);
    }
    // The count has just removed dead references, so the front is a living copy and the oldest.
    // Its entry is erased at once, so the loop ends whenever the engine carries out the
    // destruction. With a limit of 36 and 37 alive, one goes; a negative limit counts as 0.
    while (DroppedCount() > std::max(_maxDropped, 0)) {
        Engine::Destroy(_dropped.front().Get());
        _dropped.erase(_dropped.begin());
    }
    Engine::Log::Debug("PropDropPurchaser: {} dropped ({})", _nameId, isReward ? "rewarded" : "granted");
    // A reward is heard as well as seen.
    if (auto* audio = GetWorld().Get<Engine::AudioSystem>())
        audio->PlayClip2D(Engine::SoundLibrary::Get("chime"), 0.7f);
    if (HudToast* toast = _toast.Get()) {
        // The name is translated first and then inserted into the translated sentence.
        const std::string values[] = {Engine::Localization::Localize(_nameId)};
        toast->Show(Engine::Localization::Localize(_toastKey, values));
    }
}
