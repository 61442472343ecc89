#pragma once
// On its first frame installs either the engine's default frame loop or one in which the
// particle systems begin their update after the after-update callbacks (so particles start
// from where the late updates and the puppet left their emitters, not a frame behind).
#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {
class PlayerLoopSystem;
}

class ChangePlayerLoop : public Engine::Behaviour {
    SANDBOX_REFLECT(ChangePlayerLoop);

public:
    static constexpr const char* ParticleBeginStep = "ParticleBeginUpdate";

    void OnStart() override;
    // The current loop with the particle begin-update step moved; false when the loop does
    // not have it where expected (the loop is then returned unchanged).
    static bool MoveParticleBegin(Engine::PlayerLoopSystem& loop);

    bool defaultLoop = true;
};
