#pragma once
// Draws a coloured outline around its target renderers (the tool gun marks what it holds).
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"

namespace Engine {

class Outlinable : public Behaviour {
    SANDBOX_REFLECT(Outlinable);

public:
    ~Outlinable() override;

    Color outlineColor = Color(1.0f, 0.75f, 0.1f, 1.0f);
    float width = 0.035f;  // world units the silhouette grows by

    // Adds a target; a renderer already in the list is ignored.
    void AddTarget(Renderer* renderer);
    void RemoveTarget(Renderer* renderer);
    // Removes every target, from the last to the first.
    void ClearTargets();
    const std::vector<Ref<Renderer>>& Targets() const { return _targets; }
    int TargetCount() const { return static_cast<int>(_targets.size()); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    std::vector<Ref<Renderer>> _targets;
    int _systemIndex = -1;
};

}  // namespace Engine
