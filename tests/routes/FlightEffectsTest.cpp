// The crash marker and the gain label, and a route drawn again while its
// plane is in the air.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "core/ObjectPool.h"
#include "core/ToolMgr.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "routes/LineProxy.h"
#include "routes/PlaneProxy.h"
#include "routes/RouteComponents.h"
#include "core/AutoRecycle.h"
#include "view/EventMgr.h"
#include "view/FlightEffects.h"
#include "view/FxGainProxy.h"
#include "view/SkullProxy.h"

using engine::Vector3;

namespace {

struct FlightEffectsTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        RegisterRouteComponents();
        AddArea(1, 1, 5, 1);
        AddCity(1, 10);
        ObjectPool::Instance().Init();
        Start();
    }
    static FxGainProxy* Label() { return FlightEffects::GainLabel(); }
    static engine::GameObject* Line(const std::vector<Vector3>& points) {
        engine::GameObject* line = ObjectPool::Instance().Get("Line");
        for (const Vector3& p : points) ObjectPool::Instance().Get("Dot", &line->transform())->transform().SetPosition(p);
        return line;
    }
};

}  // namespace

TEST_F(FlightEffectsTest, TheGainLabelShowsTheSignedAmountInItsColour) {
    ToolMgr& tool = ToolMgr::Instance();
    struct Case {
        double gain;
        bool boost;
        std::string text;
        const char* color;
    };
    const Case cases[] = {
        {-1500.0, false, "-" + tool.ACNum(1500.0), FxGainProxy::LOSE_COLOR.data()},
        {0.0, false, "-0", FxGainProxy::LOSE_COLOR.data()},
        {800.0, false, "+800", FxGainProxy::GAIN_COLOR.data()},
        {800.0, true, "+800  X2", FxGainProxy::GAIN_COLOR.data()},
    };
    for (const Case& c : cases) {
        if (c.boost && !World().BoostCoin()) Send::SendMsg(SendType::OpenBoost);
        FxGainProxy* label = Label();
        label->SetData(c.gain);
        EXPECT_EQ(label->txtGain->text, c.text) << c.gain;
        EXPECT_EQ(label->txtGain->color, tool.HexToColor(c.color)) << c.gain;
    }
}

TEST_F(FlightEffectsTest, TheGainLabelGoesBackToThePoolWhenItsAnimationEnds) {
    FxGainProxy* label = Label();
    label->SetData(5.0);
    EXPECT_EQ(ObjectPool::Instance().PooledCount("FX_Gain(Clone)"), 0u);
    Frames(60 * 2);  // the float-up clip lasts 1.3 s
    EXPECT_EQ(ObjectPool::Instance().PooledCount("FX_Gain(Clone)"), 1u);
    EXPECT_FALSE(label->gameObject()->activeSelf());
}

TEST_F(FlightEffectsTest, ASkullIsBackInThePoolAboutTenSecondsAfterItsStart) {
    engine::GameObject* skull = FlightEffects::Skull();
    SkullProxy* marker = skull->GetComponent<SkullProxy>();
    ASSERT_NE(marker, nullptr);
    marker->StartCount();
    EXPECT_EQ(skull->transform().localScale().x, 0.0f);
    Frames(12);
    EXPECT_FLOAT_EQ(skull->transform().localScale().x, 1.0f);
    Frames(594);  // 10.1 s in all
    EXPECT_EQ(ObjectPool::Instance().PooledCount("skull(Clone)"), 0u);
    Frames(12);  // 10.3 s
    EXPECT_EQ(ObjectPool::Instance().PooledCount("skull(Clone)"), 1u);
    EXPECT_FALSE(skull->activeSelf());
}

// The area's five airports hold ten routes. A route's planes crash at least
// 2 s apart (a new plane turns collidable 5 units out at 2.5 units a second)
// and end their flights at least 1 s apart (the landing), so in ten routes at
// most 10 x 6 / 2 = 30 crashes fall within a skull's 10.4 s, 10 x 1 / 2 = 5
// within an explosion's 1.5 s, and 10 x 2 flights end within a label's 1.3 s.
TEST_F(FlightEffectsTest, ThePoolsAreWarmedForEveryCrashAndLandingTheMapsRoutesCanHaveAtOnce) {
    ASSERT_EQ(FlightEffects::MostRoutes(), 10);
    FlightEffects::WarmPools(FlightEffects::MostRoutes());
    const ObjectPool& pool = ObjectPool::Instance();
    struct Kind {
        const char* name;
        size_t most;
        bool (*prepared)(const engine::GameObject&);
    };
    const Kind kinds[] = {
        {"skull(Clone)", 30, [](const engine::GameObject& go) { return go.GetComponent<SkullProxy>() != nullptr; }},
        {"NukeExplosionFire(Clone)", 5,
         [](const engine::GameObject& go) { return go.GetComponent<AutoRecycle>() != nullptr; }},
        {"FX_Gain(Clone)", 20,
         [](const engine::GameObject& go) {
             return go.GetComponent<EventMgr>() != nullptr && go.GetComponent<FxGainProxy>() != nullptr;
         }},
    };
    for (const Kind& k : kinds) {
        EXPECT_EQ(pool.PooledCount(k.name), k.most) << k.name;
        EXPECT_EQ(pool.KeptAtLeast(k.name), std::max(k.most, ObjectPool::kKeepIdle)) << k.name;
    }
    // Each comes out as the game uses it, with what the game puts on it.
    const engine::GameObject* taken[] = {FlightEffects::Skull(), FlightEffects::Blast(),
                                         FlightEffects::GainLabel()->gameObject()};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(taken[i], nullptr) << kinds[i].name;
        EXPECT_TRUE(kinds[i].prepared(*taken[i])) << kinds[i].name;
        EXPECT_EQ(pool.PooledCount(kinds[i].name), kinds[i].most - 1) << kinds[i].name;
    }
    // The label woke once while warming: its recycle hook is there once.
    EXPECT_EQ(taken[2]->GetComponent<EventMgr>()->recycleFx.size(), 1u);
}

// Spread over steps, the warm makes at most its budget a step and ends with
// the same pools as the warm at once (30 skulls, 5 explosions, 20 labels):
// the first step reads the lives (one of each), then 29 skulls take 8 steps
// of 4, the explosions one, the labels 5.
TEST_F(FlightEffectsTest, WarmingAFewAtATimeFillsThePoolsAsWarmingAtOnceDoes) {
    const ObjectPool& pool = ObjectPool::Instance();
    const char* names[] = {"skull(Clone)", "NukeExplosionFire(Clone)", "FX_Gain(Clone)"};
    const auto waiting = [&] {
        size_t n = 0;
        for (const char* name : names) n += pool.PooledCount(name);
        return n;
    };
    FlightEffects::PoolWarmer warmer(FlightEffects::MostRoutes());
    EXPECT_FALSE(warmer.Done());
    EXPECT_FALSE(warmer.Step(4));
    for (const char* name : names) EXPECT_EQ(pool.PooledCount(name), 1u) << name;
    int steps = 1;
    for (bool done = false; !done;) {
        const size_t before = waiting();
        done = warmer.Step(4);
        ++steps;
        ASSERT_LE(waiting(), before + 4) << "step " << steps;
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(steps, 15);
    const size_t most[] = {30, 5, 20};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pool.PooledCount(names[i]), most[i]) << names[i];
        EXPECT_EQ(pool.KeptAtLeast(names[i]), std::max(most[i], ObjectPool::kKeepIdle)) << names[i];
    }
    // Done, it makes nothing more; a warmer made without routes has nothing to do.
    EXPECT_TRUE(warmer.Step(4));
    EXPECT_TRUE(FlightEffects::PoolWarmer().Done());
    EXPECT_EQ(waiting(), 55u);
}

TEST_F(FlightEffectsTest, DrawingTheConnectionBackwardsKeepsTheAirportsAndSwapsTheTrackAfterTheLanding) {
    const std::vector<Vector3> first{{0, -1, 0}, {6, -1, 0}, {12, -1, 0}};
    auto owned = std::make_unique<LineProxy>(first, &Airport(1), &Airport(2), &Line(first)->transform());
    LineProxy* route = owned.get();
    engine::Transform* oldLine = route->line();
    Send::Post(SendType::AddLine, 1, owned.release());
    Frames(31);
    ASSERT_EQ(route->linePlaneDic().at(oldLine).size(), 1u);

    // Drawn again from airport 2 to airport 1, on another path.
    const std::vector<Vector3> drawn{{12, -1, 0}, {6, -1, 6}, {0, -1, 0}};
    engine::GameObject* newLine = Line(drawn);
    route->SetLineChange(drawn, &newLine->transform(), false);
    EXPECT_EQ(route->startIndex, 1);
    EXPECT_EQ(route->finishIndex, 2);
    std::vector<Vector3> reversed(drawn.rbegin(), drawn.rend());
    EXPECT_EQ(route->points, reversed);
    EXPECT_EQ(route->dotPosList, reversed);
    EXPECT_EQ(route->line(), &newLine->transform());
    EXPECT_TRUE(route->lineWillDestroyDic().at(oldLine));
    EXPECT_EQ(oldLine->childCount(), 3);

    // The plane in the air finishes its old path; then the old dots go and
    // the next plane flies the new path back.
    Frames(60 * 4);
    EXPECT_EQ(oldLine->childCount(), 0);
    EXPECT_EQ(newLine->transform().childCount(), 3);
    ASSERT_EQ(route->linePlaneDic().at(&newLine->transform()).size(), 1u);
    const PlaneProxy* back = route->linePlaneDic().at(&newLine->transform())[0];
    EXPECT_FALSE(back->isS2F());
    EXPECT_EQ(back->offsetLine, &newLine->transform());
}
