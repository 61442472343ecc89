#pragma once
// The 32 named layers of content/project.json ("layers": a list of names, index = layer).
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class Layers {
public:
    static constexpr int Count = 32;
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // A mask with the bits of every named layer; unknown names are logged and left out.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Re-reads project.json (tests that change the content folder).
    static void Reload();
};

}  // namespace Engine
