#include "game/foundation/FloatVariable.h"

#include "engine/core/Reflection.h"

SANDBOX_REGISTER(FloatVariable) {
    t.Field("_value", &FloatVariable::_value).Method("SetValue", &FloatVariable::SetValue);
}
