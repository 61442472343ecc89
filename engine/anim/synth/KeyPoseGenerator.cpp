/*
 * Turns sparse key poses into dense frames of float channels, then splines those channels to pose
 * the body at a given time. FromJson checks the parameters and hands them to the constructor,
 * which sorts the keys and lets Complete fill the parallel lists of times, frames and stop flags.
 * Sample only reads that state: it evaluates the channels with ValueAt, delays the lagging bones,
 * adds the breath and passes both sets to Build. Build sets the joint angles first and then places
 * the IK limbs over them, with target rotations from LimbRotation.
 */
#include "engine/anim/synth/KeyPoseGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/TwoBoneSolver.h"
#include "engine/anim/synth/LimbSolver.h"
#include "engine/anim/synth/Shape.h"

namespace Engine::Synth {
namespace {

// Channel layout of a Frame: root position 0 to 2, yaw 3, hips position 4 to 6, hips angles 7 to
// 9, then three angles per bone and nine values per limb. ChannelCount in the header adds up the
// same blocks, so the two must change together.
constexpr int RootCh = 0, YawCh = 3, HipsCh = 4, HipsRotCh = 7, BonesCh = 10;
constexpr int LimbsCh = BonesCh + 3 * HumanBoneCount;
int BoneCh(int bone) { return BonesCh + 3 * bone; }
// Within a limb's nine channels the position starts at 0, the rotation at 3 and the bend direction
// at 6.
int LimbCh(int limb) { return LimbsCh + 9 * limb; }

// Must stay in the order of the Limb enum, because FromJson uses a name's place in this list as
// the index into a key's limbs.
constexpr std::string_view LimbNames[LimbCount] = {"leftFoot", "rightFoot", "leftHand", "rightHand"};

// Key angles are brought next to their neighbour's a turn at a time: past ten turns a value is
// a slip, and past a float's precision the turns would never end.
constexpr float MaxKeyDegrees = 3600.0f;
constexpr float FloatMax = std::numeric_limits<float>::max();

// A number that is a float; beyond a float's range it would become infinity.
bool ReadFloat(const nlohmann::json& j, float& out, float limit = FloatMax) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Written as a negated comparison so that NaN fails too. On failure the output keeps its old
    // value.
    if (!(std::abs(d) <= static_cast<double>(limit))) return false;
    out = static_cast<float>(d);
    return true;
}

// A bad second or third element leaves the earlier ones already written, so the output is only
// meaningful when this returns true.
bool ReadVec(const nlohmann::json& j, glm::vec3& out, float limit = FloatMax) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!ReadFloat(j[i], out[static_cast<int>(i)], limit)) return false;
    return true;
}

HumanBone LimbEnd(int limb) {
    switch (static_cast<Limb>(limb)) {
        case Limb::LeftFoot: return HumanBone::LeftFoot;
        case Limb::RightFoot: return HumanBone::RightFoot;
        case Limb::LeftHand: return HumanBone::LeftHand;
        default: return HumanBone::RightHand;
    }
}

// Relies on the Limb enum listing both feet before the hands.
bool IsLeg(int limb) { return limb < 2; }

// Slerp that never swaps to the other hemisphere: the spline's inner levels extrapolate, and a
// swap there would jump.
glm::quat Arc(const glm::quat& a, const glm::quat& b, float t) {
    // Rounding can push the dot product of unit quaternions just past 1, where acos gives NaN.
    const float c = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(c);
    // The general formula divides by the sine of the angle, so nearly parallel quaternions are
    // blended linearly and normalized instead.
    if (std::abs(std::sin(angle)) < 1e-4f) return glm::normalize(a * (1.0f - t) + b * t);
    return (a * std::sin((1.0f - t) * angle) + b * std::sin(t * angle)) / std::sin(angle);
}

}  // namespace

// Complete needs a sorted, non-empty list, so both are ensured before it runs. The minimum length
// also keeps the loop's modulo away from a zero divisor.
KeyPoseGenerator::KeyPoseGenerator(KeyPoseSettings settings, std::vector<PoseKey> keys)
    : _settings(settings), _rig(HumanoidRig::FromHeight()) {
    _settings.length = std::max(_settings.length, 0.05f);
    // A stable sort keeps keys with the same time in their given order, and that order decides
    // which of them the pose jumps to.
    std::stable_sort(keys.begin(), keys.end(), [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; });
    // With no keys, a single default key gives a constant pose: zero joint angles and the hips at
    // rest height.
    if (keys.empty()) keys.emplace_back();
    Complete(keys);
}

// Stops at the first fault, returning null with the place and reason in outError; unknown names
// are faults too. Leaving out "keys" is accepted, and the constructor then supplies a default key.
std::unique_ptr<KeyPoseGenerator> KeyPoseGenerator::FromJson(const nlohmann::json& p, std::string& outError) {
    auto fail = [&](const std::string& where, const std::string& what) {
        outError = where + ": " + what;
        return nullptr;
    };
    if (!p.is_object()) return fail("params", "expects an object");
    KeyPoseSettings s;
    std::vector<PoseKey> keys;
    for (const auto& [name, value] : p.items()) {
        if (name == "length") {
            // Too long a length, a float's range included, is reported as such below.
            if (!value.is_number()) return fail(name, "expects a number");
            s.length = static_cast<float>(std::clamp(value.get<double>(), -1.0e9, 1.0e9));
        } else if (name == "breathing" || name == "breathPeriod") {
            if (!ReadFloat(value, name == "breathing" ? s.breathing : s.breathPeriod))
                return fail(name, "expects a number within a float's range");
        } else if (name == "loop" || name == "rootMotion") {
            if (!value.is_boolean()) return fail(name, "expects true or false");
            (name == "loop" ? s.loop : s.rootMotion) = value.get<bool>();
        } else if (name == "rootTravel") {
            if (!ReadVec(value, s.rootTravel)) return fail(name, "expects 3 numbers in a list, within a float's range");
        } else if (name == "handSpace") {
            if (!value.is_string() || (value != "chest" && value != "root"))
                return fail(name, "expects \"chest\" or \"root\"");
            s.handsInChestSpace = value == "chest";
        } else if (name == "overlap") {
            if (!value.is_object()) return fail(name, "expects an object of body regions and seconds");
            for (const auto& [region, lag] : value.items()) {
                const BodyRegion r = HumanBones::RegionFromName(region);
                if (r == BodyRegion::Count) return fail("overlap." + region, "is not a body region");
                if (!ReadFloat(lag, s.overlap[static_cast<int>(r)]))
                    return fail("overlap." + region, "expects a number of seconds");
            }
        } else if (name == "keys") {
            if (!value.is_array() || value.empty()) return fail(name, "expects a list of key poses");
            for (size_t k = 0; k < value.size(); ++k) {
                const std::string at = "keys[" + std::to_string(k) + "]";
                const auto& jk = value[k];
                if (!jk.is_object()) return fail(at, "expects an object");
                PoseKey key;
                for (const auto& [field, v] : jk.items()) {
                    const std::string where = at + "." + field;
                    glm::vec3 vec;
                    if (field == "time") {
                        if (!v.is_number()) return fail(where, "expects a number of seconds");
                        key.time = v.get<float>();
                    } else if (field == "stop") {
                        if (!v.is_boolean()) return fail(where, "expects true or false");
                        key.stop = v.get<bool>();
                    } else if (field == "rootYaw") {
                        float yaw = 0;
                        // Yaw has no limit in turns because Complete leaves its channel out of the
                        // short-way adjustment. Keys of 0 and 720 therefore really turn the model
                        // twice.
                        if (!ReadFloat(v, yaw)) return fail(where, "expects degrees");
                        key.rootYaw = yaw;
                    } else if (field == "hipsRotation") {
                        if (!ReadVec(v, vec, MaxKeyDegrees))
                            return fail(where, "expects 3 angles in degrees, each at most 3600 either way");
                        key.hipsRotation = vec;
                    } else if (field == "root" || field == "hips") {
                        if (!ReadVec(v, vec)) return fail(where, "expects 3 numbers in a list, within a float's range");
                        (field == "root" ? key.root : key.hips) = vec;
                    } else if (field == "bones") {
                        if (!v.is_object()) return fail(where, "expects an object of bone names and angles");
                        for (const auto& [bone, angles] : v.items()) {
                            const HumanBone b = HumanBones::FromName(bone);
                            if (b == HumanBone::Count) return fail(where + "." + bone, "is not a humanoid bone");
                            if (!ReadVec(angles, vec, MaxKeyDegrees))
                                return fail(where + "." + bone,
                                            "expects 3 angles in degrees, each at most 3600 either way");
                            key.bones[HumanBones::Index(b)] = vec;
                        }
                    } else {
                        // Any field not handled above must be a limb name; its position in the
                        // list doubles as the limb index.
                        const auto it = std::find(std::begin(LimbNames), std::end(LimbNames), field);
                        if (it == std::end(LimbNames)) return fail(where, "is not a field of a key pose");
                        if (!v.is_object()) return fail(where, "expects {\"position\", \"rotation\", \"bend\"}");
                        PoseKey::Target& t = key.limbs[static_cast<size_t>(it - std::begin(LimbNames))];
                        for (const auto& [tf, tv] : v.items()) {
                            if (tf != "position" && tf != "rotation" && tf != "bend")
                                return fail(where + "." + tf, "is not position, rotation or bend");
                            // No 3600 degree limit is needed here: limb rotations are not adjusted
                            // turn by turn but become quaternions in LimbRotation.
                            if (!ReadVec(tv, vec))
                                return fail(where + "." + tf, "expects 3 numbers in a list, within a float's range");
                            (tf == "position" ? t.position : tf == "rotation" ? t.rotation : t.bend) = vec;
                        }
                    }
                }
                keys.push_back(std::move(key));
            }
        } else {
            return fail(name, "is not a key-pose setting");
        }
    }
    // The length and the key times are compared only after the whole object is read, since "keys"
    // can be visited before "length". The small tolerance on key times is taken back by the clamp
    // in Complete.
    if (!(s.length > 0.0f)) return fail("length", "must be more than 0");
    for (const PoseKey& k : keys)
        if (k.time < 0.0f || k.time > s.length + 1e-4f) return fail("keys", "a key's time lies outside the clip");
    return std::make_unique<KeyPoseGenerator>(s, std::move(keys));
}

// Fills in what each key leaves out, using one running frame that every key overwrites only where
// it has a value. If key 0 sets the chest to 10 degrees and key 1 does not mention it, key 1 still
// stores 10. Results are appended to the member lists, so this runs once, from the constructor, on
// sorted keys.
void KeyPoseGenerator::Complete(std::vector<PoseKey>& keys) {
    // A looping clip ends where it began.
    if (_settings.loop && keys.back().time < _settings.length - 1e-4f) {
        // The closing key repeats the fields set in the first key, at the clip's end. A last key
        // already within 0.0001 s of the end serves as the closing key itself.
        PoseKey end = keys.front();
        end.time = _settings.length;
        // The root is written even if the first key has none, so the travel reaches the channels:
        // no root and a travel of (0, 0, 2) end at (0, 0, 2).
        end.root = keys.front().root.value_or(glm::vec3(0)) + _settings.rootTravel;
        keys.push_back(end);
    }
    // Has to be settled before the frames are built, because keys that come before a limb's first
    // target also need their limb channels filled.
    for (int limb = 0; limb < LimbCount; ++limb)
        for (const PoseKey& k : keys) _ik[limb] = _ik[limb] || k.limbs[limb].position.has_value();

    Frame carry{};
    const glm::vec3 hipsRest = _rig.RestPosition(HumanBone::Hips);
    // Until a key sets the hips, they stand at the rig's rest height; starting from zero would put
    // them at the root.
    carry[HipsCh + 1] = hipsRest.y;
    std::array<bool, LimbCount> limbSeen{};  // an explicit target came
    for (size_t k = 0; k < keys.size(); ++k) {
        const PoseKey& key = keys[k];
        auto put = [&](int ch, const std::optional<glm::vec3>& v) {
            if (v)
                for (int i = 0; i < 3; ++i) carry[ch + i] = (*v)[i];
        };
        put(RootCh, key.root);
        if (key.rootYaw) carry[YawCh] = *key.rootYaw;
        put(HipsCh, key.hips);
        put(HipsRotCh, key.hipsRotation);
        for (int b = 0; b < HumanBoneCount; ++b) put(BoneCh(b), key.bones[b]);

        // A limb placed by IK anywhere is placed by IK everywhere: a key without a target
        // keeps the last one (a contact stays where it is); until the first target, each
        // key's own joint angles give it.
        HumanPose fk;
        // IK stays off here: it would call LimbRotation, which reads the times and frames this
        // loop is still filling. The time argument is unused in that case.
        Build(carry, carry, fk, false, 0.0f);
        const PoseSpace space(_rig, fk);
        for (int limb = 0; limb < LimbCount; ++limb) {
            if (!_ik[limb]) continue;
            const PoseKey::Target& t = key.limbs[limb];
            const int ch = LimbCh(limb);
            const HumanBone end = LimbEnd(limb);
            // Hand targets may be stored relative to the chest; feet are always in root space.
            // Dividing out this frame is the exact reverse of what Build does when it places the
            // hand.
            const bool chest = !IsLeg(limb) && _settings.handsInChestSpace;
            const glm::quat frame = chest ? space.Rotation(HumanBone::Chest) : glm::quat(1, 0, 0, 0);
            const glm::vec3 origin = chest ? space.Position(HumanBone::Chest) : glm::vec3(0);
            // Taken before the flag is set, so the key with the first position still gets a
            // missing rotation or bend from its own joint angles. Only a position sets the flag; a
            // rotation given alone does not end the filling in.
            const bool first = !limbSeen[limb];
            if (t.position) limbSeen[limb] = true;
            if (t.position || first) {
                const glm::vec3 pos = t.position ? *t.position : glm::inverse(frame) * (space.Position(end) - origin);
                for (int i = 0; i < 3; ++i) carry[ch + i] = pos[i];
            }
            if (t.rotation || first) {
                glm::vec3 rot = t.rotation ? *t.rotation : Math::ToEuler(glm::inverse(frame) * space.Rotation(end));
                // Derived angles above 180 are stored as their negative equivalents, for example
                // 350 as -10. Angles given in the key are kept as written.
                if (!t.rotation)
                    for (int i = 0; i < 3; ++i)
                        if (rot[i] > 180.0f) rot[i] -= 360.0f;
                for (int i = 0; i < 3; ++i) carry[ch + 3 + i] = rot[i];
            }
            if (t.bend || first) {
                const HumanBone upper = HumanBones::Parent(HumanBones::Parent(end));
                // Direction offered when the joints themselves show no bend: +Z for knees, mostly
                // -Z and slightly down for elbows. It is written in the target's frame, so it is
                // rotated into root space for the call and the result is rotated back.
                const glm::vec3 fallback = IsLeg(limb) ? glm::vec3(0, 0, 1) : glm::vec3(0, -0.3f, -1);
                const glm::vec3 bend =
                    t.bend ? *t.bend
                           : glm::inverse(frame) * IK::CurrentBend(space.Position(upper),
                                                                   space.Position(HumanBones::Parent(end)),
                                                                   space.Position(end), frame * fallback);
                for (int i = 0; i < 3; ++i) carry[ch + 6 + i] = bend[i];
            }
        }
        // Times, frames and stops grow together, and index k means the same key in all three.
        _times.push_back(std::clamp(key.time, 0.0f, _settings.length));
        _frames.push_back(carry);
        _stops.push_back(key.stop);
    }
    // Euler angles of neighbouring keys take the short way round.
    for (size_t k = 1; k < _frames.size(); ++k)
        for (int ch = HipsRotCh; ch < LimbsCh; ++ch) {
            // The previous frame is already adjusted, so whole turns carry forward: 170, -170,
            // -160 becomes 170, 190, 200. Without this the spline would swing 340 degrees back
            // between the first two.
            float& v = _frames[k][ch];
            const float prev = _frames[k - 1][ch];
            while (v - prev > 180.0f) v -= 360.0f;
            while (v - prev < -180.0f) v += 360.0f;
        }
}

// Evaluates one channel with a cubic Hermite curve between the two keys around the time. Loops
// wrap the time; other clips hold their first and last keys outside the keyed range.
float KeyPoseGenerator::ValueAt(int ch, float time) const {
    const int n = static_cast<int>(_times.size());
    if (n == 1) return _frames[0][ch];
    const float len = _settings.length;
    if (_settings.loop) {
        // fmod keeps the sign of its input, so a lagged time of -0.2 in a one second loop needs
        // the length added to become 0.8. A time equal to the length samples the start.
        time = std::fmod(time, len);
        if (time < 0.0f) time += len;
    } else {
        time = std::clamp(time, _times.front(), _times.back());
    }
    // Stops at n - 2 so that key i + 1 exists. A time exactly on a key starts the segment after
    // it: with keys at 0, 0.5 and 1, time 0.5 gives i = 1.
    int i = 0;
    while (i < n - 2 && time >= _times[static_cast<size_t>(i) + 1]) ++i;
    // Only a loop gets here, when its first key lies after time 0; the other case was clamped
    // above.
    if (time < _times[0]) return _frames[0][ch];

    // Neighbours, wrapping round a loop (the first and last keys are the same pose; the root
    // may have travelled between them).
    auto value = [&](int k) -> float {
        if (k >= 0 && k < n) return _frames[static_cast<size_t>(k)][ch];
        if (!_settings.loop) return _frames[static_cast<size_t>(std::clamp(k, 0, n - 1))][ch];
        // What the channel gains over one loop: the root's travel, or whole turns left by
        // Complete. Angles 0, 120, 240, 360 give 360, so the key before the first reads 240 - 360
        // = -120 and the slope stays even across the seam.
        const float travel = _frames[static_cast<size_t>(n - 1)][ch] - _frames[0][ch];
        // The closing key stands for the first one, so wrapping skips it. With four keys, -1 maps
        // to key 2 and 4 maps to key 1.
        return k < 0 ? _frames[static_cast<size_t>(k + n - 1)][ch] - travel
                     : _frames[static_cast<size_t>(k - n + 1)][ch] + travel;
    };
    auto timeOf = [&](int k) -> float {
        if (k >= 0 && k < n) return _times[static_cast<size_t>(k)];
        if (!_settings.loop) return _times[static_cast<size_t>(std::clamp(k, 0, n - 1))];
        return k < 0 ? _times[static_cast<size_t>(k + n - 1)] - len : _times[static_cast<size_t>(k - n + 1)] + len;
    };
    // Slope at a key in units per second, taken across both neighbours. It is zero at a stop and
    // at either end of a clip that does not loop.
    auto tangent = [&](int k) -> float {
        const bool end = !_settings.loop && (k == 0 || k == n - 1);
        // The modulo sends a loop's closing key to the first key's stop flag, so both sides of the
        // seam use the same slope.
        if (end || _stops[static_cast<size_t>(k % (n - 1 > 0 ? n - 1 : 1))]) return 0.0f;
        const float v0 = value(k - 1), v1 = value(k), v2 = value(k + 1);
        constexpr float Eps = 1e-5f;
        // Holds stay exact; turning points ease instead of overshooting.
        if (std::abs(v1 - v0) < Eps || std::abs(v2 - v1) < Eps) return 0.0f;
        // For values 0, 30, 10 the differences have opposite signs, so the curve is flat at 30 and
        // does not rise above it.
        if ((v1 - v0) * (v2 - v1) < 0.0f) return 0.0f;
        // Uses the real key times, so uneven spacing is respected: 0, 10, 40 at 0, 0.5 and 1 s
        // give a slope of 40 per second at the middle key.
        const float dt = timeOf(k + 1) - timeOf(k - 1);
        return dt > 1e-6f ? (v2 - v0) / dt : 0.0f;
    };
    const float t0 = _times[static_cast<size_t>(i)], t1 = _times[static_cast<size_t>(i) + 1];
    const float h = t1 - t0;
    // Keys at practically the same time make a cut: the later value is taken and the division
    // below is avoided.
    if (h <= 1e-6f) return value(i + 1);
    const float s = std::clamp((time - t0) / h, 0.0f, 1.0f);
    const float p0 = value(i), p1 = value(i + 1);
    // Slopes are per second while the curve runs from 0 to 1, hence the scaling by the segment's
    // duration.
    const float m0 = tangent(i) * h, m1 = tangent(i + 1) * h;
    const float s2 = s * s, s3 = s2 * s;
    // Gives p0 at s = 0 and p1 at s = 1. With both slopes zero, going from 0 to 10 yields 1.5625
    // at s = 0.25 and 5 halfway.
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * m1;
}

glm::quat KeyPoseGenerator::LimbRotation(int limb, float time) const {
    // Euler angles of a hand or foot target would spin through their singular points; the
    // rotations are splined as quaternions instead (a Catmull-Rom made of slerps).
    const int n = static_cast<int>(_times.size());
    const int ch = LimbCh(limb) + 3;
    auto key = [&](int k) {
        // A loop of one key (it sits at the very end) holds that pose: nothing to wrap round.
        if (_settings.loop && n > 1) k = ((k % (n - 1)) + (n - 1)) % (n - 1);
        else k = std::clamp(k, 0, n - 1);
        const Frame& f = _frames[static_cast<size_t>(k)];
        return Euler(f[ch], f[ch + 1], f[ch + 2]);
    };
    if (n == 1) return key(0);
    const float len = _settings.length;
    if (_settings.loop) {
        time = std::fmod(time, len);
        if (time < 0.0f) time += len;
    }
    time = std::clamp(time, _times.front(), _times.back());
    int i = 0;
    while (i < n - 2 && time >= _times[static_cast<size_t>(i) + 1]) ++i;
    const float h = _times[static_cast<size_t>(i) + 1] - _times[static_cast<size_t>(i)];
    // A segment without duration counts as finished, which selects the later key as ValueAt does.
    const float s = h > 1e-6f ? std::clamp((time - _times[static_cast<size_t>(i)]) / h, 0.0f, 1.0f) : 1.0f;
    glm::quat q1 = key(i), q2 = key(i + 1);
    // A quaternion and its negative are the same rotation; choosing the nearer sign makes the
    // blend take the short way.
    if (glm::dot(q1, q2) < 0.0f) q2 = -q2;
    // Practically equal keys hold the first one exactly; otherwise the outer neighbours would make
    // a planted foot turn slightly between them.
    if (Math::Angle(q1, q2) < 0.01f) return q1;
    // A stop, or the end of a clip that does not loop, takes the key itself as its neighbour.
    const bool stop1 = _stops[static_cast<size_t>(i)] || (!_settings.loop && i == 0);
    const bool stop2 = _stops[static_cast<size_t>(i) + 1] || (!_settings.loop && i + 1 == n - 1);
    glm::quat q0 = stop1 ? q1 : key(i - 1), q3 = stop2 ? q2 : key(i + 2);
    // Signs are matched outwards from the middle pair, so q3 is compared with q2 after its
    // possible flip. Arc never swaps signs itself and depends on this.
    if (glm::dot(q0, q1) < 0.0f) q0 = -q0;
    if (glm::dot(q3, q2) < 0.0f) q3 = -q3;
    // The outer arcs run past their keys, a1 from 1 to 2 and a3 from -1 to 0, and the next two
    // levels blend them away. At s = 0 both a1 and a2 equal q1, at s = 1 both a2 and a3 equal q2,
    // so the curve meets its keys. Keys count as evenly spaced here, whatever their times.
    const glm::quat a1 = Arc(q0, q1, s + 1.0f), a2 = Arc(q1, q2, s), a3 = Arc(q2, q3, s - 1.0f);
    const glm::quat b1 = Arc(a1, a2, (s + 1.0f) * 0.5f), b2 = Arc(a2, a3, s * 0.5f);
    return glm::normalize(Arc(b1, b2, s));
}

// Root, hips and limb targets come from v and the other bones from the lagged frame, so a contact
// keeps its timing while the body around it trails.
void KeyPoseGenerator::Build(const Frame& v, const Frame& lagged, HumanPose& out, bool withIK, float time) const {
    out = HumanPose();
    auto vec = [](const Frame& f, int ch) { return glm::vec3(f[ch], f[ch + 1], f[ch + 2]); };
    out.rootPosition = vec(v, RootCh);
    out.rootYaw = v[YawCh];
    out.hipsPosition = vec(v, HipsCh);
    const glm::vec3 hr = vec(v, HipsRotCh);
    out[HumanBone::Hips] = Euler(hr.x, hr.y, hr.z);
    // Starts at 1 because the hips have their own rotation channels, set just above.
    for (int b = 1; b < HumanBoneCount; ++b) {
        const glm::vec3 e = vec(lagged, BoneCh(b));
        out.local[static_cast<size_t>(b)] = Euler(e.x, e.y, e.z);
    }
    // Runs after all joint angles are set, since the limb solver measures from the posed bones
    // above the limb.
    for (int limb = 0; limb < LimbCount; ++limb) {
        if (!_ik[limb] || !withIK) continue;
        const int ch = LimbCh(limb);
        const glm::vec3 pos = vec(v, ch), bend = vec(v, ch + 6);
        // Relies on the Limb enum alternating left and right.
        const Side side = limb % 2 == 0 ? Side::Left : Side::Right;
        if (IsLeg(limb)) {
            SolveLeg(_rig, out, side, pos, LimbRotation(limb, time), bend, {0.965f, 0.999f});
        } else {
            glm::vec3 p = pos, b = bend;
            glm::quat r = LimbRotation(limb, time);
            if (_settings.handsInChestSpace) {
                // The chest is measured in the pose being built, lag and breath included, so hands
                // held in its space move with both.
                const PoseSpace space(_rig, out);
                const glm::quat c = space.Rotation(HumanBone::Chest);
                p = space.Position(HumanBone::Chest) + c * pos;
                r = c * r;
                b = c * bend;
            }
            SolveArm(_rig, out, side, p, r, b, {0.9f, 0.985f});
        }
    }
}

// Computes the undelayed channels first, then changes only a copy for the bones, so hips and IK
// targets are untouched by overlap and breathing.
void KeyPoseGenerator::Sample(float time, HumanPose& outPose) const {
    Frame values, lagged;
    for (int ch = 0; ch < ChannelCount; ++ch) values[ch] = ValueAt(ch, time);
    lagged = values;
    for (int b = 1; b < HumanBoneCount; ++b) {
        const float lag = _settings.overlap[static_cast<int>(HumanBones::Region(HumanBones::At(b)))];
        if (lag <= 0.0f) continue;
        // Reads the bone's own curve earlier: with a lag of 0.1, time 0.5 shows its value at 0.4.
        // Before the start a loop wraps round and other clips hold the first key.
        for (int i = 0; i < 3; ++i) lagged[BoneCh(b) + i] = ValueAt(BoneCh(b) + i, time - lag);
    }
    if (_settings.breathing != 0.0f) {
        // A slow breath: the chest lifts and opens, the shoulders rise a touch, the head
        // stays where it looks. A looping clip fits a whole number of breaths.
        float period = std::max(_settings.breathPeriod, 0.5f);
        // A 10 s loop with a 3.6 s period rounds 2.78 to 3 breaths of 3.33 s. A loop shorter than
        // half a breath still gets one whole breath, so the seam does not jump.
        if (_settings.loop) period = _settings.length / std::max(1.0f, std::round(_settings.length / period));
        // Rises from 0 at the start of a breath to the full setting halfway and returns to 0.
        const float b = _settings.breathing * 0.5f * (1.0f - std::cos(TwoPi * time / period));
        // Spine and chest take -0.3 and -0.7 of the breath, neck and head +0.6 and +0.4. The sums
        // cancel, which keeps the head level.
        lagged[BoneCh(HumanBones::Index(HumanBone::Spine))] -= 0.3f * b;
        lagged[BoneCh(HumanBones::Index(HumanBone::Chest))] -= 0.7f * b;
        lagged[BoneCh(HumanBones::Index(HumanBone::Neck))] += 0.6f * b;
        lagged[BoneCh(HumanBones::Index(HumanBone::Head))] += 0.4f * b;
        // Offset 2 is the third angle; the opposite signs mirror the movement between the two
        // shoulders.
        lagged[BoneCh(HumanBones::Index(HumanBone::LeftShoulder)) + 2] -= 0.8f * b;
        lagged[BoneCh(HumanBones::Index(HumanBone::RightShoulder)) + 2] += 0.8f * b;
    }
    Build(values, lagged, outPose, true, time);
}

}  // namespace Engine::Synth
