/*
 * At start the marker's bone name is resolved to a bone and then to a transform of the humanoid
 * above, and the marker is parented to it once. If either step fails, a message is logged and the
 * parent stays unchanged.
 */
#include "game/player/CharacterCenter.h"

#include "engine/anim/HumanBone.h"
#include "engine/anim/Humanoid.h"

SANDBOX_DESCRIBE(CharacterCenter) { t.Field("_bone", &CharacterCenter::_bone); }

CharacterCenter* CharacterCenter::Find(Engine::World& world) { return world.FindObjectOfType<CharacterCenter>(); }

void CharacterCenter::OnStart() {
    if (_bone.empty()) return;
    const std::string where = "CharacterCenter on '" + GetTransform()->Path() + "'";
    const Engine::HumanBone bone = Engine::HumanBones::FromName(_bone);
    // Count stands for an unknown name here, so it must not reach the bone lookup.
    if (bone == Engine::HumanBone::Count) {
        Engine::Log::Error("{}: _bone \"{}\" is not a humanoid bone; the marker stays where it is", where, _bone);
        return;
    }
    const Engine::Humanoid* humanoid = GetComponentInParent<Engine::Humanoid>();
    Engine::Transform* t = humanoid ? humanoid->Bone(bone) : nullptr;
    // Covers both a missing humanoid and one without this bone.
    if (!t) {
        Engine::Log::Warning("{}: no humanoid with a {} above it; the marker stays where it is", where, _bone);
        return;
    }
    // Where the template put it, relative to the bone as the body stands at the start.
    GetTransform()->SetParent(t, true);
}
