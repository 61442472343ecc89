// Animation clip files: any text becomes a clip that validates or an error naming the field.
// Files a clip extends come from the content folder, as in the game.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/anim/ClipLoader.h"
#include "engine/core/AssetRegistry.h"
#include "game/GameModule.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietStart();
    Game::RegisterModules();  // the generators' parameters are reflected records
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json document;
    std::string error;
    if (!Engine::ParseContentJson(text, "clips/fuzz.anim", document, error)) return 0;
    const auto clip = Engine::ClipLoader::FromJson(document, "clips/fuzz.anim", error);
    Fuzz::Check(!clip == !error.empty(), "a clip is refused exactly when it says why");
    if (!clip) return 0;
    std::string why;
    Fuzz::Check(clip->Validate(why), "a loaded clip validates");
    Fuzz::Check(std::isfinite(clip->Length()) && clip->Length() >= 0.0f, "a clip has a length");
    // Players sample anywhere, before the start and past the end too.
    for (const float t : {-1.0f, 0.0f, clip->Length() * 0.37f, clip->Length(), clip->Length() + 1.0f}) {
        int frame = 0;
        float alpha = 0;
        clip->Locate(t, frame, alpha);
        Fuzz::Check(frame >= 0 && frame < clip->FrameCount(), "a sampled time lands on a frame of the clip");
        for (int c = 0; c < static_cast<int>(clip->Curves().size()); ++c) clip->SampleCurve(c, t);
        if (clip->HasRootMotion()) {
            glm::vec3 position;
            glm::quat rotation;
            clip->SampleRoot(t, position, rotation);
        }
    }
    return 0;
}
