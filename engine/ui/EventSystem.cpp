/*
 * Tracks enabled event systems and forwards hit tests to the UISystem of the same World. The list
 * is shared by all Worlds, so Current filters by World. Without a UISystem, queries report no
 * hits.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace Engine {

namespace {
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> list;
    return list;
}
}  // namespace

SANDBOX_REGISTER(EventSystem) { t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold); }
SANDBOX_REGISTER(GraphicRaycaster) {}

EventSystem::~EventSystem() { std::erase(Systems(), this); }

EventSystem* EventSystem::Current(const World& world) {
    // Searched from the back, because OnEnable appends: the most recently enabled system wins.
    for (auto it = Systems().rbegin(); it != Systems().rend(); ++it)
        if (&(*it)->GetWorld() == &world) return *it;
    return nullptr;
}

void EventSystem::OnEnable() {
    // Erasing first prevents duplicates and moves a system that is enabled again to the newest
    // place.
    std::erase(Systems(), this);
    Systems().push_back(this);
}

void EventSystem::OnDisable() { std::erase(Systems(), this); }

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out) const {
    // Old results are dropped even when there is no UISystem, whereas GraphicRaycaster::Raycast
    // appends.
    out.clear();
    if (UISystem* ui = GetWorld().Get<UISystem>()) ui->RaycastAll(e, out);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    UISystem* ui = GetWorld().Get<UISystem>();
    return ui && ui->IsPointerOverUI(pointerId);
}

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) const {
    const Canvas* canvas = GetComponent<Canvas>();
    UISystem* ui = GetWorld().Get<UISystem>();
    if (!canvas || !ui || !canvas->IsActiveAndEnabled()) return;
    ui->RaycastCanvas(*canvas, e.position, out);
}

}  // namespace Engine
