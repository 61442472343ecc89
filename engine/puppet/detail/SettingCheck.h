#pragma once
#include "engine/core/SettingCheck.h"

namespace Engine::detail {
using Engine::CheckSetting;
}
