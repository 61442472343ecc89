/*
 * Passes layer name lookups on to the Layers table and reads masks from JSON. A bare integer is
 * taken as the finished mask, a string as one layer, and a list as the union of its entries. Bad
 * input throws, and the target is assigned only after the whole value has been read, so a failed
 * read leaves it unchanged.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace Engine {

int LayerMask::NameToLayer(std::string_view name) { return Layers::NameToLayer(name); }

const std::string& LayerMask::LayerToName(int layer) { return Layers::LayerToName(layer); }

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    return LayerMask(Layers::GetMask(names));
}

namespace {

uint32_t ReadOneLayer(const Json& j) {
    if (j.is_number_integer()) {
        const int64_t layer = j.get<int64_t>();
        if (layer < 0 || layer > 31) throw LoadError("layer number " + std::to_string(layer) + " is outside 0..31");
        return 1u << layer;
    }
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        const int layer = Layers::NameToLayer(name);
        if (layer < 0) throw LoadError("layer \"" + name + "\" does not exist in project.json");
        return 1u << layer;
    }
    ThrowExpects("a layer name or number", j);
}

}  // namespace

void FieldTraits<LayerMask>::Read(const Json& j, LayerMask& v, LoadContext&) {
    // A bare integer is a bit mask (as masks are stored); inside a list, numbers are layers.
    if (j.is_number_integer()) {
        const int64_t bits = j.get<int64_t>();
        // Accepts both signed and unsigned spellings of 32 bits: -1 and 4294967295 each give a
        // mask with every bit set.
        if (bits < INT32_MIN || bits > static_cast<int64_t>(UINT32_MAX))
            throw LoadError("layer mask " + std::to_string(bits) + " does not fit in 32 bits");
        v = LayerMask(static_cast<uint32_t>(bits));
        return;
    }
    if (j.is_string()) {
        v = LayerMask(ReadOneLayer(j));
        return;
    }
    if (!j.is_array()) ThrowExpects("a layer mask (a number, a layer name or a list of names)", j);
    uint32_t bits = 0;
    // The list [0, 3] gives 1 | 8 = 9, while a bare 3 is the mask of layers 0 and 1. An empty list
    // gives an empty mask.
    for (const Json& e : j) bits |= ReadOneLayer(e);
    v = LayerMask(bits);
}

}  // namespace Engine
