#pragma once
// Boundary check fixture: an engine module never includes the game.
#include "engine/core/Log.h"
#include "game/ui/UiAdPresenter.h"
