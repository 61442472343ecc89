#include "game/Bots/RagdollBudget.h"

#include <algorithm>

#include "game/Bots/BotBehaviour.h"
#include "game/Bots/BotRagdoll.h"
#include "game/ui/TouchHud.h"

namespace Bots {

RagdollBudget& RagdollBudget::Of(Engine::World& world) {
    RagdollBudget& budget = world.Local<RagdollBudget>();
    budget._world = &world;
    return budget;
}

int RagdollBudget::CorpseCap() const {
    if (_cap > 0) return _cap;
    return DefaultCorpseCap(_world && TouchSettings::Of(*_world).touchFirst);
}

void RagdollBudget::SetCorpseCap(int cap) {
    const int clamped = std::clamp(cap, 1, MaxCorpseCap);
    if (clamped != cap)
        Engine::Log::Warning("ragdoll budget: a corpse cap of {} is out of range 1..{}; using {}", cap, MaxCorpseCap,
                             clamped);
    _cap = clamped;
    Enforce();
}

RagdollBudgetCounts RagdollBudget::Count() const {
    RagdollBudgetCounts counts;
    counts.cap = CorpseCap();
    for (const auto& ref : _ragdolls) {
        const BotRagdoll* ragdoll = ref.Get();
        if (!ragdoll || !ragdoll->IsRagdollActive()) continue;
        ++counts.down;
        if (ragdoll->IsAsleep()) ++counts.asleep;
        else ++counts.awake;
    }
    for (const auto& ref : _corpses)
        if (const BotBehaviour* bot = ref.Get()) {
            ++counts.corpses;
            if (bot->IsLeaving()) ++counts.fading;
        }
    return counts;
}

void RagdollBudget::AddRagdoll(BotRagdoll& ragdoll) {
    for (const auto& ref : _ragdolls)
        if (ref.Get() == &ragdoll) return;
    // A slot of a ragdoll already gone is reused, so a level that keeps spawning never grows the list.
    for (auto& ref : _ragdolls)
        if (!ref) {
            ref = &ragdoll;
            return;
        }
    _ragdolls.emplace_back(&ragdoll);
}

void RagdollBudget::RemoveRagdoll(BotRagdoll& ragdoll) {
    for (auto& ref : _ragdolls)
        if (ref.Get() == &ragdoll) ref = nullptr;
}

void RagdollBudget::AddCorpse(BotBehaviour& bot) {
    std::erase_if(_corpses, [&bot](const Engine::Ref<BotBehaviour>& ref) { return !ref || ref.Get() == &bot; });
    _corpses.emplace_back(&bot);
    Enforce();
}

void RagdollBudget::RemoveCorpse(const BotBehaviour& bot) {
    std::erase_if(_corpses, [&bot](const Engine::Ref<BotBehaviour>& ref) { return !ref || ref.Get() == &bot; });
}

// Bodies already on their way out do not count: they go whatever the cap says. The oldest
// lying ones fade first; the newest death is the one the player just saw.
void RagdollBudget::Enforce() {
    int lying = 0;
    for (const auto& ref : _corpses)
        if (const BotBehaviour* bot = ref.Get(); bot && !bot->IsLeaving()) ++lying;
    const int cap = CorpseCap();
    for (auto& ref : _corpses) {
        if (lying <= cap) break;
        BotBehaviour* bot = ref.Get();
        if (!bot || bot->IsLeaving()) continue;
        bot->FadeOut();
        --lying;
    }
}

}  // namespace Bots
