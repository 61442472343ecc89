#pragma once
// The heavy library headers nearly every file of ours includes, precompiled once per target
// with SANDBOX_PCH. Only library headers: ours change too often to be worth it.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
