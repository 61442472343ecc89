#pragma once
// How the camera answers each way of looking: a speed factor and an inverted vertical axis for
// the mouse, a gamepad's right stick and the phone's look pad. The player sets them in the
// settings; the camera code reads them every frame. One per World.
namespace Engine {
class World;
}

struct LookResponse {
    float sensitivity = 1.0f;
    bool invertY = false;
    // The factor for the vertical axis (negative when inverted).
    float VerticalFactor() const { return invertY ? -sensitivity : sensitivity; }
};

struct LookSettings {
    LookResponse mouse;
    LookResponse stick;
    LookResponse touch;
    static LookSettings& Of(Engine::World& world);
};
