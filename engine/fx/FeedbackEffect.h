#pragma once
// One step of a feedback player, as written in templates:
//   {"Type": "Sound", "Clips": [{"asset": "sounds/gunshot.wav"}], "Volume": 0.8, "Pitch": [0.95, 1.05]}
//   {"Type": "Particles", "Target": {"ref": "Sparks"}}            plays the particle system there
//   {"Type": "Particles", "Template": {"template": "templates/fx/blood.json"}}  spawned from the pool
//   {"Type": "CameraShake", "Amplitude": 0.4, "Frequency": 25, "Duration": 0.3}
//   {"Type": "MaterialFlash", "Target": {"ref": "Body"}, "Material": {"asset": "materials/hit.json"}, "Duration": 0.15}
//   {"Type": "MaterialSwap", "Target": {"ref": "Body"}, "Material": {"asset": "materials/dead.json"}}
//   {"Type": "ScalePunch", "Target": {"ref": "Icon"}, "Punch": [0.2, 0.2, 0.2], "Duration": 0.25}
//   {"Type": "SetActive", "Target": {"ref": "Door"}, "Active": false}
//   {"Type": "Destroy", "Delay": 0.5}      no target: the whole hierarchy the player sits in
//   {"Type": "Haptic", "Amplitude": 0.6, "Duration": 0.05}
//   {"Type": "Events", "Calls": [{"target": {"ref": "Steps"}, "component": "StepAudioPlayer", "method": "Play"}]}
// Every step may wait `Delay` seconds (game time) after Play.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/core/SceneEventList.h"

namespace Engine {

class AudioClip;
class AudioSource;
class GameObject;
class Material;

enum class FeedbackType {
    Sound,
    Particles,
    CameraShake,
    MaterialFlash,
    MaterialSwap,
    ScalePunch,
    SetActive,
    Destroy,
    Haptic,
    Events,
};

struct FeedbackEffect {
    SANDBOX_REFLECT(FeedbackEffect);

    FeedbackType type = FeedbackType::Sound;
    bool enabled = true;
    float delay = 0.0f;
    // Empty: the player's own object (for Destroy, the top of its hierarchy, so a feedback
    // inside a bot removes the bot).
    Ref<GameObject> target;

    // Sound: one clip picked at random, on `Source` when set, otherwise a free-standing
    // sound at the play position (3D unless `Spatial` is off). Volume scales with intensity.
    std::vector<std::shared_ptr<AudioClip>> clips;
    Ref<AudioSource> source;
    float volume = 1.0f;
    glm::vec2 pitch{1.0f, 1.0f};
    bool spatial = true;

    // Particles: with a template, a copy is spawned from the pool at the play position;
    // otherwise the target's particle systems play (moved to the play position first when
    // `MoveToPosition` is on).
    Ref<GameObject> spawnTemplate;
    bool moveToPosition = false;

    // Camera shake and haptics (amplitude scales with intensity); flash and punch length.
    float amplitude = 0.5f;
    float frequency = 20.0f;
    float duration = 0.2f;

    std::shared_ptr<::Engine::Material> material;

    glm::vec3 punch{0.2f, 0.2f, 0.2f};
    float vibrato = 5.0f;

    bool active = true;

    // Events: scene calls made when the step runs, so a player that fires on clip events can
    // hand its moment to a component that decides for itself (a footstep player's cooldown).
    SceneEventList calls;
};

}  // namespace Engine
