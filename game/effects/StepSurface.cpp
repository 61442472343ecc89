/*
 * Picks a footstep's volume and pitch from the material under the feet. ToneBelow casts a ray down
 * and passes the path of the collider's physics material to ForMaterial, which searches the word
 * table; if that gives the plain tone, the path of the first drawn material is tried the same way.
 * Nothing is kept between steps but the layer mask.
 */
#include "game/effects/StepSurface.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Effects {
namespace {

struct SurfaceKind {
    std::string_view word;
    StepTone tone;
};

// First match wins; the words are parts of the materials' file names.
constexpr std::array<SurfaceKind, 22> Kinds = {{
    {"water", {0.8f, 1.35f}},    {"basin", {0.9f, 1.1f}},    {"metal", {0.9f, 1.25f}}, {"barrel", {0.9f, 1.2f}},
    {"pole", {0.9f, 1.2f}},      {"rubber", {0.6f, 0.8f}},   {"grass", {0.6f, 0.8f}},  {"leaves", {0.55f, 0.85f}},
    {"mountain", {0.7f, 0.85f}}, {"ground", {0.65f, 0.85f}}, {"wood", {1.0f, 0.9f}},   {"crate", {1.0f, 0.9f}},
    {"platform", {1.0f, 0.92f}}, {"plank", {1.0f, 0.9f}},    {"ramp", {1.0f, 0.92f}},  {"beam", {1.0f, 0.9f}},
    {"fence", {1.0f, 0.92f}},    {"hurdle", {1.0f, 0.92f}},  {"step", {1.0f, 1.08f}},  {"concrete", {1.0f, 1.1f}},
    {"tower", {1.0f, 1.08f}},    {"wall", {1.0f, 1.1f}},
}};

}  // namespace

StepTone StepSurface::ForMaterial(std::string_view assetPath) {
    // Table order decides, not the place in the path: "wood_barrel" gives barrel's (0.9, 1.2),
    // because that row comes before wood. The search is case-sensitive.
    for (const SurfaceKind& kind : Kinds)
        if (assetPath.find(kind.word) != std::string_view::npos) return kind.tone;
    return {};
}

StepTone StepSurface::ToneBelow(Engine::World& world, const glm::vec3& feet) {
    static const Engine::LayerMask Surfaces = Engine::LayerMask::GetMask({"Default", "Ground", "Prop", "Water"});
    Engine::RaycastHit hit;
    // The start is lifted by 0.5 so that ground level with the feet is still hit; of the length
    // 2.0 that leaves 1.5 below them.
    if (!Engine::Physics(world).Raycast(feet + glm::vec3(0, 0.5f, 0), {0, -1, 0}, hit, 2.0f, Surfaces,
                                        Engine::QueryTriggerInteraction::Ignore) ||
        !hit.collider)
        return {};
    // No row holds (1, 1), so that tone means no word matched, and the search goes on to the
    // renderer.
    if (const auto& physics = hit.collider->SharedMaterial(); physics && !physics->AssetPath().empty())
        if (const StepTone tone = ForMaterial(physics->AssetPath()); tone.volume != 1.0f || tone.pitch != 1.0f)
            return tone;
    const Engine::GameObject* surface = hit.collider->GetGameObject();
    const Engine::Renderer* renderer = surface->GetComponent<Engine::Renderer>();
    if (!renderer) renderer = surface->GetComponentInChildren<Engine::Renderer>();
    // Asked per footstep: read the renderer's list in place (a conditional here would copy it).
    if (!renderer || renderer->SharedMaterials().empty() || !renderer->SharedMaterials()[0]) return {};
    return ForMaterial(renderer->SharedMaterials()[0]->AssetPath());
}

}  // namespace Effects
