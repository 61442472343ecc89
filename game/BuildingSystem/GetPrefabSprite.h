#pragma once
// Catalogue icons made from the templates themselves: a copy of the template is photographed
// by an orthographic camera in a scene of its own, on a transparent ground, into 256 x 256.
//
// The copy is inert: only the template's renderers are copied (with its transforms), so an
// icon never runs a component of the template. A bot's icon therefore announces no bot and
// removes none, and the bot counts the player sees stay as they are; a crate's icon cannot
// fall, collide or explode.
#include <memory>

#include "engine/core/Core.h"

namespace Engine {
class Camera;
class Sprite;
struct Bounds;
}  // namespace Engine

namespace BuildingSystem {

class GetPrefabSprite : public Engine::Behaviour {
    SANDBOX_REFLECT(GetPrefabSprite);

public:
    static constexpr int IconSize = 256;
    // Drawn only by the icon camera, so nothing of the level near the origin gets into an icon.
    static constexpr int IconLayer = 31;

    struct Framing {
        glm::vec3 position{0.0f};
        float nearClip = 0.001f;
        float farClip = 1.0f;
        float orthographicSize = 1.0f;
    };
    // Where the icon camera, looking along `forward`, stands to frame `bounds` on a square target.
    static Framing Frame(const Engine::Bounds& bounds, const glm::vec3& forward);
    // The box the icon frames: the origin and every renderer of `copy` and below.
    static Engine::Bounds CopyBounds(const Engine::GameObject& copy);

    // A new sprite showing `prefab` (a template's root, or any object). Headless the picture is
    // transparent, but the copy, the framing and the sprite are made all the same.
    static std::shared_ptr<Engine::Sprite> GetSpriteFromPrefab(const Engine::GameObject& prefab);
    // Drops the icon camera and the icon scene; the next icon makes both again.
    static void DestroyCamera(Engine::World& world);
    // The icon camera of `world`, or null before the first icon.
    static Engine::Camera* IconCamera(Engine::World& world);
};

}  // namespace BuildingSystem
