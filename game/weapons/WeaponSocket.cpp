/*
 * Moves its own transform under a humanoid bone once, at creation. The bone name is checked first,
 * then the skeleton is looked up among the parents; if either fails, an error is logged and the
 * transform is left untouched.
 */
#include "game/weapons/WeaponSocket.h"

#include "engine/anim/Humanoid.h"

using namespace Engine;

SANDBOX_DESCRIBE(WeaponSocket) {
    t.Field("_bone", &WeaponSocket::_bone)
        .Field("_localPosition", &WeaponSocket::_localPosition)
        .Field("_localRotation", &WeaponSocket::_localRotation);
}

void WeaponSocket::OnCreate() {
    const HumanBone bone = HumanBones::FromName(_bone);
    if (bone == HumanBone::Count) {
        Log::Error("WeaponSocket on '{}': _bone \"{}\" is no humanoid bone; the holder stays where it is",
                   GetTransform()->Path(), _bone);
        return;
    }
    Humanoid* humanoid = GetComponentInParent<Humanoid>(true);
    Transform* target = humanoid ? humanoid->Bone(bone) : nullptr;
    if (!target) {
        Log::Error("WeaponSocket on '{}': no humanoid skeleton above it; the holder stays where it is",
                   GetTransform()->Path());
        return;
    }
    // The offset is set after the move because it is relative to the bone, not to the old parent.
    GetTransform()->SetParent(target, false);
    GetTransform()->SetLocalPosition(_localPosition);
    GetTransform()->SetLocalRotation(Math::Euler(_localRotation));
}
