/*
 * Describes the clip and blend transition structs to the reflection system, pairing each member
 * with the key that content uses for it. The strings are therefore part of the content format: a
 * member can be renamed freely, but a changed string no longer matches existing content.
 */
#include "engine/anim/ClipTransition.h"

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(ClipTransition) {
    t.Field("clip", &ClipTransition::clip)
        .Field("fadeDuration", &ClipTransition::fadeDuration)
        .Field("fadeMode", &ClipTransition::fadeMode)
        .Field("speed", &ClipTransition::speed)
        .Field("startTime", &ClipTransition::startTime);
}

SANDBOX_DESCRIBE(Blend1DChild) {
    t.Field("clip", &Blend1DChild::clip)
        .Field("threshold", &Blend1DChild::threshold)
        .Field("synchronize", &Blend1DChild::synchronize)
        .Field("speed", &Blend1DChild::speed);
}

// The elements of children are Blend1DChild values, which have their own description above.
SANDBOX_DESCRIBE(Blend1DTransition) {
    t.Field("children", &Blend1DTransition::children)
        .Field("fadeDuration", &Blend1DTransition::fadeDuration)
        .Field("fadeMode", &Blend1DTransition::fadeMode)
        .Field("speed", &Blend1DTransition::speed)
        .Field("parameter", &Blend1DTransition::parameter);
}

SANDBOX_DESCRIBE(Blend2DChild) {
    t.Field("clip", &Blend2DChild::clip)
        .Field("position", &Blend2DChild::position)
        .Field("synchronize", &Blend2DChild::synchronize)
        .Field("speed", &Blend2DChild::speed);
}

// As in the 1D blend, but with a choice of mode, and with parameter a 2D point like the position
// of each child.
SANDBOX_DESCRIBE(Blend2DTransition) {
    t.Field("children", &Blend2DTransition::children)
        .Field("mode", &Blend2DTransition::mode)
        .Field("fadeDuration", &Blend2DTransition::fadeDuration)
        .Field("fadeMode", &Blend2DTransition::fadeMode)
        .Field("speed", &Blend2DTransition::speed)
        .Field("parameter", &Blend2DTransition::parameter);
}

}  // namespace Engine
