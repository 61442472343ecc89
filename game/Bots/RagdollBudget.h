#pragma once
// What the bots' ragdolls cost a World, and the cap on the dead ones. Every bot's ragdoll is
// listed here while it is enabled, so the debug overlay can tell how many lie down, how many
// of those the physics still moves and how many sleep. Dead bots whose bodies still lie in the
// level (corpses) are kept in the order they died: past the cap the oldest fade out and go, so a
// battle never leaves more bodies than the device can simulate when an explosion wakes them all.
//
// The cap is per device class: a phone's core is a few times slower than a desktop's and also
// draws the frame, so it keeps fewer. One per World.
#include <vector>

#include "engine/core/Core.h"

namespace Bots {

class BotBehaviour;
class BotRagdoll;

struct RagdollBudgetCounts {
    int down = 0;     // physical ragdolls: knocked-down bots and corpses
    int awake = 0;    // of those, the ones the physics still moves
    int asleep = 0;   // of those, put to sleep at rest
    int corpses = 0;  // dead bots lying in the level, fading ones included
    int fading = 0;   // of those, on their way out (faded by the cap or at their usual removal)
    int cap = 0;
};

class RagdollBudget {
public:
    // A body asleep costs next to nothing; awake, a bot's ragdoll costs about 0.1 ms of a
    // desktop core per frame (60 falling at once: 5 to 9 ms). Corpses wake together, under one
    // grenade: 32 of them then take some 4 ms of the desktop's 16.7 ms frame, beside the crowd.
    // A phone's core is three to four times slower and also draws the frame: 12 of them take
    // about as much of it there.
    static constexpr int DesktopCorpseCap = 32;
    static constexpr int PhoneCorpseCap = 12;
    static constexpr int MaxCorpseCap = 200;
    static int DefaultCorpseCap(bool phone) { return phone ? PhoneCorpseCap : DesktopCorpseCap; }

    static RagdollBudget& Of(Engine::World& world);

    // The device's default until a cap is set; the device is the app's touch setting (a touch
    // build or --touch).
    int CorpseCap() const;
    // 1..MaxCorpseCap (others are clamped with a warning); lowering it fades the excess at once.
    void SetCorpseCap(int cap);

    RagdollBudgetCounts Count() const;
    // The corpses in the order they died (entries of bots already gone turn null).
    const std::vector<Engine::Ref<BotBehaviour>>& Corpses() const { return _corpses; }

    // Called by the bots themselves.
    void AddRagdoll(BotRagdoll& ragdoll);
    void RemoveRagdoll(BotRagdoll& ragdoll);
    void AddCorpse(BotBehaviour& bot);
    void RemoveCorpse(const BotBehaviour& bot);

private:
    void Enforce();

    Engine::World* _world = nullptr;
    int _cap = 0;  // 0: the device's default
    std::vector<Engine::Ref<BotRagdoll>> _ragdolls;
    std::vector<Engine::Ref<BotBehaviour>> _corpses;
};

}  // namespace Bots
