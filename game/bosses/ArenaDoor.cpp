/*
 * Open and Close set the flag at once and then slide or jump the door to a place reckoned from the
 * local position it had in OnCreate, so it must be created standing closed.
 */
#include "game/bosses/ArenaDoor.h"

#include <string>

#include "engine/core/SettingCheck.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

SANDBOX_DESCRIBE(ArenaDoor) {
    t.Field("_openOffset", &ArenaDoor::_openOffset)
        .Field("_seconds", &ArenaDoor::_seconds)
        .Method("Open", &ArenaDoor::Open)
        .Method("Close", &ArenaDoor::Close);
}

void ArenaDoor::OnCreate() {
    const std::string where = SettingWhere(*this) + ": component ArenaDoor";
    CheckSetting(where, "_seconds", _seconds, 1.5f);
    if (!std::isfinite(_openOffset.x) || !std::isfinite(_openOffset.y) || !std::isfinite(_openOffset.z)) {
        Log::Warning("{}: field _openOffset is not a finite vector; the door does not move", where);
        _openOffset = glm::vec3(0.0f);
    }
    _closedPosition = GetTransform()->LocalPosition();
}

void ArenaDoor::Open() {
    _open = true;
    MoveTo(_closedPosition + _openOffset);
}

void ArenaDoor::Close() {
    _open = false;
    MoveTo(_closedPosition);
}

void ArenaDoor::MoveTo(const glm::vec3& localPosition) {
    // Ends a slide still under way: a Close in the middle of an Open starts from where the door is
    // now and takes the full _seconds.
    _move.Kill();
    Tweens* tweens = GetWorld().Get<Tweens>();
    // Without a tween service, or with zero seconds, the door jumps.
    if (!tweens || _seconds <= 0.0f) {
        GetTransform()->SetLocalPosition(localPosition);
        return;
    }
    _move = tweens->MoveLocal(GetTransform(), localPosition, _seconds);
}
