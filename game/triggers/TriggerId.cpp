/*
 * Exposes the private _id to level data under the key Id.
 */
#include "game/triggers/TriggerId.h"

namespace Triggers {

SANDBOX_DESCRIBE(TriggerId) { t.Field("Id", &TriggerId::_id); }

}  // namespace Triggers
