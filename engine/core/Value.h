#pragma once
// An argument of a method called by name (scene event lists, animation events, script calls).
#include <string>
#include <variant>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace Engine {

using Value = std::variant<std::monostate, bool, int, float, std::string, glm::vec3, Ref<Object>>;

std::string ValueToString(const Value& v);

}  // namespace Engine
