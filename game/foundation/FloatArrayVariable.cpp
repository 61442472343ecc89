/*
 * Registers the list with reflection under the name "Values".
 */
#include "game/foundation/FloatArrayVariable.h"

#include "engine/core/Reflection.h"

SANDBOX_DESCRIBE(FloatArrayVariable) { t.Field("Values", &FloatArrayVariable::values); }
