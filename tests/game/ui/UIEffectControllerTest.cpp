/*
 * Runs coin bursts and floating texts in simulated time and checks when their actions fire and
 * what is left afterwards. A burst takes its coins from a pool, sends them out one after another
 * and calls a first-coin, a per-coin and a complete action, which Calls records with their times.
 * The tests then cancel bursts in several ways, remove the coin template, and follow a text until
 * it is destroyed. The run lengths are chosen from the burst's own timing, so a change to that
 * timing moves the points at which the checks are valid.
 */
#include <gtest/gtest.h>

#include "game/ui/UIRootBuilder.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"
#include "support/TestWorld.h"

using namespace Game;
using TestSupport::TestWorld;

namespace {

// What one burst's actions saw.
struct Calls {
    // Counts how often each action ran. The times below are engine times, with -1 for an action
    // that has not run.
    int first = 0, perCoin = 0, complete = 0;
    double firstAt = -1, completeAt = -1, lastCoinAt = -1;
    UIEffectController* effects = nullptr;
    int perCoinAtFirst = -1;

    // The actions capture this object by pointer, so it must stay alive and in place while the
    // world still runs frames of the burst.
    void Start(UIEffectController& e, Engine::Vector3 from) {
        effects = &e;
        e.SpawnCoins(
            from,
            [this] {
                ++first;
                firstAt = Engine::Time::TimeSinceStart();
                perCoinAtFirst = perCoin;
            },
            [this] {
                ++perCoin;
                lastCoinAt = Engine::Time::TimeSinceStart();
            },
            [this] {
                ++complete;
                completeAt = Engine::Time::TimeSinceStart();
            });
    }
};

int ActiveCoins(const UIEffectController& e) {
    int n = 0;
    // An empty reference counts as an inactive coin, because && binds tighter than the
    // conditional.
    for (auto& coin : e.Coins()) n += coin && coin->ActiveSelf() ? 1 : 0;
    return n;
}

// The member order matters: the interface is built in the world, and effects refers to an object
// of that interface.
struct EffectsScene {
    TestWorld w;
    UIRootObjects ui = BuildUIRoot(w);
    UIEffectController& effects = *ui.Results.Effects.Get();
    Engine::Vector3 from{540, 900, 0};
};

}  // namespace

TEST(UIEffectController, ABurstLandsEveryCoinOnTheCounterThenCompletesOnce) {
    EffectsScene s;
    ASSERT_EQ(UIEffectController::Instance(), &s.effects);
    const Engine::Vector3 target = s.effects.TargetCoinsPosition()->Position();
    Calls calls;
    const double start = Engine::Time::TimeSinceStart();
    calls.Start(s.effects, s.from);
    ASSERT_EQ(s.effects.Coins().size(), 20u);
    EXPECT_EQ(ActiveCoins(s.effects), 1) << "coin 0 at once, the others 0.02 s apart";
    EXPECT_EQ(s.effects.Coins()[0]->GetTransform()->Position(), s.from);

    // Coins spread around the start, then head for the counter.
    s.w.RunSeconds(0.13);
    // At 0.13 s coin 0 is still within its 0.16 s of spread and hover, so this distance comes from
    // the spread alone and must stay within the maximum radius.
    const Engine::Vector3 spread = s.effects.Coins()[0]->GetTransform()->Position();
    EXPECT_GT(Engine::Vector3::Distance(spread, s.from), 0.0f);
    EXPECT_LE(Engine::Vector3::Distance(spread, s.from), s.effects.SpawnMaxRadius() + 0.01f);

    s.w.RunSeconds(2);
    EXPECT_EQ(calls.first, 1);
    EXPECT_EQ(calls.perCoin, 20);
    EXPECT_EQ(calls.complete, 1);
    // Coin 0: 0.16 s of spread and hover, then 0.165 to 0.33 s of travel (plus a frame).
    EXPECT_GE(calls.firstAt - start, 0.16 + 0.165);
    // 0.49 is 0.16 s of spread and hover plus the longest travel of 0.33 s. The extra frame is
    // there because actions run on frame steps.
    EXPECT_LE(calls.firstAt - start, 0.49 + TestWorld::kFrame);
    EXPECT_GE(calls.completeAt - calls.lastCoinAt, s.effects.DoneEventDelay() - 1e-6);
    EXPECT_EQ(ActiveCoins(s.effects), 0);
    EXPECT_FALSE(s.effects.IsBurstRunning());
    EXPECT_EQ(s.effects.LandedCount(), 20);
    // The coin is switched off by now but keeps its last position, so the landing point can still
    // be read.
    EXPECT_LT(Engine::Vector3::Distance(s.effects.Coins()[0]->GetTransform()->Position(), target), 0.01f)
        << "the coins land on the counter";
}

TEST(UIEffectController, ASecondBurstCancelsTheFirstAndReusesItsCoins) {
    EffectsScene s;
    Calls a, b;
    a.Start(s.effects, s.from);
    // After 0.2 s several coins are out, at 0.02 s apart, but none has landed: the earliest
    // landing is at 0.16 + 0.165 = 0.325 s. That is why all three counters of the first burst must
    // stay at zero.
    s.w.RunSeconds(0.2);
    ASSERT_GT(ActiveCoins(s.effects), 1);
    // Counted once the pool exists, so any object made by the second burst would raise the number.
    const size_t objects = s.w.Objects().size();

    b.Start(s.effects, {200, 400, 0});
    EXPECT_EQ(ActiveCoins(s.effects), 1) << "the first burst's coins go off at once";
    s.w.RunSeconds(2);
    EXPECT_EQ(a.first + a.perCoin + a.complete, 0) << "none of the first burst's actions run";
    EXPECT_EQ(b.first, 1);
    EXPECT_EQ(b.perCoin, 20);
    EXPECT_EQ(b.complete, 1);
    EXPECT_EQ(s.effects.Coins().size(), 20u);
    EXPECT_EQ(s.w.Objects().size(), objects) << "the pool is reused: no new object";
}

TEST(UIEffectController, CancellingABurstDropsItsRemainingActions) {
    enum class How { ResetCoins, Disable, ActionStartsAnother };
    for (How how : {How::ResetCoins, How::Disable, How::ActionStartsAnother}) {
        EffectsScene s;
        Calls calls, next;
        if (how == How::ActionStartsAnother) {
            // The first coin's action starts a new burst: the old one's per-coin and complete
            // actions for that coin and after never run.
            s.effects.SpawnCoins(
                s.from, [&] { next.Start(s.effects, s.from); }, [&] { ++calls.perCoin; },
                [&] { ++calls.complete; });
            // Past 0.49 s, the latest landing of coin 0, so its action has already started the
            // second burst.
            s.w.RunSeconds(0.6);
            EXPECT_EQ(calls.complete, 0);
            s.w.RunSeconds(2);
            EXPECT_EQ(next.complete, 1);
            EXPECT_EQ(calls.complete, 0);
            continue;
        }
        calls.Start(s.effects, s.from);
        // Coin 0 has landed by 0.49 s at the latest. The last coin leaves at 19 x 0.02 = 0.38 s
        // and needs at least 0.325 s more, so at 0.6 s the burst is still running and there is
        // something to cancel.
        s.w.RunSeconds(0.6);
        ASSERT_EQ(calls.first, 1);
        if (how == How::ResetCoins)
            s.effects.ResetCoins();
        else
            s.effects.SetEnabled(false);
        EXPECT_EQ(ActiveCoins(s.effects), 0);
        // Some coins have landed already, so the check is that this count stays as it is, not that
        // it is zero.
        const int landed = calls.perCoin;
        s.w.RunSeconds(2);
        EXPECT_EQ(calls.perCoin, landed);
        EXPECT_EQ(calls.complete, 0);
        EXPECT_FALSE(s.effects.IsBurstRunning());
    }
}

TEST(UIEffectController, WithoutACoinTemplateTheBurstStillPaysAndCompletes) {
    TestSupport::LogCapture logs;
    EffectsScene s;
    s.effects.SetCoinTemplate("NoSuchCoin");
    // The pool of the first burst would be made from the missing template.
    Calls calls;
    calls.Start(s.effects, s.from);
    s.w.RunSeconds(2);
    EXPECT_TRUE(s.effects.Coins().empty());
    EXPECT_EQ(calls.first, 1);
    // The per-coin action still runs 20 times although the pool is empty, so whatever hangs on it
    // does not depend on the visuals.
    EXPECT_EQ(calls.perCoin, 20);
    EXPECT_EQ(calls.complete, 1);
    EXPECT_TRUE(logs.Contains("NoSuchCoin"));
}

TEST(UIEffectController, AFloatingTextRisesFadesInAndGoesAfterItsTime) {
    EffectsScene s;
    const Engine::Vector3 at{300, 700, 0};
    // The reference turns false once the object is destroyed, which lets the end of the test ask
    // for it without touching a dead object.
    Engine::Ref<Engine::GameObject> text = s.effects.SpawnText("+25", at);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetTransform()->Parent(), s.effects.GetTransform());
    auto* label = text->GetComponentInChildren<Engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "+25");
    // This run ends shortly before 2.05 s and the next one, 0.1 s longer, ends after it. By now
    // the rise and the fade have finished.
    s.w.RunSeconds(2.0 - TestWorld::kFrame);
    ASSERT_TRUE(text) << "still there just before 2.05 s";
    EXPECT_NEAR(text->GetTransform()->Position().y, at.y + s.effects.HeightOffset(), 1.0f);
    EXPECT_NEAR(label->Color().a, 1.0f, 0.02f);
    s.w.RunSeconds(0.1);
    EXPECT_FALSE(text) << "destroyed 2.05 s after it was made";
}
