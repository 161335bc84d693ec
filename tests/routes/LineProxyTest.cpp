// A route's identity, its saved record and the income it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "core/LocalSave.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "routes/LineProxy.h"

using engine::Vector3;

namespace {

// Builds LineProxy routes straight from path points and two AirportInfo objects, without drawing
// them or creating airport views. The tests then read back what a route derives from that input:
// its indexes, dots, length, round trip time, income and saved record. Income depends on both
// airports' gains and on the path, so the tests change the path, clear an airport or leave the
// airports out and look at GetIncome again.
struct LineProxyTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        AddCity(1, 10);
    }
};

}  // namespace

TEST_F(LineProxyTest, ANewRouteTakesItsIdentityFromItsAirportsAndItsDotsFromTheLine) {
    AirportInfo a(3, 12, 2), b(3, 14, 4);
    engine::GameObject* line = engine::Engine::Get().scene().CreateGameObject("Line");
    line->transform().SetPosition({1, 0, 0});
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* dot = line->CreateChild("Dot");
        dot->transform().SetLocalPosition({static_cast<float>(i), 0, 2});
        dot->transform().SetLocalEulerAngles({0, 90.0f * static_cast<float>(i), 0});
    }
    LineProxy route({{0, 0, 0}, {3, 0, 4}}, &a, &b, &line->transform());
    EXPECT_EQ(route.areaIndex, 3);
    EXPECT_EQ(route.startIndex, 12);
    EXPECT_EQ(route.finishIndex, 14);
    EXPECT_TRUE(route.isForward);
    EXPECT_FALSE(route.stopFly());
    EXPECT_EQ(route.startAirport(), &a);
    EXPECT_EQ(route.finishAirport(), &b);
    ASSERT_EQ(route.dotPosList.size(), 3u);
    ASSERT_EQ(route.dotEulerList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Dots are recorded in world space. The line stands at x = 1 and its dots at local x = 0,
        // 1 and 2, so 1, 2 and 3 are expected.
        EXPECT_NEAR(route.dotPosList[i].x, 1.0f + static_cast<float>(i), 1e-5f);
        EXPECT_NEAR(route.dotPosList[i].z, 2.0f, 1e-5f);
    }
    EXPECT_NEAR(route.dotEulerList[1].y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(route.GetLength(), 5.0f);
}

// Without a world view the ends of the path stand for the airports. Each way
// a plane flies at 2.5 units a second until it is 6 units from its
// destination, lands in 1 s, and the next plane leaves at once.
TEST_F(LineProxyTest, IncomeIsBothGainsPerRoundTripOfFlightsAndLandings) {
    AirportInfo first(1, 1, 1), second(1, 2, 2);  // gains 80 and 800
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        double roundTrip;
    };
    // A straight path of 28.5 gives (28.5 - 6) / 2.5 + 1 = 10 s each way, 20 s in all. The second
    // path has the same length in legs of 10, 10 and 8.5, and the third puts it on a slope. A path
    // of 5 begins inside the landing distance, so only the two landings of 1 s remain.
    const Case cases[] = {
        {"28.5 units: 22.5 flown each way", {{0, 0, 0}, {0, 0, 28.5f}}, 20.0},
        {"28.5 units in three legs", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {18.5f, 0, 10}}, 20.0},
        {"28.5 units diagonally", {{0, 0, 0}, {0, 28.5f * 0.6f, 28.5f * 0.8f}}, 20.0},
        // Out past the finish and back to it: the first way lands as soon as
        // it passes within 6 of the finish, 4 units out.
        {"past the airport and back", {{0, 0, 0}, {0, 0, 30}, {0, 0, 10}}, (4 / 2.5 + 1) + (44 / 2.5 + 1)},
        {"shorter than the landing distance", {{0, 0, 0}, {0, 0, 5}}, 2.0},
    };
    for (const Case& c : cases) {
        LineProxy route(c.points, &first, &second, nullptr);
        EXPECT_NEAR(route.RoundTripTime(), c.roundTrip, 1e-5) << c.what;
        EXPECT_NEAR(route.GetIncome(), 880.0 / c.roundTrip, 880.0 / c.roundTrip * 1e-6) << c.what;
    }
    // With one point or none there is nothing to fly, and income must be exactly zero, not a
    // division by a zero round trip.
    for (const std::vector<Vector3>& unflown : {std::vector<Vector3>{{5, 0, 5}}, std::vector<Vector3>{}}) {
        LineProxy route(unflown, &first, &second, nullptr);
        EXPECT_DOUBLE_EQ(route.GetIncome(), 0.0) << unflown.size() << " points";
    }
    // A redrawn path brings its own round trip.
    LineProxy route({{0, 0, 0}, {0, 0, 28.5f}}, &first, &second, nullptr);
    // Each way now takes (53.5 - 6) / 2.5 + 1 = 20 s, so the 880 of both gains is spread over 40 s
    // and gives 22 a second.
    route.SetLineChange({{0, 0, 0}, {0, 0, 53.5f}}, nullptr, true);
    EXPECT_NEAR(route.RoundTripTime(), 40.0, 1e-5);
    EXPECT_NEAR(route.GetIncome(), 22.0, 1e-6);
}

TEST_F(LineProxyTest, ClearingStopsOnlyARouteThatTouchesTheAirport) {
    AirportInfo first(1, 1, 1), second(1, 2, 2);
    LineProxy route({{0, 0, 0}, {0, 0, 50}}, &first, &second, nullptr);
    route.ClearLine(3);
    EXPECT_FALSE(route.stopFly());
    EXPECT_EQ(Count("RefreshIncome"), 0u);
    // Both ends count, the finish (2) and the start (1). Each turn needs a new route because
    // clearing stops it, and each clearing posts RefreshIncome once, hence the total of 2 below.
    for (int airport : {2, 1}) {
        LineProxy r({{0, 0, 0}, {0, 0, 50}}, &first, &second, nullptr);
        r.ClearLine(airport);
        EXPECT_TRUE(r.stopFly()) << airport;
        EXPECT_DOUBLE_EQ(r.GetIncome(), 0.0);
    }
    EXPECT_EQ(Count("RefreshIncome"), 2u);
}

TEST_F(LineProxyTest, TheSavedRecordKeepsItsMembersInOrderAndReadsBackExactly) {
    AirportInfo first(1, 1, 1), third(1, 3, 3);
    LineProxy route({{0.1f, 0, -29.06f}, {1e-3f, 2.08f, 7}}, &first, &third, nullptr);
    route.dotPosList = {{0.5f, 0, 0}};
    route.dotEulerList = {{0, 33.3f, 0}};
    const nlohmann::ordered_json j = route;
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"points", "dotPosList", "dotEulerList", "startIndex", "finishIndex",
                                              "areaIndex"}));
    // Widened directly to double, the float 0.1 would print as 0.10000000149011612. The short text
    // shows that coordinates are converted before they are stored.
    EXPECT_EQ(j["points"][0].dump(), R"({"x":0.1,"y":0.0,"z":-29.06})");

    LocalSave::SetList("routes", std::vector<LineRecordRef>{{&route}, {&route}});
    const auto back = LocalSave::GetList<LineProxy>("routes");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].points, route.points);
    EXPECT_EQ(back[1].dotPosList, route.dotPosList);
    EXPECT_EQ(back[1].dotEulerList, route.dotEulerList);
    EXPECT_EQ(back[1].startIndex, 1);
    EXPECT_EQ(back[1].finishIndex, 3);
    EXPECT_EQ(back[1].areaIndex, 1);
    // Nothing of the run is part of the record.
    EXPECT_EQ(back[1].startAirport(), nullptr);
    // A constructed route starts with isForward true, but one read back has it false and earns
    // nothing, although its two points are there.
    EXPECT_FALSE(back[1].isForward);
    EXPECT_DOUBLE_EQ(back[1].GetIncome(), 0.0);
}
