// The flying bonus: what it offers, how it hops, when it leaves by itself,
// and that the next one only comes a minute after it has gone.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "../world/WorldFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "progression/BoostMgr.h"
#include "routes/LineProxy.h"
#include "ui/FlyRewardProxy.h"
#include "world/AirportInfo.h"

using engine::Vector3;

namespace {

struct FlyRewardTest : WorldFixture {
    std::unique_ptr<FlyRewardProxy> fly;
    engine::GameObject* go = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        ThreeAreas();
        Start();
        const engine::GameObject* tmpl = engine::Resources::LoadPrefab("ui/Prefab/FlyReward");
        ASSERT_NE(tmpl, nullptr);
        go = engine::Engine::Get().scene().Instantiate(*tmpl);
        fly = std::make_unique<FlyRewardProxy>(go);
        fly->OnOpen();
        engine::Random::InitState(7);
    }
    void TearDown() override {
        fly->OnClose();
        fly.reset();
        FlyRewardProxy::SetOpenWindow(nullptr);
        WorldFixture::TearDown();
    }
    // A route between airports 1 and 2; airports 3 and 4 owned as well, so
    // that the next purchase (airport 5, 6M) leaves a cash bonus, an
    // advert's gift held to its share of it, whole.
    static void Earn(int ownedUpTo = 4) {
        for (int n = 2; n <= ownedUpTo; ++n)
            if (Airport(n).State() != UnlockState::Unlock) Airport(n).Unlock(true);
        AddFirstRoute();
    }
    // Frames of `seconds`, the main screen ticking the pickup each frame.
    void Run(float seconds, bool withBoostTimer = false) {
        const int n = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; ++i) {
            if (withBoostTimer) BoostMgr::Instance().Update();
            engine::Engine::Get().Step(1.0f / 60.0f);
            fly->Update();
        }
    }
    bool Shown() const { return go->activeSelf(); }
    std::string ShownModel() const {
        std::string shown;
        for (const auto* m : fly->rewardModelList)
            if (m->activeSelf()) shown += m->name();
        return shown;
    }
};

TEST_F(FlyRewardTest, TheOfferLeavesOutTheDoublesAlreadyRunning) {
    Earn();
    struct Case {
        bool money, exp;
        std::set<FlyRewardType> allowed;
    };
    const Case cases[] = {
        {false, false, {FlyRewardType::Coin, FlyRewardType::Boost, FlyRewardType::DoubleGain}},
        {true, false, {FlyRewardType::Coin, FlyRewardType::DoubleGain}},
        {false, true, {FlyRewardType::Coin, FlyRewardType::Boost}},
        {true, true, {FlyRewardType::Coin}},
    };
    for (const Case& c : cases) {
        Singletons::ResetAllForTests();
        Start();
        Earn();
        if (c.money) Send::SendMsg(SendType::OpenBoost);
        if (c.exp) Send::SendMsg(SendType::OpenDoubleGain);
        ASSERT_EQ(World().BoostCoin(), c.money);
        ASSERT_EQ(World().BoostExp(), c.exp);
        fly->OnClose();
        fly->OnOpen();
        std::set<FlyRewardType> seen;
        for (int i = 0; i < 60; ++i) {
            Send::SendMsg(SendType::ShowFlyReward);
            seen.insert(fly->curRewardType);
            EXPECT_TRUE(Shown());
            const char* model = fly->curRewardType == FlyRewardType::Coin ? "Bonus_3"
                                : fly->curRewardType == FlyRewardType::Boost ? "Bonus_1"
                                                                             : "Bonus_4";
            EXPECT_EQ(ShownModel(), model);
            // Five minutes of income without the double money that may be running.
            if (fly->curRewardType == FlyRewardType::Coin) {
                EXPECT_DOUBLE_EQ(fly->reward, World().SecondIncome() / (c.money ? 2.0 : 1.0) * 300.0);
            }
        }
        EXPECT_EQ(seen, c.allowed) << c.money << c.exp;
    }
}

TEST_F(FlyRewardTest, AnUntappedPickupLeavesThirtySecondsAfterItCameAndTheNextComesFiveMinutesLater) {
    Earn();
    BoostMgr::Instance().Init();
    posts.clear();
    Run(300.2f, true);  // the first wait; it comes at 300 s
    ASSERT_EQ(Count("ShowFlyReward"), 1u);
    ASSERT_TRUE(Shown());
    Run(29.6f, true);
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(fly->isRecycle);
    Run(0.4f, true);
    EXPECT_TRUE(fly->isRecycle);  // flying off
    Run(2.1f, true);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Count("HideFlyReward"), 1u);
    // Off the screen where it left: the side it was on, at the entry height.
    EXPECT_NEAR(std::abs(fly->HudPosition().x), fly->spawnPos.x, 1e-3f);
    EXPECT_NEAR(fly->HudPosition().y, fly->spawnPos.y, 1e-3f);
    // It went 32 s after it came; the next one comes 300 s after that.
    Run(299.3f, true);
    EXPECT_EQ(Count("ShowFlyReward"), 1u);
    Run(1.0f, true);
    EXPECT_EQ(Count("ShowFlyReward"), 2u);
    EXPECT_TRUE(Shown());
}

TEST_F(FlyRewardTest, APickupDueBeforeAnyIncomeComesFiveMinutesAfterTheFirstIncome) {
    BoostMgr::Instance().Init();
    ASSERT_EQ(World().SecondIncome(), 0.0);
    posts.clear();
    // Due at 300 s while nothing earns: nothing shows, and no more come due.
    Run(500.0f, true);
    EXPECT_EQ(Count("ShowFlyReward"), 1u);
    EXPECT_FALSE(Shown());
    Earn();
    Run(299.5f, true);
    EXPECT_EQ(Count("ShowFlyReward"), 1u);
    EXPECT_FALSE(Shown());
    Run(1.0f, true);
    EXPECT_EQ(Count("ShowFlyReward"), 2u);
    EXPECT_TRUE(Shown());
}

TEST_F(FlyRewardTest, HopsAlternateSidesAndNeverRepeatATarget) {
    Earn();
    Send::SendMsg(SendType::ShowFlyReward);
    Run(2.05f);  // in, then the first hop starts
    Vector3 last = fly->repePos;
    int lastDir = fly->dir;
    EXPECT_EQ(lastDir, -1);
    for (int hop = 0; hop < 3; ++hop) {
        Run(7.0f);
        EXPECT_NE(fly->repePos, last) << hop;
        EXPECT_EQ(fly->dir, -lastDir) << hop;
        last = fly->repePos;
        lastDir = fly->dir;
    }
    // Each hop lands on its target, mirrored to its side.
    Run(4.1f);
    EXPECT_NEAR(fly->HudPosition().x, last.x * static_cast<float>(lastDir), 1e-3f);
    EXPECT_NEAR(fly->HudPosition().y, last.y, 1e-3f);
}

TEST_F(FlyRewardTest, ATapHidesThePickupAndOpensTheWindowWithTheOffer) {
    Earn();
    FlyRewardType openedType = FlyRewardType::Boost;
    double openedReward = -1.0;
    FlyRewardProxy::SetOpenWindow([&](FlyRewardType t, double r) {
        openedType = t;
        openedReward = r;
    });
    do Send::SendMsg(SendType::ShowFlyReward);
    while (fly->curRewardType != FlyRewardType::Coin);
    posts.clear();
    Run(3.0f);
    fly->btnReward->Click();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Count("HideFlyReward"), 1u);
    EXPECT_EQ(openedType, FlyRewardType::Coin);
    EXPECT_DOUBLE_EQ(openedReward, World().SecondIncome() * 300.0);
    // Nothing keeps moving it once it is gone.
    const Vector3 at = fly->HudPosition();
    Run(10.0f);
    EXPECT_EQ(fly->HudPosition(), at);
}

TEST_F(FlyRewardTest, AHopPathRunsFromAboveTheStartToTheEndInEqualSteps) {
    const auto path = FlyRewardProxy::GetMovePath({2, 2, 99}, {-2, -4, 99});
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path[0], (Vector3{2, 2.4f, 99}));
    for (int i = 1; i < 4; ++i) {
        EXPECT_NEAR(path[static_cast<size_t>(i)].x, 2.0f - 0.8f * static_cast<float>(i), 1e-5f);
        const float off = path[static_cast<size_t>(i)].y - 2.4f;
        if (i % 2 == 1) {
            EXPECT_TRUE(off >= 0.05f - 1e-6f && off <= 0.15f + 1e-6f) << i << " " << off;
        } else {
            EXPECT_TRUE(off >= -0.15f - 1e-6f && off <= -0.05f + 1e-6f) << i << " " << off;
        }
    }
    EXPECT_EQ(path[4], (Vector3{-2, -4, 99}));
}

}  // namespace

TEST_F(FlyRewardTest, ACashBonusIsHeldToItsShareOfTheNextPurchase) {
    // Only airport 2 bought: the next purchase is airport 3 at 20,000, and
    // five minutes of income (about 12,500) would pay most of it.
    Earn(2);
    ASSERT_GT(World().UnboostedSecondIncome() * 300.0, 10'000.0);
    do Send::SendMsg(SendType::ShowFlyReward);
    while (fly->curRewardType != FlyRewardType::Coin);
    EXPECT_DOUBLE_EQ(fly->reward, 3'000.0);  // 15 % of 20,000
}
