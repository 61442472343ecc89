#pragma once
// The standard ease curves. Every curve maps 0 to 0 and 1 to 1 exactly; back and elastic
// overshoot in between, so tweened values are interpolated unclamped.
#include <optional>
#include <string_view>

namespace Engine {

enum class Ease : unsigned char {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The game sets no ease on most of its tweens and relies on this one.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// Eased fraction for t in [0, 1] (t outside is clamped).
float Evaluate(Ease ease, float t);

// "OutQuad", "outQuad", "out-quad" and "out_quad" all name the same curve (case-insensitive).
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace Engine
