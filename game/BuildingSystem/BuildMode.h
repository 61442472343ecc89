#pragma once
// What the selected catalogue entry places: props go down freely, bots count against the limit.
namespace BuildingSystem {

enum class BuildMode : int { PROPS = 0, BOTS = 1 };

}  // namespace BuildingSystem
