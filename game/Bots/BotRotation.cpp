#include "game/Bots/BotRotation.h"

namespace Bots {

SANDBOX_DESCRIBE(BotRotation) {}

void BotRotation::Rotate(const glm::vec3& direction) {
    // Standing on the point looked at gives no direction; keep the facing rather than snap.
    if (glm::dot(direction, direction) < Engine::Math::Epsilon) return;
    Engine::Transform* t = GetTransform();
    const glm::quat want = Engine::Math::LookRotation(direction, Engine::Math::Up);
    t->SetRotation(Engine::Math::Slerp(t->Rotation(), want, GetClock().DeltaTime() * TurnRate));
}

}  // namespace Bots
