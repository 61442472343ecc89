#pragma once
// Runs tweens from a pool of slots: once the pool has grown to the peak number of tweens,
// making, running and finishing tweens allocates nothing. Tweens advance in creation order,
// so when several tweens drive the same value the newest writes last and wins; a new tween
// never cancels an older one on the same value (aim weights and progress bars rely on that).
//
// The runner knows nothing of the frame loop; the Tweens subsystem feeds it each frame, and
// tests can drive one directly.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/tween/Tween.h"
#include "engine/tween/detail/TweenSlot.h"

namespace Engine {

class Object;
class Transform;

class TweenRunner {
public:
    TweenRunner();
    virtual ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // Transform targets. The tween stops silently when the transform is destroyed.
    Tween Move(Transform* target, const glm::vec3& position, float duration);
    Tween MoveLocal(Transform* target, const glm::vec3& localPosition, float duration);
    Tween Rotate(Transform* target, const glm::quat& rotation, float duration);
    Tween RotateLocal(Transform* target, const glm::quat& localRotation, float duration);
    // Adds `eulerDegrees` to the rotation over the duration; 3600 about y is ten full turns.
    Tween RotateBy(Transform* target, const glm::vec3& eulerDegrees, float duration, bool localAxes = true);
    Tween Scale(Transform* target, const glm::vec3& localScale, float duration);
    Tween Scale(Transform* target, float uniformScale, float duration) {
        return Scale(target, glm::vec3(uniformScale), duration);
    }
    // Swings the scale out by `punch` and back to where it started, `vibrato` times.
    Tween PunchScale(Transform* target, const glm::vec3& punch, float duration, float vibrato = 5.0f);

    // Any value reached through a getter and a setter: an animation weight, a camera offset,
    // a post-processing setting. T is float, glm::vec2, glm::vec3, glm::vec4, Color or
    // glm::quat. `target` (may be null) is the object the tween acts on: the tween stops
    // silently when it is destroyed (before the setter could touch it), and Kill(target)
    // finds it. A tween without a target must only capture what outlives it.
    template <class T, class Getter, class Setter>
    Tween To(const Object* target, Getter&& getter, Setter&& setter, const T& endValue, float duration);

    // A public field of a component: Field(image, &Image::fillAmount, 1.0f, 0.5f),
    // Field(group, &CanvasGroup::alpha, 0.0f, 0.15f), Field(image, &Image::color, c, 0.3f).
    template <class O, class T>
    Tween Field(O* target, T O::*member, const T& endValue, float duration) {
        return To(
            target, [target, member] { return target->*member; }, [target, member](const T& v) { target->*member = v; },
            endValue, duration);
    }

    // A float property of a material ("_Dissolve", "_Form"). The tween keeps the material
    // alive, stops with `owner` (its renderer, if any) and is found by KillById(material).
    template <class M>
    Tween MaterialFloat(const Object* owner, const std::shared_ptr<M>& material, std::string property, float endValue,
                        float duration);

    // Stops every tween acting on `target` (or, for a game object, on any of its components).
    // Returns how many were stopped. With `complete` each jumps to its end and calls back.
    int Kill(const Object* target, bool complete = false);
    // Same for tweens tagged with SetId (targets that are not scene objects, such as materials).
    int KillById(const void* id, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    int ActiveCount() const { return _live; }

    // Advances every tween: scaled ones by `deltaTime`, real-time ones by `unscaledDeltaTime`.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Grows the pool ahead of time so the first busy frame does not allocate.
    void Reserve(int count);

    // Tags a tween with a key for KillById (for targets that are not scene objects).
    void SetId(const Tween& tween, const void* id);

private:
    friend class Tween;
    static constexpr uint32_t ChunkSize = 512;

    TweenSlot& SlotAt(uint32_t index) const { return _chunks[index / ChunkSize][index % ChunkSize]; }
    TweenFunctions& FunctionsAt(uint32_t index) const { return _functionChunks[index / ChunkSize][index % ChunkSize]; }
    Tween Make(TweenKind kind, TweenValueType type, const Object* target, const glm::vec4& to, float duration);
    Tween MakeCustom(TweenValueType type, const Object* target, TweenGetter getter, TweenSetter setter,
                     const glm::vec4& to, float duration);
    uint32_t Allocate();
    void Free(uint32_t index);
    // Advances one tween; false when its target is gone.
    void Advance(uint32_t index, float dt);
    void Capture(uint32_t index, TweenSlot& slot, Transform* transform);
    void Apply(uint32_t index, TweenSlot& slot, Transform* transform, float eased, bool atEnd);
    void Finish(uint32_t index, bool complete);
    bool Matches(const TweenSlot& slot, const Object* target) const;

    template <class T>
    static glm::vec4 Pack(const T& v);
    template <class T>
    static T Unpack(const glm::vec4& v);
    template <class T>
    static constexpr TweenValueType TypeOf();

    std::vector<std::unique_ptr<TweenSlot[]>> _chunks;
    std::vector<std::unique_ptr<TweenFunctions[]>> _functionChunks;
    std::vector<uint32_t> _freeList;
    std::vector<uint32_t> _active;  // slot indices in creation order
    uint32_t _slotCount = 0;
    int _live = 0;
    uint64_t _serial;
};

template <class T>
glm::vec4 TweenRunner::Pack(const T& v) {
    if constexpr (std::is_same_v<T, float>) return {v, 0.0f, 0.0f, 0.0f};
    else if constexpr (std::is_same_v<T, Color>) return v.Vec4();
    else if constexpr (std::is_same_v<T, glm::vec2>) return {v.x, v.y, 0.0f, 0.0f};
    else if constexpr (std::is_same_v<T, glm::vec3>) return {v.x, v.y, v.z, 0.0f};
    else if constexpr (std::is_same_v<T, glm::vec4>) return v;
    else return {v.x, v.y, v.z, v.w};
}

template <class T>
T TweenRunner::Unpack(const glm::vec4& v) {
    if constexpr (std::is_same_v<T, float>) return v.x;
    else if constexpr (std::is_same_v<T, Color>) return Color(v);
    else if constexpr (std::is_same_v<T, glm::vec2>) return {v.x, v.y};
    else if constexpr (std::is_same_v<T, glm::vec3>) return {v.x, v.y, v.z};
    else if constexpr (std::is_same_v<T, glm::vec4>) return v;
    else return glm::quat(v.w, v.x, v.y, v.z);
}

template <class T>
constexpr TweenValueType TweenRunner::TypeOf() {
    if constexpr (std::is_same_v<T, float>) return TweenValueType::Float;
    else if constexpr (std::is_same_v<T, glm::vec2>) return TweenValueType::Vector2;
    else if constexpr (std::is_same_v<T, glm::vec3>) return TweenValueType::Vector3;
    else if constexpr (std::is_same_v<T, glm::vec4> || std::is_same_v<T, Color>) return TweenValueType::Vector4;
    else return TweenValueType::Rotation;
}

template <class T, class Getter, class Setter>
Tween TweenRunner::To(const Object* target, Getter&& getter, Setter&& setter, const T& endValue, float duration) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                      std::is_same_v<T, glm::vec4> || std::is_same_v<T, Color> || std::is_same_v<T, glm::quat>,
                  "tweened values are float, glm::vec2, glm::vec3, glm::vec4, Color or glm::quat");
    TweenGetter get = [g = std::forward<Getter>(getter)]() { return Pack<T>(static_cast<T>(g())); };
    TweenSetter set = [s = std::forward<Setter>(setter)](const glm::vec4& v) { s(Unpack<T>(v)); };
    return MakeCustom(TypeOf<T>(), target, std::move(get), std::move(set), Pack<T>(endValue), duration);
}

template <class M>
Tween TweenRunner::MaterialFloat(const Object* owner, const std::shared_ptr<M>& material, std::string property,
                                 float endValue, float duration) {
    if (!material) return {};
    Tween t = To(
        owner, [material, property] { return material->GetFloat(property); },
        [material, property](float v) { material->SetFloat(property, v); }, endValue, duration);
    SetId(t, material.get());
    return t;
}

}  // namespace Engine
