/*
 * Registers the behaviour with reflection, exposing no fields, methods or order.
 */
#include "game/camera/CameraRenderDistancesSetup.h"

SANDBOX_DESCRIBE(CameraRenderDistancesSetup) {}
