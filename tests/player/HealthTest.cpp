#include "game/player/Health.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {
class HealthTest : public Testing::TestWorld {
protected:
    Health* Make(int hp) {
        GameObject* go = GetWorld().CreateObject("Body");
        go->SetActive(false);
        auto* h = go->AddComponent<Health>();
        // Starting HP is content data; set it the way a template does.
        const Json fields = {{"HP", hp}};
        LoadContext ctx("test");
        ReadFields(*h->GetType(), h, fields, ctx);
        go->SetActive(true);
        h->OnDamaged.Add([this] { ++_damaged; });
        h->OnDeath.Add([this, h] {
            ++_deaths;
            _deadDuringHandler = h->IsDead();
        });
        h->OnReset.Add([this] { ++_resets; });
        return h;
    }
    int _damaged = 0, _deaths = 0, _resets = 0;
    bool _deadDuringHandler = true;
};
}  // namespace

TEST_F(HealthTest, DamageDeathOnceAndReset) {
    Health* h = Make(30);
    EXPECT_EQ(h->TotalHP(), 30) << "TotalHP is the HP at creation";
    h->ApplyDamage(10);
    EXPECT_EQ(_damaged, 1);
    h->ApplyDamage(20);  // exactly 0 kills
    EXPECT_EQ(_deaths, 1);
    EXPECT_FALSE(_deadDuringHandler) << "OnDeath listeners see the body not yet marked dead";
    EXPECT_TRUE(h->IsDead());
    h->ApplyDamage(5);  // damage while dead lowers HP, fires nothing
    EXPECT_EQ(h->HP(), -5);
    EXPECT_EQ(_deaths, 1);
    EXPECT_EQ(_damaged, 1);
    h->Kill();  // saturates instead of wrapping round to a large positive HP
    EXPECT_EQ(h->HP(), INT_MIN);
    h->ResetHP();
    EXPECT_EQ(h->HP(), 30);
    EXPECT_FALSE(h->IsDead());
    EXPECT_EQ(_resets, 1);
    h->ApplyDamage(40);
    EXPECT_EQ(_deaths, 2) << "a reset body can die again";
}

TEST_F(HealthTest, InvulnerabilityWindows) {
    Health* h = Make(100);
    h->SetInvul(1.0f);
    h->Kill();  // ignored like any damage while invulnerable
    EXPECT_EQ(h->HP(), 100);
    EXPECT_EQ(_deaths, 0);
    RunFor(0.5f);
    h->SetInvul(2.0f);  // overlapping windows: the first to end clears the mark
    RunFor(0.6f);
    EXPECT_FALSE(h->IsInvul());
    h->ApplyDamage(1);
    EXPECT_EQ(h->HP(), 99);
}

TEST_F(HealthTest, SourceIsAnnounced) {
    Health* h = Make(10);
    DamageSource seen = DamageSource::None;
    h->OnDamagedSource.Add([&](DamageSource s) { seen = s; });
    h->SetDamageSource(DamageSource::Boss);
    EXPECT_EQ(seen, DamageSource::Boss);
}
