/*
 * Registers the stored float and its notifying setter with reflection.
 */
#include "game/foundation/FloatVariable.h"

#include "engine/core/Reflection.h"

SANDBOX_DESCRIBE(FloatVariable) {
    t.Field("_value", &FloatVariable::_value).Method("SetValue", &FloatVariable::SetValue);
}
