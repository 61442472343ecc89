/*
 * Builds, samples, loads and saves keyframed curves. Evaluate needs the keys in time order, which
 * the constructor and AddKey keep by sorting. A time outside the keys is first wrapped into their
 * range, then the keys on either side are blended. Loading adds keys through AddKey, so they may
 * be listed in any order, and malformed input throws.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the slope the Hermite form is a straight line: (0, 0) to (2, 6)
    // gives 3. Equal times would divide by zero, so the slope is then 0.
    const float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::Sort() {
    // Stable, so keys sharing a time keep the order they were added in, which decides the values
    // on each side of a jump.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(const Keyframe& k) {
    _keys.push_back(k);
    Sort();
}

// For keys from 0 to 2, time 3.5 loops to 1.5, while ping-pong runs back from the end and gives
// 0.5. The floor and the added period make times before the start work too. A curve of no length
// gives its start.
static float WrapTime(float t, float start, float end, CurveWrap wrap) {
    const float len = end - start;
    if (len <= 0) return start;
    switch (wrap) {
        case CurveWrap::Loop: return start + (t - start - std::floor((t - start) / len) * len);
        case CurveWrap::PingPong: {
            float x = std::fmod(t - start, 2 * len);
            if (x < 0) x += 2 * len;
            return start + (x <= len ? x : 2 * len - x);
        }
        default: return std::clamp(t, start, end);
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (_keys.size() == 1) return _keys[0].value;
    const float start = _keys.front().time, end = _keys.back().time;
    if (time < start) time = WrapTime(time, start, end, preWrap);
    else if (time > end) time = WrapTime(time, start, end, postWrap);
    if (time <= start) return _keys.front().value;
    if (time >= end) return _keys.back().value;
    // The first key later than `time`; as the end times have returned above, it has a key before
    // it.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    // Checked before blending, since infinity in the sum below would give infinity or NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are per second but `s` runs from 0 to 1, hence the factor dt. With flat tangents
    // from (0, 0) to (2, 6), time 0.5 gives s = 0.25 and a value of about 0.94.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

static CurveWrap ReadWrap(const Json& j) {
    if (!j.is_string()) ThrowExpects("\"Clamp\", \"Loop\" or \"PingPong\"", j);
    const std::string s = j.get<std::string>();
    if (s == "Clamp" || s == "Once" || s == "ClampForever") return CurveWrap::Clamp;
    if (s == "Loop") return CurveWrap::Loop;
    if (s == "PingPong") return CurveWrap::PingPong;
    ThrowExpects("\"Clamp\", \"Loop\" or \"PingPong\"", j);
}

void FieldTraits<AnimationCurve>::Read(const Json& j, AnimationCurve& v, LoadContext&) {
    const Json* keys = &j;
    // Clears earlier keys and wrap modes, so whatever the input omits falls back to the defaults.
    v = AnimationCurve();
    if (j.is_object()) {
        for (auto& [key, value] : j.items())
            if (key != "keys" && key != "preWrap" && key != "postWrap")
                throw LoadError("curve has an unknown key \"" + key + "\"");
        if (!j.contains("keys")) throw LoadError("curve expects \"keys\"");
        keys = &j["keys"];
        if (j.contains("preWrap")) v.preWrap = ReadWrap(j["preWrap"]);
        if (j.contains("postWrap")) v.postWrap = ReadWrap(j["postWrap"]);
    }
    if (!keys->is_array()) ThrowExpects("a list of keys [time, value(, inTangent, outTangent)]", *keys);
    for (const Json& k : *keys) {
        // Strings pass this check, but `num` then accepts only the spellings of infinity, used for
        // stepped tangents.
        if (!k.is_array() || (k.size() != 2 && k.size() != 4) ||
            !std::all_of(k.begin(), k.end(), [](const Json& e) { return e.is_number() || e.is_string(); }))
            ThrowExpects("a key [time, value(, inTangent, outTangent)]", k);
        auto num = [](const Json& e) {
            if (e.is_string()) {
                const std::string s = e.get<std::string>();
                if (s == "inf" || s == "Infinity") return INFINITY;
                if (s == "-inf" || s == "-Infinity") return -INFINITY;
                ThrowExpects("a number or \"inf\"", e);
            }
            return e.get<float>();
        };
        // A two-number key gets flat tangents, so the curve eases through it.
        Keyframe kf{num(k[0]), num(k[1]), 0, 0};
        if (k.size() == 4) {
            kf.inTangent = num(k[2]);
            kf.outTangent = num(k[3]);
        }
        v.AddKey(kf);
    }
}

Json FieldTraits<AnimationCurve>::Write(const AnimationCurve& v) {
    Json keys = Json::array();
    for (const Keyframe& k : v.Keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return Json{{"keys", keys}};
}

}  // namespace Engine
