/*
 * Registers the stored int and its notifying setter with reflection.
 */
#include "game/foundation/IntVariable.h"

#include "engine/core/Reflection.h"

SANDBOX_DESCRIBE(IntVariable) { t.Field("_value", &IntVariable::_value).Method("SetValue", &IntVariable::SetValue); }
