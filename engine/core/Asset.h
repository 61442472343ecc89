#pragma once
// Base of shared data loaded once per path (materials, curves, shared values, clips, ...).
#include <memory>
#include <string>

namespace Engine {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& AssetPath() const { return _assetPath; }
    // Called once after the fields were read from the file; return false and set `outError`
    // to reject the asset.
    virtual bool OnLoaded(std::string& /*outError*/) { return true; }

private:
    friend class AssetRegistry;
    std::string _assetPath;
};

}  // namespace Engine
