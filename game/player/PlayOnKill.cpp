/*
 * Listens to the health's death event while enabled and plays the feedback each time the event is
 * raised.
 */
#include "game/player/PlayOnKill.h"

SANDBOX_DESCRIBE(PlayOnKill) { t.Field("_health", &PlayOnKill::_health).Field("_player", &PlayOnKill::_player); }

void PlayOnKill::OnEnable() {
    if (_health) _health->OnDeath.Add(this, &PlayOnKill::Play);
}
void PlayOnKill::OnDisable() {
    if (_health) _health->OnDeath.Remove(this, &PlayOnKill::Play);
}
void PlayOnKill::Play() {
    if (_player) _player->Play();
}
