/*
 * Relies on the World's local storage to hold the one settings object.
 */
#include "game/input/LookSettings.h"

#include "engine/core/World.h"

LookSettings& LookSettings::Of(Engine::World& world) { return world.Local<LookSettings>(); }
