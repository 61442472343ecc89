#include "game/foundation/FloatAccumulatedVar.h"

#include "engine/core/Reflection.h"

SANDBOX_REGISTER(FloatAccumulatedVar) {
    t.Method("AddToValue", &FloatAccumulatedVar::AddToValue).Method("ValueApply", &FloatAccumulatedVar::ValueApply);
}
