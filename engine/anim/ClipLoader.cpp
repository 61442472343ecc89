/*
 * Turns a clip's JSON into a baked AnimationClip. Load reads the file and FromJson does the rest:
 * Resolve folds in the clips it extends, the settings are checked, then Keyframes samples listed
 * keys or MakeGenerator supplies a generator for the baker. Events and curves are added after
 * that, because they need the finished clip's length and frame count. Failures come back as a null
 * clip with a message in the error string.
 */
#include "engine/anim/ClipLoader.h"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/anim/synth/CachedClipBaker.h"
#include "engine/anim/synth/ClimbGenerator.h"
#include "engine/anim/synth/GaitGenerator.h"
#include "engine/anim/synth/KeyPoseGenerator.h"
#include "engine/anim/synth/MirroredGenerator.h"
#include "engine/anim/synth/ReversedGenerator.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"

namespace Engine {
namespace {

// Counted from 0 at the clip being loaded, so a chain may follow eight "extends" links; a ninth is
// refused. This is what ends a circle of clips extending each other.
constexpr int MaxExtendsDepth = 8;
// Longer than any clip the game plays; a slip such as 1e7 would otherwise bake gigabytes, and
// beyond int range the frame count itself is undefined.
constexpr double MaxClipSeconds = 600.0;
// Frames times channels of one clip, about 200 MB of baked samples.
constexpr double MaxClipSamples = 8.0e6;

// Refuses a clip that is too long or would take too many samples, before memory is set aside for
// it. The sums are done in double so that a huge length cannot overflow an int. At 600 seconds and
// 240 fps there are 144001 frames, which leaves room for 55 channels.
bool CheckSize(double length, double fps, size_t channels, std::string& err) {
    // Written as a negated <= so that a NaN length is refused too.
    if (!(length <= MaxClipSeconds)) {
        err = fmt::format("the clip lasts {:g} seconds; a clip lasts at most {:g}", length, MaxClipSeconds);
        return false;
    }
    // The added 1 is the frame at the very end: 2 seconds at 60 fps make 121 frames. A clip
    // without channels counts as one, so its frame count is still limited.
    const double samples = (std::ceil(length * fps) + 1.0) * static_cast<double>(std::max<size_t>(channels, 1));
    if (samples > MaxClipSamples) {
        err = fmt::format("the clip would bake {:g} samples ({:g} seconds at {:g} fps); at most {:g}", samples, length,
                          fps, MaxClipSamples);
        return false;
    }
    return true;
}

// Base parameters overridden key by key (objects merge, anything else replaces).
void Merge(nlohmann::json& base, const nlohmann::json& over) {
    // With {"a": {"x": 1, "y": 2}} as base, {"a": {"y": 3}} keeps x and changes y. A list is
    // replaced whole, never joined, and a null replaces the value rather than removing the key.
    if (!base.is_object() || !over.is_object()) {
        base = over;
        return;
    }
    for (const auto& [k, v] : over.items()) {
        if (base.contains(k) && base[k].is_object() && v.is_object()) Merge(base[k], v);
        else base[k] = v;
    }
}

// The document with everything it extends folded in.
bool Resolve(const nlohmann::json& doc, const std::string& label, nlohmann::json& out, std::string& error, int depth) {
    if (!doc.is_object()) {
        error = label + ": expects an object";
        return false;
    }
    if (!doc.contains("extends")) {
        out = doc;
        return true;
    }
    if (!doc["extends"].is_string()) {
        error = label + ": extends: expects the path of another clip";
        return false;
    }
    if (depth >= MaxExtendsDepth) {
        error = label + ": extends: too many levels (a clip extending itself?)";
        return false;
    }
    const std::string basePath = doc["extends"].get<std::string>();
    nlohmann::json baseDoc;
    if (!ReadContentJson(basePath, baseDoc, error)) {
        error = label + ": extends: " + error;
        return false;
    }
    // The base is resolved completely before this document goes on top, so in a chain the file
    // nearest to the requested clip has the last word.
    if (!Resolve(baseDoc, basePath, out, error, depth + 1)) return false;
    nlohmann::json own = doc;
    // Left in, the key would reach FromJson, which refuses settings it does not know.
    own.erase("extends");
    // Events and curves belong to the file that lists them, not to what extends it.
    if (!own.contains("events")) out.erase("events");
    Merge(out, own);
    return true;
}

// Integers are tested before numbers in general, since is_number is true for them as well and
// would turn 3 into a float. Lists and objects are refused.
bool ReadEventArgument(const nlohmann::json& j, Value& out) {
    if (j.is_null()) out = std::monostate{};
    else if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer()) out = j.get<int>();
    else if (j.is_number()) out = j.get<float>();
    else if (j.is_string()) out = j.get<std::string>();
    else return false;
    return true;
}

// Works in two passes. The first checks the tracks, gathers their keys and finds the length; the
// second allocates the clip and samples the keys at each frame. An error in the first pass
// therefore returns before anything is allocated for the clip.
std::shared_ptr<AnimationClip> Keyframes(const nlohmann::json& p, const std::string& name, float fps,
                                         std::string& err) {
    if (!p.is_object()) return err = "params: expects an object", nullptr;
    float length = 0.0f;
    bool loop = false;
    if (p.contains("length")) {
        if (!p["length"].is_number() || !(p["length"].get<double>() > 0.0) ||
            !(p["length"].get<double>() <= MaxClipSeconds))
            return err = fmt::format("params.length: expects seconds above 0, at most {:g}", MaxClipSeconds), nullptr;
        length = p["length"].get<float>();
    }
    if (p.contains("loop")) {
        if (!p["loop"].is_boolean()) return err = "params.loop: expects true or false", nullptr;
        loop = p["loop"].get<bool>();
    }
    if (!p.contains("tracks") || !p["tracks"].is_array())
        return err = "params.tracks: expects a list of tracks", nullptr;
    struct Key {
        float time;
        glm::vec3 value;
    };
    struct Source {
        std::vector<Key> position, rotation;
    };
    // These two lists run in step: sources[i] holds the keys of tracks[i], and the sampling loop
    // relies on that.
    std::vector<AnimationClip::Track> tracks;
    std::vector<Source> sources;
    const auto& jt = p["tracks"];
    for (size_t i = 0; i < jt.size(); ++i) {
        const std::string at = "params.tracks[" + std::to_string(i) + "]";
        if (!jt[i].is_object() || !jt[i].contains("path") || !jt[i]["path"].is_string())
            return err = at + ": expects an object with a \"path\"", nullptr;
        AnimationClip::Track t;
        t.path = jt[i]["path"].get<std::string>();
        Source src;
        for (const char* kind : {"position", "rotation"}) {
            if (!jt[i].contains(kind)) continue;
            const auto& keys = jt[i][kind];
            if (!keys.is_array() || keys.empty())
                return err = at + "." + kind + ": expects a list of [time, x, y, z]", nullptr;
            std::vector<Key>& dst = std::string(kind) == "position" ? src.position : src.rotation;
            for (const auto& k : keys) {
                if (!k.is_array() || k.size() != 4)
                    return err = at + "." + kind + ": expects keys of [time, x, y, z]", nullptr;
                for (const auto& n : k)
                    if (!n.is_number())
                        return err = at + "." + kind + ": a key holds something that is not a number", nullptr;
                // Checked before the time can stretch the clip. The limit is on the magnitude, so
                // a key may lie before 0 and still shape the motion from the start.
                if (!(std::fabs(k[0].get<double>()) <= MaxClipSeconds))
                    return err = fmt::format("{}.{}: a key's time lies beyond {:g} seconds", at, kind, MaxClipSeconds),
                           nullptr;
                dst.push_back({k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}});
                // A given "length" is a minimum: with "length" 1 and a last key at 1.5, the clip
                // lasts 1.5 seconds.
                length = std::max(length, dst.back().time);
            }
            // sample walks the keys in ascending time. The stable sort keeps keys of equal time in
            // the order they were written.
            std::stable_sort(dst.begin(), dst.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        }
        // 0 marks a channel that has keys and -1 one that has none. The sampling loop takes its
        // indices from clip->Tracks(), not from this list.
        t.position = src.position.empty() ? -1 : 0;
        t.rotation = src.rotation.empty() ? -1 : 0;
        tracks.push_back(std::move(t));
        sources.push_back(std::move(src));
    }
    if (!(length > 0.0f)) return err = "params: the clip has no length (give \"length\" or keys after 0)", nullptr;
    // Counts a position and a rotation for every track, so a track with just one of them is
    // estimated on the high side.
    if (!CheckSize(length, fps, 2 * tracks.size(), err)) return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    // One second at 30 fps gives 31 frames. A length that does not divide evenly is rounded up, so
    // 1.01 seconds gives 32 frames set slightly closer together than the rate asks.
    const int frames = std::max(2, static_cast<int>(std::ceil(length * fps)) + 1);
    clip->Allocate(name, length, frames, tracks, false);
    clip->SetLooping(loop);
    // Holds the first value before the first key and the last value after the last. It needs at
    // least one key, which the channel tests in the loop below ensure.
    auto sample = [](const std::vector<Key>& keys, float t) {
        if (t <= keys.front().time) return keys.front().value;
        for (size_t k = 1; k < keys.size(); ++k)
            if (t <= keys[k].time) {
                const float span = keys[k].time - keys[k - 1].time;
                const float a = span > 0 ? (t - keys[k - 1].time) / span : 1.0f;
                // Eased between keys, as hand-keyed scene motion usually is.
                const float s = a * a * (3.0f - 2.0f * a);
                // A quarter of the way along, s is 0.0625 * 2.5 = 0.156, and halfway it is 0.5.
                // The motion comes to rest at each key.
                return glm::mix(keys[k - 1].value, keys[k].value, s);
            }
        return keys.back().value;
    };
    for (int f = 0; f < frames; ++f) {
        // Dividing by frames - 1 puts the first frame at 0 and the last at the full length.
        const float t = length * static_cast<float>(f) / static_cast<float>(frames - 1);
        for (size_t i = 0; i < tracks.size(); ++i) {
            const AnimationClip::Track& tr = clip->Tracks()[i];
            if (tr.position >= 0) clip->PositionAt(f, tr.position) = sample(sources[i].position, t);
            if (tr.rotation >= 0) {
                // The three angles are blended first and then turned into a rotation, so the turn
                // follows the numbers in the keys and not the shortest way round.
                const glm::vec3 e = sample(sources[i].rotation, t);
                clip->RotationAt(f, tr.rotation) = Math::Euler(e);
            }
        }
    }
    return clip;
}

// Builds the generator named by `kind`, or returns null with the reason in err. Keyframes is
// handled by FromJson and never gets here.
std::unique_ptr<Synth::ClipGenerator> MakeGenerator(const std::string& kind, const nlohmann::json& paramsJson,
                                                    const std::string& label, std::string& err) {
    // Generators whose parameters are a reflected record.
    auto record = [&](auto params) -> std::unique_ptr<Synth::ClipGenerator> {
        using P = decltype(params);
        const TypeInfo* type = TypeRegistry::Find(typeid(P));
        LoadContext ctx("clip " + label);
        ctx.field = "params";
        // A LoadError ends here and becomes a message, since callers of FromJson learn of failures
        // through the returned null and the error string.
        try {
            if (!paramsJson.is_object()) throw LoadError("expects an object of " + kind + " parameters");
            ReadFields(*type, &params, paramsJson, ctx);
        } catch (const LoadError& e) {
            err = std::string("params: ") + e.what();
            return nullptr;
        }
        // The else stands for ClimbParams, the one other record passed in below; a third kind of
        // record needs its own branch.
        if constexpr (std::is_same_v<P, Synth::GaitParams>) return std::make_unique<Synth::GaitGenerator>(params);
        else return std::make_unique<Synth::ClimbGenerator>(params);
    };
    if (kind == "Gait") return record(Synth::GaitParams{});
    if (kind == "Climb") return record(Synth::ClimbParams{});
    if (kind == "KeyPoses") {
        std::string why;
        auto g = Synth::KeyPoseGenerator::FromJson(paramsJson, why);
        if (!g) err = "params." + why;
        return g;
    }
    err = "generator: \"" + kind + "\" is not one of Gait, Climb, KeyPoses, Keyframes";
    return nullptr;
}

}  // namespace

// Resolves, checks, bakes, adds events and curves, and validates, in that order. Messages from
// `fail` start with the clip's label; those from Resolve carry the label of the file in the chain
// where the trouble lies.
std::shared_ptr<AnimationClip> ClipLoader::FromJson(const nlohmann::json& document, const std::string& label,
                                                    std::string& outError) {
    nlohmann::json doc;
    if (!Resolve(document, label, doc, outError, 0)) return nullptr;
    auto fail = [&](const std::string& what) -> std::shared_ptr<AnimationClip> {
        outError = "clip " + label + ": " + what;
        return nullptr;
    };
    static const char* known[] = {"generator", "params", "mirror", "reverse", "events", "curves", "name", "fps"};
    // A plain name, not a structured binding: clang refuses to capture a binding in a lambda.
    for (const auto& item : doc.items()) {
        const std::string& k = item.key();
        // A misspelt key is reported rather than ignored. The check runs on the merged document,
        // so keys from extended clips are tested too, and a new setting has to be added to the
        // list above.
        if (std::find_if(std::begin(known), std::end(known), [&](const char* n) { return k == n; }) == std::end(known))
            return fail(k + ": is not a clip setting");
    }
    if (!doc.contains("generator") || !doc["generator"].is_string())
        return fail("generator: expects Gait, KeyPoses or Keyframes");
    const std::string kind = doc["generator"].get<std::string>();
    const nlohmann::json params = doc.contains("params") ? doc["params"] : nlohmann::json::object();
    // Without a "name", the label "clips/bot/jump.anim" gives "jump". A name that comes from an
    // extended clip also takes precedence over this.
    std::string name = std::filesystem::path(label).stem().string();
    if (doc.contains("name")) {
        if (!doc["name"].is_string()) return fail("name: expects a string");
        name = doc["name"].get<std::string>();
    }
    float fps = kind == "Keyframes" ? 30.0f : 60.0f;
    if (doc.contains("fps")) {
        if (!doc["fps"].is_number() || doc["fps"].get<float>() < 1.0f || doc["fps"].get<float>() > 240.0f)
            return fail("fps: expects a number of frames per second between 1 and 240");
        fps = doc["fps"].get<float>();
    }
    bool mirror = false, reverse = false;
    for (auto [key, flag] : {std::pair{"mirror", &mirror}, std::pair{"reverse", &reverse}})
        if (doc.contains(key)) {
            if (!doc[key].is_boolean()) return fail(std::string(key) + ": expects true or false");
            *flag = doc[key].get<bool>();
        }

    std::shared_ptr<AnimationClip> clip;
    std::string err;
    if (kind == "Keyframes") {
        clip = Keyframes(params, name, fps, err);
    } else {
        std::unique_ptr<Synth::ClipGenerator> g = MakeGenerator(kind, params, label, err);
        // Each wrapper takes ownership of the generator before it, so with both flags set the
        // mirrored motion is what gets reversed.
        if (g && mirror) g = std::make_unique<Synth::MirroredGenerator>(std::move(g));
        if (g && reverse) g = std::make_unique<Synth::ReversedGenerator>(std::move(g));
        // The root's position and every bone's rotation, and the generator's curves.
        const size_t channels = static_cast<size_t>(HumanBoneCount) + 1 + (g ? g->CurveNames().size() : 0);
        // Measured on the wrapped generator, the one that will be baked. Dropping it skips the
        // bake and leaves clip null, so the size message in err is reported below.
        if (g && !CheckSize(g->Length(), fps, channels, err)) g.reset();
        if (g) clip = Synth::CachedClipBaker::Bake(*g, name, fps, doc);
    }
    if (!clip) return fail(err);

    if (doc.contains("events")) {
        const auto& ev = doc["events"];
        if (!ev.is_array()) return fail("events: expects a list");
        for (size_t i = 0; i < ev.size(); ++i) {
            const std::string at = "events[" + std::to_string(i) + "]";
            const auto& e = ev[i];
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
                return fail(at + ": expects an object with a \"name\"");
            ClipEvent ce;
            ce.name = e["name"].get<std::string>();
            // The two tests are equal when both keys are present or both are missing, and either
            // case is refused.
            if (e.contains("time") == e.contains("phase"))
                return fail(at + ": give either \"time\" (seconds) or \"phase\" (0..1)");
            const auto& t = e.contains("time") ? e["time"] : e["phase"];
            if (!t.is_number()) return fail(at + ": the time expects a number");
            // A phase is a share of the clip's length: 0.5 in a clip of 1.2 seconds becomes 0.6
            // seconds.
            ce.time = e.contains("time") ? t.get<float>() : t.get<float>() * clip->Length();
            // The small margin lets an event at the very end pass despite rounding.
            if (ce.time < 0.0f || ce.time > clip->Length() + 1e-4f)
                return fail(at + ": the time lies outside the clip");
            if (e.contains("argument") && !ReadEventArgument(e["argument"], ce.argument))
                return fail(at + ".argument: expects a number, a string, true or false");
            clip->AddEvent(std::move(ce));
        }
    }
    if (doc.contains("curves")) {
        const auto& cv = doc["curves"];
        if (!cv.is_object()) return fail("curves: expects an object of curve names and keys");
        // A curve is stored as one value per frame, so its keys are resampled at the clip's own
        // frame times, in straight lines and without the easing that Keyframes uses.
        for (const auto& [cname, keys] : cv.items()) {
            if (!keys.is_array() || keys.empty()) return fail("curves." + cname + ": expects a list of [time, value]");
            std::vector<std::pair<float, float>> k;
            for (const auto& kv : keys) {
                if (!kv.is_array() || kv.size() != 2 || !kv[0].is_number() || !kv[1].is_number())
                    return fail("curves." + cname + ": expects keys of [time, value]");
                k.emplace_back(kv[0].get<float>(), kv[1].get<float>());
            }
            // Pairs compare by time and then by value, so keys at the same time end up ordered by
            // value, not as written.
            std::stable_sort(k.begin(), k.end());
            const int c = clip->AddCurve(cname);
            for (int f = 0; f < clip->FrameCount(); ++f) {
                const float t = clip->Length() * static_cast<float>(f) / static_cast<float>(clip->FrameCount() - 1);
                // Stays as it is when the frame lies past the last key.
                float v = k.back().second;
                if (t <= k.front().first) v = k.front().second;
                else
                    for (size_t i = 1; i < k.size(); ++i)
                        if (t <= k[i].first) {
                            const float span = k[i].first - k[i - 1].first;
                            // Keys [0, 0] and [2, 1] give 0.25 at half a second.
                            v = k[i - 1].second +
                                (k[i].second - k[i - 1].second) * (span > 0 ? (t - k[i - 1].first) / span : 1.0f);
                            // Later keys also satisfy t <= time, so going on would overwrite v
                            // with a value from the wrong pair.
                            break;
                        }
                clip->CurveAt(c, f) = v;
            }
        }
    }
    std::string why;
    // Runs last so that the events and curves just added are part of what is validated.
    if (!clip->Validate(why)) return fail(why);
    return clip;
}

// The path also serves as the label, so it appears in error messages and supplies the default
// name.
std::shared_ptr<AnimationClip> ClipLoader::Load(const std::string& path, std::string& outError) {
    nlohmann::json doc;
    if (!ReadContentJson(path, doc, outError)) return nullptr;
    return FromJson(doc, path, outError);
}

}  // namespace Engine
