#pragma once
// Keyframed float curve with Hermite tangents, evaluated as game-engine curves are: between
// keys by cubic Hermite with tangents in value per second; an infinite tangent holds the
// earlier key's value (a step). Outside the keys the curve clamps, loops or ping-pongs.
#include <vector>

#include "engine/core/Reflection.h"

namespace Engine {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

enum class CurveWrap { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { Sort(); }
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return static_cast<int>(_keys.size()); }
    void AddKey(const Keyframe& k);

    CurveWrap preWrap = CurveWrap::Clamp;
    CurveWrap postWrap = CurveWrap::Clamp;

private:
    void Sort();
    std::vector<Keyframe> _keys;
};

// {"keys": [[t, v], [t, v, in, out], ...], "preWrap": "Clamp", "postWrap": "Loop"} or just the list.
template <>
struct FieldTraits<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& v, LoadContext& ctx);
    static void Copy(const AnimationCurve& s, AnimationCurve& d, CopyContext&) { d = s; }
    static Json Write(const AnimationCurve& v);
};

}  // namespace Engine
