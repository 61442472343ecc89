#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/physics/detail/PairTable.h"

namespace Testing {
namespace {

using Engine::detail::PairData;
using Engine::detail::PairSlot;
using Engine::detail::PairTable;

// Random inserts and removals (through Erase and through Sweep) against a std::set: removal by
// shifting must never lose a pair whose probe chain wraps round the end of the table.
TEST(PhysicsPairTable, MatchesAReferenceSetThroughGrowthAndRemoval) {
    PairTable table;
    std::set<uint64_t> reference;
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        const uint32_t a = rng() % 900 + 1, b = rng() % 900 + 1;
        if (a == b) continue;
        const uint64_t key = PairTable::Key(a, b);
        ASSERT_EQ(PairTable::Key(b, a), key);
        if (rng() % 3 != 0) {
            if (!table.Find(key)) {
                PairSlot* s = table.Insert(key);
                table.Data(s).serialA = std::min(a, b);
                reference.insert(key);
            }
        } else {
            table.Erase(key);
            reference.erase(key);
        }
        if (round % 1000 == 999) {
            // Drop every pair whose lower serial is even, as a sweep does with stale pairs.
            table.Sweep([&](PairSlot& s, PairData& d) {
                EXPECT_EQ(d.serialA, static_cast<uint32_t>(s.key >> 32));
                if (d.serialA % 2 == 0) {
                    reference.erase(s.key);
                    return false;
                }
                return true;
            });
        }
        ASSERT_EQ(table.Count(), static_cast<int>(reference.size()));
    }
    for (uint64_t key : reference) ASSERT_NE(table.Find(key), nullptr);
}

}  // namespace
}  // namespace Testing
