/*
 * Looks up a key's path name in a table built from the same list as the enum.
 */
#include "engine/input/Key.h"

namespace Engine {

std::string_view KeyName(Key key) {
    static constexpr std::string_view Names[] = {
#define SANDBOX_KEY_NAME(id, name) name,
        SANDBOX_INPUT_KEYS(SANDBOX_KEY_NAME)
#undef SANDBOX_KEY_NAME
    };
    const int index = static_cast<int>(key);
    // Key::Count and anything above it give "none".
    return index >= 0 && index < KeyCount ? Names[index] : std::string_view("none");
}

}  // namespace Engine
