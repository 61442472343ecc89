#pragma once
#include <string>
#include <typeindex>

namespace Game {
// The unqualified class name of a type, as it reads in the code ("IdleState").
std::string TypeName(const std::type_index& type);
}  // namespace Game
