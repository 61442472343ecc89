#include "game/BuildingSystem/GetPrefabSprite.h"

#include <utility>
#include <vector>

#include "engine/anim/Humanoid.h"
#include "engine/core/Reflection.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "game/player/HumanoidBody.h"
#include "game/weapons/AbstractWeapon.h"

using namespace Engine;

namespace BuildingSystem {
namespace {
struct IconState {
    Scene* scene = nullptr;
    Ref<Camera> camera;
};

bool SceneLoaded(World& world, const Scene* scene) {
    for (const auto& s : world.Scenes())
        if (s.get() == scene) return true;
    return false;
}

// Objects and transforms of the original, the renderers (and what dresses a character's body) only; hooks wait until
// the root is activated.
GameObject* CopyNode(World& world, const GameObject& original, Transform* parent, CopyContext& ctx,
                     std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject* node = world.CreateObject(original.Name(), parent);
    if (!parent) node->SetActive(false);
    else if (!original.ActiveSelf()) node->SetActive(false);
    node->SetLayer(GetPrefabSprite::IconLayer);
    Transform* t = node->GetTransform();
    const Transform* src = original.GetTransform();
    t->SetLocalPosition(src->LocalPosition());
    t->SetLocalRotation(src->LocalRotation());
    t->SetLocalScale(src->LocalScale());
    ctx.remap[&original] = node;
    ctx.remap[src] = t;
    for (Component* c : original.Components())
        if ((dynamic_cast<Renderer*>(c) || dynamic_cast<Humanoid*>(c) || dynamic_cast<HumanoidBody*>(c)) &&
            c->GetType())
            if (Component* copy = node->AddComponent(*c->GetType())) {
                ctx.remap[c] = copy;
                pairs.emplace_back(c, copy);
            }
    for (Transform* child : src->Children()) CopyNode(world, *child->GetGameObject(), t, ctx, pairs);
    return node;
}

GameObject* InertCopy(World& world, const GameObject& original) {
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* root = CopyNode(world, original, nullptr, ctx, pairs);
    for (auto& [src, dst] : pairs) {
        CopyFields(*src->GetType(), src, dst, ctx);
        // The level's shadow map covers the origin too, where the player may stand: an icon
        // would wear the shadow of whatever is there.
        if (auto* renderer = dynamic_cast<Renderer*>(dst)) {
            renderer->receiveShadows = false;
            renderer->castShadows = false;
        }
    }
    return root;
}
}  // namespace

SANDBOX_DESCRIBE(GetPrefabSprite) {}

GetPrefabSprite::Framing GetPrefabSprite::Frame(const Bounds& bounds, const glm::vec3& forward) {
    Framing f;
    const float a = 1.5f * glm::length(bounds.size());
    f.position = bounds.center - a * forward;
    f.nearClip = 0.001f;
    f.farClip = a + glm::length(bounds.extents);
    const float aspect = static_cast<float>(IconSize) / static_cast<float>(IconSize);
    f.orthographicSize = std::max(bounds.extents.x, bounds.extents.y) * aspect;
    // A template with nothing drawn still gives a camera that can render.
    if (!(f.orthographicSize > 0.0f)) f.orthographicSize = 0.5f;
    if (!(f.farClip > f.nearClip)) f.farClip = 1.0f;
    return f;
}

Bounds GetPrefabSprite::CopyBounds(const GameObject& copy) {
    Bounds box(glm::vec3(0.0f), glm::vec3(0.0f));
    for (const Renderer* r : copy.GetComponentsInChildren<Renderer>()) box.Encapsulate(r->GetBounds());
    return box;
}

Camera* GetPrefabSprite::IconCamera(World& world) { return world.Local<IconState>().camera.Get(); }

void GetPrefabSprite::DestroyCamera(World& world) {
    IconState& state = world.Local<IconState>();
    if (Camera* camera = state.camera.Get()) world.DestroyImmediate(camera->GetGameObject());
    state.camera = nullptr;
    if (state.scene && SceneLoaded(world, state.scene)) world.UnloadScene(state.scene);
    state.scene = nullptr;
}

std::shared_ptr<Sprite> GetPrefabSprite::GetSpriteFromPrefab(const GameObject& prefab) {
    World& world = prefab.GetWorld();
    IconState& state = world.Local<IconState>();
    if (!state.scene || !SceneLoaded(world, state.scene)) state.scene = world.CreateScene("PrefabRenderer");

    // A weapon is photographed without its hand-held rig: the part that carries its first mesh.
    const GameObject* source = &prefab;
    glm::vec3 angles(-15.0f, 45.0f, -15.0f);
    if (prefab.GetComponent<AbstractWeapon>()) {
        if (const Renderer* first = prefab.GetComponentInChildren<Renderer>(true)) {
            const Transform* parent = first->GetTransform()->Parent();
            source = parent ? parent->GetGameObject() : first->GetGameObject();
        }
    } else if (prefab.GetComponent<CapsuleCollider>()) {
        // A character faces the viewer, seen a little from above.
        angles = glm::vec3(15.0f, 135.0f, -15.0f);
    }
    GameObject* copy = InertCopy(world, *source);
    world.MoveToScene(copy, state.scene);
    copy->GetTransform()->SetLocalPosition(glm::vec3(0.0f));
    copy->GetTransform()->SetLocalEulerAngles(angles);
    copy->SetActive(true);
    // A character's body is dressed on its first frame; the picture is taken now.
    for (HumanoidBody* body : copy->GetComponentsInChildren<HumanoidBody>()) body->Build();

    Camera* camera = state.camera.Get();
    if (!camera) {
        GameObject* holder = world.CreateObject("PrefabRendererCamera");
        world.MoveToScene(holder, state.scene);
        // Switched off between icons (and during them: it renders on request), so it never
        // becomes a view of the level.
        holder->SetActive(false);
        camera = holder->AddComponent<Camera>();
        camera->SetEnabled(false);
        holder->SetActive(true);
        state.camera = Ref<Camera>(camera);
    }
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    camera->orthographic = true;
    camera->postProcessing = false;
    camera->cullingMask = 1u << IconLayer;

    const Framing f = Frame(CopyBounds(*copy), camera->GetTransform()->Forward());
    camera->GetTransform()->SetPosition(f.position);
    camera->nearClipPlane = f.nearClip;
    camera->farClipPlane = f.farClip;
    camera->orthographicSize = f.orthographicSize;
    std::shared_ptr<Sprite> sprite = camera->RenderToSprite(IconSize, IconSize);

    copy->SetActive(false);
    world.DestroyImmediate(copy);
    if (sprite) sprite->name = prefab.Name();
    return sprite;
}

}  // namespace BuildingSystem
