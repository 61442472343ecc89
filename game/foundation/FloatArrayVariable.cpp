#include "game/foundation/FloatArrayVariable.h"

#include "engine/core/Reflection.h"

SANDBOX_REGISTER(FloatArrayVariable) { t.Field("Values", &FloatArrayVariable::values); }
