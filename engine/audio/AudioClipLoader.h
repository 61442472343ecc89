#pragma once
// The ".wav" asset loader (registered by the audio module).
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace Engine {

class AudioClipLoader {
public:
    static std::shared_ptr<Asset> Load(const std::string& path, std::string& outError);
};

}  // namespace Engine
