#pragma once
// A switchable stage of the render pipeline. The built-in ones are "Decals", "ScreenEffects"
// (bloom, grading, vignette: the post-processing) and "Outline"; game code may add its own,
// which are told about every camera view before it is drawn.
#include <string>

namespace Engine {

struct FrameData;

class RenderFeature {
public:
    explicit RenderFeature(std::string name) : _name(std::move(name)) {}
    virtual ~RenderFeature() = default;

    const std::string& Name() const { return _name; }
    bool IsActive() const { return _active; }
    void SetActive(bool active) { _active = active; }

    // Called for each camera view while the feature is active; game cameras only
    // (views into a render texture are not game cameras).
    virtual void OnCameraSetup(FrameData& /*frame*/) {}

private:
    std::string _name;
    bool _active = true;
};

}  // namespace Engine
