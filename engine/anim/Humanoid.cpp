/*
 * Builds and looks after the bone objects of a humanoid model, along with its part colours. On
 * creation the component adopts a complete skeleton already below it or builds a new one from its
 * height and bulk; Create does the same work for code that wants given proportions. The rig
 * supplies the rest positions, so it has to be set before Build or ResetPose uses it.
 */
#include "engine/anim/Humanoid.h"

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

SANDBOX_DESCRIBE(Humanoid) {
    t.Field("_height", &Humanoid::_height)
        .Field("_bulk", &Humanoid::_bulk)
        .Field("_skinMaterial", &Humanoid::_skinMaterial)
        .Field("_palette", &Humanoid::_palette)
        .Method("ResetPose", &Humanoid::ResetPose);
}

namespace {

// Searches depth first, so a match deep under the first child wins over a direct child further on.
// The starting transform itself is not tested.
Transform* FindBelow(Transform* t, std::string_view name) {
    for (Transform* c : t->Children()) {
        if (c->GetGameObject()->Name() == name) return c;
        if (Transform* found = FindBelow(c, name)) return found;
    }
    return nullptr;
}

// Skin, top, bottom, shoes.
const Color DefaultPalette[] = {
    {0.87f, 0.69f, 0.57f, 1.0f}, {0.25f, 0.42f, 0.72f, 1.0f}, {0.22f, 0.23f, 0.27f, 1.0f}, {0.35f, 0.2f, 0.12f, 1.0f}};

}  // namespace

Humanoid* Humanoid::Create(GameObject& root, float height, float bulk) {
    Humanoid* h = root.GetComponent<Humanoid>();
    if (!h) h = root.AddComponent<Humanoid>();
    // A complete skeleton with the same proportions is kept as it is. Otherwise the rig is
    // computed first, because Build places the bones from it.
    if (h->_height != height || h->_bulk != bulk || !h->IsValid()) {
        h->_height = height;
        h->_bulk = bulk;
        h->_rig = HumanoidRig::FromHeight(height, bulk);
        h->Build();
    }
    return h;
}

bool Humanoid::IsValid() const {
    for (const auto& b : _bones)
        if (!b) return false;
    return true;
}

Color Humanoid::PartColorOf(PartColor slot) const {
    const size_t i = static_cast<size_t>(slot);
    // A palette may be shorter than the list of slots; the slots it lacks fall back to the
    // defaults, then to white.
    if (i < _palette.size()) return _palette[i];
    return i < std::size(DefaultPalette) ? DefaultPalette[i] : Color{1, 1, 1, 1};
}

// Gaps are filled with the colours those slots already show. Setting slot 2 on an empty palette
// first stores defaults 0, 1 and 2, then overwrites 2.
void Humanoid::SetPartColor(PartColor slot, const Color& color) {
    const size_t i = static_cast<size_t>(slot);
    if (i >= static_cast<size_t>(PartColor::Count)) return;
    while (_palette.size() <= i) _palette.push_back(PartColorOf(static_cast<PartColor>(_palette.size())));
    _palette[i] = color;
    OnLookChanged.Invoke();
}

void Humanoid::OnCreate() { EnsureBuilt(); }

void Humanoid::EnsureBuilt() {
    if (_ensured) return;
    // Set before the work starts, so a listener that calls back in while the skeleton is being
    // built returns at once.
    _ensured = true;
    _rig = HumanoidRig::FromHeight(_height, _bulk);
    FindBones();
    if (!IsValid()) {
        bool any = false;
        // Finding no bones at all is the normal case for a new model; only a partial skeleton is
        // worth a warning.
        for (const auto& b : _bones) any = any || static_cast<bool>(b);
        if (any) Log::Warning("{}: the skeleton is incomplete; building a new one", GetTransform()->Path());
        Build();
    }
}

void Humanoid::FindBones() {
    // Bones are looked for under the hips only: things the model carries (a gun's "LeftHand"
    // grip) may share a bone's name.
    Transform* hips = FindBelow(GetTransform(), HumanBones::Name(HumanBone::Hips));
    // Without hips every entry is cleared, so IsValid fails and the caller builds anew.
    for (int i = 0; i < HumanBoneCount; ++i) {
        const HumanBone b = HumanBones::At(i);
        _bones[static_cast<size_t>(i)] = b == HumanBone::Hips ? hips
                                         : hips               ? FindBelow(hips, HumanBones::Name(b))
                                                              : nullptr;
    }
}

void Humanoid::Build() {
    // A partial skeleton is replaced whole, so bones and rig always agree.
    if (Transform* old = FindBelow(GetTransform(), "Hips")) DestroyImmediate(old->GetGameObject());
    // Parents come before children in the enum, so the parent's entry in _bones is already the new
    // object when a child needs it.
    for (int i = 0; i < HumanBoneCount; ++i) {
        const HumanBone b = HumanBones::At(i);
        const HumanBone parent = HumanBones::Parent(b);
        Transform* parentT = parent == HumanBone::Count ? GetTransform() : _bones[HumanBones::Index(parent)].Get();
        GameObject* go = GetWorld().CreateObject(std::string(HumanBones::Name(b)), parentT);
        go->SetLayer(GetGameObject()->Layer());
        go->GetTransform()->SetLocalPosition(_rig.RestLocalPosition(b));
        go->GetTransform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
        _bones[static_cast<size_t>(i)] = go->GetTransform();
    }
    // Raised last, when every entry in _bones points to a new bone; listeners holding old
    // transforms can pick up the new ones here.
    OnSkeletonBuilt.Invoke();
}

// Returns the bones to the rest pose of the current rig, skipping any that no longer exist.
void Humanoid::ResetPose() {
    for (int i = 0; i < HumanBoneCount; ++i)
        if (Transform* t = _bones[static_cast<size_t>(i)].Get()) {
            t->SetLocalPosition(_rig.RestLocalPosition(HumanBones::At(i)));
            t->SetLocalRotation(glm::quat(1, 0, 0, 0));
        }
}

}  // namespace Engine
