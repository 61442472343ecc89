/*
 * Registers AddToValue and ValueApply with reflection; the running sum is not registered.
 */
#include "game/foundation/FloatAccumulatedVar.h"

#include "engine/core/Reflection.h"

SANDBOX_DESCRIBE(FloatAccumulatedVar) {
    t.Method("AddToValue", &FloatAccumulatedVar::AddToValue).Method("ValueApply", &FloatAccumulatedVar::ValueApply);
}
