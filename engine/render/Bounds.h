#pragma once
// Bounds moved to the core so physics and rendering share one type.
#include "engine/core/Bounds.h"
