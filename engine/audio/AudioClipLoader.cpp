// Content refers to sounds as "sounds/<name>.wav". A file of that name in the content folder
// wins (a designer's recording replaces the synthesised stand-in without touching templates);
// otherwise a built-in sound of that name is synthesised.
#include <filesystem>

#include "engine/audio/AudioClipLoader.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/audio/WavFile.h"
#include "engine/core/AssetRegistry.h"

namespace Engine {

std::shared_ptr<Asset> AudioClipLoader::Load(const std::string& path, std::string& outError) {
    std::string pathError;
    const std::string full = ContentPath(path, &pathError);
    if (full.empty()) {
        outError = "sound " + path + ": " + pathError;
        return nullptr;
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(full, ec)) {
        auto clip = WavFile::ReadFile(full, outError);
        if (!clip) outError = "sound " + path + ": " + outError;
        return clip;
    }
    const std::string_view builtIn = SoundLibrary::BuiltInName(path);
    if (!builtIn.empty()) return SoundLibrary::Get(builtIn);
    outError = "sound " + path + ": no such file and no built-in sound of that name";
    return nullptr;
}

}  // namespace Engine
