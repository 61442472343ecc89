#include "game/Bots/BotAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/Bots/BotHealth.h"

// Stand-in bodies; the voice is written next.
namespace Bots {

SANDBOX_DESCRIBE(BotAudio) {}

void BotAudio::PlayDamageClip() {}
void BotAudio::PlayStepClip(float) {}
void BotAudio::OnCreate() {}
void BotAudio::OnEnable() {}
void BotAudio::OnDisable() {}
void BotAudio::OnUpdate() {}

}  // namespace Bots
