#pragma once
// Scene lights: one directional light (the sun, with a soft shadow map) and a few point
// lights (muzzle flashes, explosions) per frame.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace Engine {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
    SANDBOX_REFLECT(Light);

public:
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color(1.0f, 0.96f, 0.9f, 1.0f);
    float intensity = 1.0f;
    float range = 10.0f;  // point lights
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.85f;
    float shadowBias = 0.05f;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    int _systemIndex = -1;
};

}  // namespace Engine
