/*
 * Checks the shared value types: setting a value tells its listeners, an accumulated value reports
 * its sum and starts over, and the types can be filled from JSON through the type registry. The
 * listeners are lambdas that append to local vectors, so a test compares the whole sequence of
 * notifications and not just the last value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Reflection.h"
#include "game/foundation/FloatAccumulatedVar.h"
#include "game/foundation/FloatArrayVariable.h"
#include "game/foundation/FloatVariable.h"
#include "game/foundation/IntVariable.h"

TEST(SharedValues, EveryAssignmentNotifiesEveryListenerOnce) {
    FloatVariable speed;
    std::vector<float> a, b;
    speed.OnValueChanged.Add([&](float v) { a.push_back(v); });
    const auto second = speed.OnValueChanged.Add([&](float v) { b.push_back(v); });
    speed.SetValue(1.5f);
    speed.SetValue(1.5f);  // unchanged, still told
    // Add returns the handle that Remove needs. Only b stops here, so a ends with three entries
    // and b with two.
    speed.OnValueChanged.Remove(second);
    speed.SetValue(2.0f);
    EXPECT_EQ(a, (std::vector<float>{1.5f, 1.5f, 2.0f}));
    EXPECT_EQ(b, (std::vector<float>{1.5f, 1.5f}));

    IntVariable count;
    count.SetValue(3);  // nobody listening
    std::vector<int> seen;
    count.OnValueChanged.Add([&](int v) { seen.push_back(v); });
    count.SetValue(3);
    EXPECT_EQ(count.Value(), 3);
    EXPECT_EQ(seen, std::vector<int>{3});
}

TEST(SharedValues, ValueApplyTellsTheSumThenStartsFromZero) {
    FloatAccumulatedVar damage;
    std::vector<float> applied;
    damage.OnValueApply.Add([&](float v) { applied.push_back(v); });
    // Applying with nothing added still notifies, with 0. The next apply tells 1.5 + 2.0 = 3.5,
    // and the one after it tells 0 again because the sum was cleared.
    damage.ValueApply();
    damage.AddToValue(1.5f);
    damage.AddToValue(2.0f);
    damage.ValueApply();
    damage.ValueApply();
    EXPECT_EQ(applied, (std::vector<float>{0.0f, 3.5f, 0.0f}));
    EXPECT_EQ(damage.Value(), 0.0f);
}

TEST(SharedValues, AssetsReadTheirStartingValues) {
    using namespace Engine;
    for (const char* type : {"FloatVariable", "IntVariable", "FloatAccumulatedVar", "FloatArrayVariable"})
        EXPECT_NE(TypeRegistry::Find(type), nullptr) << type;
    FloatVariable speed;
    FloatArrayVariable steps;
    LoadContext ctx("asset test");
    ReadFields(*TypeRegistry::Find("FloatVariable"), &speed, Json{{"_value", 1.25}}, ctx);
    ReadFields(*TypeRegistry::Find("FloatArrayVariable"), &steps, Json{{"Values", {0.5, 1, 2}}}, ctx);
    EXPECT_EQ(speed.Value(), 1.25f);
    EXPECT_EQ(steps.values, (std::vector<float>{0.5f, 1.0f, 2.0f}));
    IntVariable count;
    // Text where a number belongs must throw.
    EXPECT_THROW(ReadFields(*TypeRegistry::Find("IntVariable"), &count, Json{{"_value", "ten"}}, ctx), LoadError);
}
