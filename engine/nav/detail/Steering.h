#pragma once
// How the crowd steers its agents, shared by the agent (when it joins) and the nav system (when
// it switches unseen agents to the coarse search).
#include <DetourCrowd.h>

namespace Engine::detail {

constexpr unsigned char SteeringFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
// Without the path-shortening ray, which the crowd casts for every moving agent every frame.
constexpr unsigned char CoarseSteeringFlags = SteeringFlags & ~DT_CROWD_OPTIMIZE_VIS;
// The crowd's avoidance settings: 0 fine, 1 coarse.
constexpr unsigned char CoarseAvoidance = 1;

}  // namespace Engine::detail
