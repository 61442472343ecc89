#pragma once
// Clips placed on a plane of two parameters, weighted by gradient bands: each clip's weight
// falls off towards each of its neighbours. Cartesian suits unrelated axes (vertical speed
// by jump leg); Directional measures in angle and distance from the centre, which suits
// movement directions (eight strafes around an idle).
#include <glm/glm.hpp>

#include "engine/anim/MixerState.h"

namespace Engine {

enum class Blend2DMode : uint8_t { Cartesian, Directional };

class Blend2DState final : public MixerState {
public:
    explicit Blend2DState(AnimationPlayer* player, Blend2DMode mode = Blend2DMode::Cartesian)
        : MixerState(player), _mode(mode) {}

    ClipState& AddClip(std::shared_ptr<AnimationClip> clip, const glm::vec2& position, bool synchronized = true);
    const glm::vec2& Position(int index) const { return _positions[static_cast<size_t>(index)]; }
    Blend2DMode Mode() const { return _mode; }
    void SetMode(Blend2DMode mode);

    const glm::vec2& Parameter() const { return _parameter; }
    void SetParameter(const glm::vec2& value);

protected:
    void UpdateWeights() override;

private:
    std::vector<glm::vec2> _positions;
    glm::vec2 _parameter{0};
    Blend2DMode _mode;
};

}  // namespace Engine
