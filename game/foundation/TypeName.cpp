/*
 * Turns a mangled type name into a short readable one; when demangling fails, the raw name goes
 * through the same cut.
 */
#include "game/foundation/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Game {

std::string TypeName(const std::type_index& type) {
    int status = 0;
    // The buffer from __cxa_demangle is allocated with malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Keep the last component of a qualified name, but not inside template arguments.
    int depth = 0;
    // "Game::Pool<Engine::Ball>" sets start to 6 and gives "Pool<Engine::Ball>"; the inner "::" is
    // at depth 1 and is passed over.
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        else if (name[i] == '>') --depth;
        else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

}  // namespace Game
