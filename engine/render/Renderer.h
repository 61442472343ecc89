#pragma once
// Base of everything drawn in the 3D scene. A renderer holds a list of materials (one per
// sub-mesh or part) and optional per-renderer overrides; it registers with the RenderSystem
// while enabled, also headless, so bounds, material swaps and visibility work in tests.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialProperties.h"

namespace Engine {

class FrameBuilder;

class Renderer : public Behaviour {
    SANDBOX_REFLECT(Renderer);

public:
    Renderer() = default;
    ~Renderer() override;

    // Shared materials: changing one changes every renderer using it.
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Trades lists with `materials`: a flash that swaps its materials in and out every hit then
    // reuses both lists instead of making new ones.
    void SwapSharedMaterials(std::vector<std::shared_ptr<Material>>& materials);
    std::shared_ptr<Material> SharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
    // Replaces material 0 (adds it when the list is empty).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { SetSharedMaterials(std::move(materials)); }

    // This renderer's own copies: the first call copies each shared material once, so
    // tweening "_Dissolve" on one body leaves every other user of the material untouched.
    Material* GetMaterial();
    const std::vector<std::shared_ptr<Material>>& Materials();

    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    void GetPropertyBlock(MaterialPropertyBlock& outBlock) const { outBlock = _block; }
    const MaterialPropertyBlock& PropertyBlock() const { return _block; }

    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;

    // World-space bounds of what is drawn.
    virtual Bounds GetBounds() const = 0;
    // Adds this renderer's draws for the frame being built.
    virtual void CollectDraws(FrameBuilder& builder) const = 0;

    // Whether the last drawn frame had it inside a camera's view.
    bool IsVisible() const { return _visibleFrame >= 0 && _visibleFrame + 1 >= _lastBuiltFrame; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    friend class FrameBuilder;
    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _ownCopy;
    MaterialPropertyBlock _block;
    int _systemIndex = -1;
    mutable int64_t _visibleFrame = -1;
    mutable int64_t _lastBuiltFrame = 0;
};

}  // namespace Engine
