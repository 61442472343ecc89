#pragma once
// Boundary check fixture: ik sits on anim only, so this include must fail the check.
#include "engine/anim/Humanoid.h"
#include "engine/physics/Physics.h"
