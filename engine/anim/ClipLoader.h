#pragma once
// Reads ".anim" clip files (JSON). Humanoid clips name a generator and its parameters:
//   {"generator": "Gait", "params": {"speed": 1.5, ...}}
//   {"generator": "KeyPoses", "params": {"length": 2, "keys": [...]}}
//   {"generator": "Climb", "params": {"speed": 0.5}}
// and may start from another file ("extends": "clips/humanoid/walk.anim", whose parameters
// this file's override one by one), be mirrored ("mirror": true) or played backwards
// ("reverse": true), carry events
//   "events": [{"time": 0.42, "name": "ThrowEvent"}, {"phase": 0.5, "name": "Step"}]
// and extra curves ("curves": {"Weight": [[0, 0], [1, 1]]}). Scene animations list keys per
// object instead: {"generator": "Keyframes", "params": {"length": 2, "loop": true,
//   "tracks": [{"path": "Lid", "rotation": [[0, 0, 0, 0], [1, -80, 0, 0]]}]}}.
// Every error names the file and the field.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"

namespace Engine {

class ClipLoader {
public:
    static std::shared_ptr<AnimationClip> Load(const std::string& path, std::string& outError);
    // `label` is the file's path for messages and the default clip name.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& document, const std::string& label,
                                                   std::string& outError);
};

}  // namespace Engine
