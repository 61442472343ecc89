/*
 * Bakes a clip once and keeps its sampled values on disk, so a later request with the same name,
 * frame rate and recipe reads them back. The entry holds bare values without a layout: Layout
 * prepares the clip from the generator and ForEachKey fills it in the order used for writing.
 */
#include "engine/anim/synth/CachedClipBaker.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/anim/HumanoidRig.h"
#include "engine/core/DiskCache.h"

namespace Engine::Synth {
namespace {

// Every sampled value, frame by frame, in a fixed order.
template <class Visit>
void ForEachKey(AnimationClip& clip, Visit&& visit) {
    // Changing this order would load existing entries into the wrong tracks unless the hashed tag
    // changes too.
    for (int f = 0; f < clip.FrameCount(); ++f) {
        for (int r = 0; r < clip.RotationTrackCount(); ++r) visit(clip.RotationAt(f, r));
        for (int p = 0; p < clip.PositionTrackCount(); ++p) visit(clip.PositionAt(f, p));
        if (clip.HasRootMotion()) {
            visit(clip.RootPositionAt(f));
            visit(clip.RootRotationAt(f));
        }
        for (int c = 0; c < static_cast<int>(clip.Curves().size()); ++c) visit(clip.CurveAt(c, f));
    }
}

}  // namespace

std::shared_ptr<AnimationClip> CachedClipBaker::Bake(const ClipGenerator& generator, std::string name,
                                                     float framesPerSecond, const nlohmann::json& recipe) {
    if (!DiskCache::Enabled()) return ClipBaker::Bake(generator, std::move(name), framesPerSecond);
    CacheHasher h;
    h.Add(std::string_view("clip"));
    h.Add(std::string_view(name));
    h.Add(framesPerSecond);
    // The generator itself is not hashed, so whatever alters its output must show in the recipe.
    h.Add(std::string_view(recipe.dump()));
    const uint64_t key = h.Value();
    // Two recipes may give clips of one name (a stem in two folders): the entry names both.
    const std::string entry = fmt::format("clip-{}-{:08x}", name, static_cast<uint32_t>(key));

    if (const auto bytes = DiskCache::Read(entry, key)) {
        // The name is copied here because the bake below still needs it if the entry does not fit.
        std::shared_ptr<AnimationClip> clip = ClipBaker::Layout(generator, name, framesPerSecond);
        CacheReader in(*bytes);
        bool ok = true;
        ForEachKey(*clip, [&](auto& value) { ok = ok && in.Get(value); });
        // An entry that is too short or too long is dropped, then baked and written anew.
        if (ok && in.AtEnd()) {
            // ForEachKey does not visit events, so they come from the generator.
            for (ClipEvent& e : generator.Events()) clip->AddEvent(std::move(e));
            return clip;
        }
    }
    std::shared_ptr<AnimationClip> clip = ClipBaker::Bake(generator, std::move(name), framesPerSecond);
    CacheWriter out;
    ForEachKey(*clip, [&](auto& value) { out.Put(value); });
    DiskCache::Write(entry, key, out.bytes);
    return clip;
}

}  // namespace Engine::Synth
