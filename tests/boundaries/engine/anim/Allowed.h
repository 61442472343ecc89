#pragma once
// Boundary check fixture: includes along allowed arrows (and of libraries) pass.
#include <glm/glm.hpp>

#include "engine/anim/Humanoid.h"
#include "engine/core/Log.h"
