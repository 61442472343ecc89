/*
 * Plays the feedback whenever the health raises OnReset, while enabled; resetting a body that
 * never died triggers it too.
 */
#include "game/player/PlayOnResurrect.h"

SANDBOX_DESCRIBE(PlayOnResurrect) {
    t.Field("_health", &PlayOnResurrect::_health).Field("_player", &PlayOnResurrect::_player);
}

void PlayOnResurrect::OnEnable() {
    if (_health) _health->OnReset.Add(this, &PlayOnResurrect::Play);
}
void PlayOnResurrect::OnDisable() {
    if (_health) _health->OnReset.Remove(this, &PlayOnResurrect::Play);
}
void PlayOnResurrect::Play() {
    if (_player) _player->Play();
}
