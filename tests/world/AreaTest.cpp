// The area model: the first start, buying an area, its routes (adding,
// finding, clearing, saving and reading back), completion and prices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "WorldFixture.h"
#include "core/LocalSave.h"
#include "ui/MsgTipWindow.h"
#include "world/AreaInfo.h"

using engine::Vector3;

namespace {

// Checks areas inside a started world of three areas with five airports each, numbered 1 to 5, 6
// to 10 and 11 to 15. A route enters as an AddLine message that hands over the LineProxy, then
// sits in its area's LineList, counts towards SecondIncome and is saved as JSON under the area's
// LINE_LIST key; ClearLine stops it again. Start has to run before Area, Airport and World are
// used, and anything a save should contain has to be in the store before Start. Restart shows what
// survives through the store alone.
struct AreaTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        ThreeAreas();
    }
    // Draws a route the way route drawing hands it over. The default path
    // takes 20 s there and back: each way 22.5 units to 6 short of its end
    // at 2.5 units a second, then the 1 s landing.
    static LineProxy* Draw(int area, int from, int to, std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 28.5f}}) {
        auto line = std::make_unique<LineProxy>(std::move(points), &Airport(from), &Airport(to), nullptr);
        LineProxy* raw = line.get();
        // The message carries a bare pointer, so release gives up ownership here and the area's
        // list takes it over. The returned pointer is for looking only and must not be deleted by
        // the test.
        Send::Post(SendType::AddLine, area, line.release());
        return raw;
    }
    static std::vector<UnlockState> States(int from, int to) {
        std::vector<UnlockState> out;
        // Both ends are included, and the numbers are world-wide, so 6 to 10 is the whole second
        // area.
        for (int n = from; n <= to; ++n) out.push_back(Airport(n).State());
        return out;
    }
};

constexpr UnlockState L = UnlockState::Lock;
constexpr UnlockState W = UnlockState::WaitToUnlock;
constexpr UnlockState U = UnlockState::Unlock;

}  // namespace

TEST_F(AreaTest, TheFirstStartOnAnEmptyStore) {
    Start();
    EXPECT_DOUBLE_EQ(Gold(), 1500.0);
    EXPECT_EQ(GradeMgr::Instance().CurGrade(), 1);
    // One airport is owned, the next is on sale and the rest are locked, including the first
    // airports of the areas not yet bought.
    EXPECT_EQ(States(1, 15), (std::vector<UnlockState>{U, W, L, L, L, L, L, L, L, L, L, L, L, L, L}));
    EXPECT_FALSE(Airport(1).IsNew());
    EXPECT_TRUE(Airport(2).IsNew());
    EXPECT_EQ(Area(1).State(), U);
    EXPECT_EQ(Area(2).State(), W);
    EXPECT_EQ(Area(3).State(), L);
    EXPECT_EQ(store.GetString("Area_1_UNLOCK_STATE"), "Unlock");
    EXPECT_EQ(store.GetString("Area_2_UNLOCK_STATE"), "WaitToUnlock");
    EXPECT_EQ(PostsOf({"MissionValueAdd"}), (std::vector<std::string>{"MissionValueAdd UnlockFactory 1 1"}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"AirportUnlock:1:1"}));
    EXPECT_TRUE(Area(1).LineList().empty());
    EXPECT_DOUBLE_EQ(World().SecondIncome(), 0.0);
    EXPECT_EQ(World().GetUnlockCount(), 1);
    // The airports of an area are its numbers in order, placed 1, 2, 3...
    for (int n = 6; n <= 10; ++n) {
        // The list is indexed from 0 within the area: airport 6 sits at position 0 and has place
        // 1, airport 10 sits at position 4 and has place 5.
        EXPECT_EQ(Area(2).AirportList()[static_cast<size_t>(n - 6)]->airportIndex, n);
        EXPECT_EQ(Area(2).AirportList()[static_cast<size_t>(n - 6)]->grindRate, n - 5);
    }

    // Emptied so that the check after the restart sees only what the second start sends. The
    // first-start mission progress and event must not be repeated.
    engine::AnalyticsSink::Get().Reset();
    Restart();
    EXPECT_EQ(States(1, 3), (std::vector<UnlockState>{U, W, L}));
    EXPECT_EQ(Area(2).State(), W);
    EXPECT_TRUE(PostsOf({"MissionValueAdd"}).empty());
    EXPECT_TRUE(Events().empty());
}

TEST_F(AreaTest, BuyingAnAreaNeedsTheLevelFirstThenTheCash) {
    Start();
    struct Case {
        int grade;
        double gold;
        const char* tip;
    };
    // Area 2 needs level 5 and 4e8 in cash. The first row has the cash but not the level, the
    // second lacks both and must still report the level, and the third is a single coin short.
    for (const Case& c : {Case{3, 5e8, "Not enough level!"}, Case{4, 1e5, "Not enough level!"},
                          Case{5, 4e8 - 1, "Not enough money!"}}) {
        GradeMgr::Instance().SetCurGrade(c.grade);
        SetGold(c.gold);
        posts.clear();
        Area(2).Unlock();
        EXPECT_EQ(MsgTipWindow::ShownText(), c.tip) << c.grade;
        EXPECT_EQ(Area(2).State(), W);
        EXPECT_EQ(Airport(6).State(), L);
        EXPECT_DOUBLE_EQ(Gold(), c.gold);
        // A refusal shows its tip and posts nothing, so no mission or button reacts to it.
        EXPECT_TRUE(posts.empty());
    }
}

TEST_F(AreaTest, BuyingAnAreaOwnsItsFirstAirportAndPutsTheNextAreaOnSale) {
    Start();
    GradeMgr::Instance().SetCurGrade(5);
    // Exactly the price, so the zero balance below also shows that the area's first airport is not
    // charged on top.
    SetGold(4e8);
    int redraws = 0;
    Area(2).refreshWorldUI.Add([&] { ++redraws; });
    posts.clear();
    Area(2).Unlock();
    EXPECT_DOUBLE_EQ(Gold(), 0.0);
    EXPECT_EQ(Area(2).State(), U);
    EXPECT_EQ(store.GetString("Area_2_UNLOCK_STATE"), "Unlock");
    EXPECT_EQ(States(6, 10), (std::vector<UnlockState>{U, W, L, L, L}));
    EXPECT_EQ(Area(3).State(), W);
    EXPECT_EQ(redraws, 1);
    // The airport's announcements come first, followed by the area's own, which is why the two
    // refresh messages appear twice. In "AirportUnlock 2 0" the second number is the place counted
    // from 0, while "ReachFloor 6 2" uses the world-wide number.
    EXPECT_EQ(PostsOf({"AirportUnlock", "AreaUnlock", "MissionValueAdd", "RefreshButton", "RefreshNewButton"}),
              (std::vector<std::string>{"MissionValueAdd Spend 400000000 0", "AirportUnlock 2 0",
                                        "MissionValueAdd ReachFloor 6 2", "RefreshButton", "RefreshNewButton",
                                        "AreaUnlock 2", "MissionValueAdd UnlockFactory 1 2", "RefreshButton",
                                        "RefreshNewButton"}));
}

TEST_F(AreaTest, UnlockCostAndCompletion) {
    Start();
    EXPECT_DOUBLE_EQ(Area(1).GetUnlockCost(), 4000.0);
    EXPECT_DOUBLE_EQ(Area(2).GetUnlockCost(), 4e8);
    EXPECT_DOUBLE_EQ(Area(3).GetUnlockCost(), 4e13);

    struct Case {
        const char* what;
        // An unlocked airport counts its level plus one, so a full area reaches 5 * (25 + 1) =
        // 130. With one airport back at level 1 the sum is 4 * 26 + 2 = 106.
        std::vector<int> levels;  // of the unlocked airports, in order; 0 = not unlocked
        float percent;
    };
    const Case cases[] = {
        {"only the first, level 1", {1, 0, 0, 0, 0}, 2.0f / 130.0f},
        {"all five at level 1", {1, 1, 1, 1, 1}, 10.0f / 130.0f},
        {"all five at level 25", {25, 25, 25, 25, 25}, 1.0f},
        {"one reset to level 1", {25, 25, 1, 25, 25}, 106.0f / 130.0f},
        {"a locked airport's level does not count", {25, 0, 0, 0, 0}, 26.0f / 130.0f},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < 5; ++i) {
            AirportInfo& a = *Area(1).AirportList()[i];
            a.SetState(c.levels[i] > 0 ? U : W);
            // Airports that are not unlocked get level 7 instead of 1, so counting them by mistake
            // would visibly change the share.
            a.SetLevel(c.levels[i] > 0 ? c.levels[i] : 7);
        }
        EXPECT_FLOAT_EQ(Area(1).GetPercent(), c.percent) << c.what;
    }
}

TEST_F(AreaTest, AddingARouteClearsTheNewMarkersAndRecomputesTheIncome) {
    Start();
    // Puts the tutorial on the step that the first route completes; the post of NextGuide depends
    // on it.
    GuideMgr::Instance().SetGuideIndex(2);
    int redraws = 0;
    Area(1).refreshWorldUI.Add([&] { ++redraws; });
    posts.clear();
    // Gives (80 + 800) / 20 = 44 per second, the gains of both ends over one round trip.
    LineProxy* first = Draw(1, 1, 2);  // 80 + 800 over a 20 s round trip
    EXPECT_EQ(Area(1).LineList().size(), 1u);
    EXPECT_EQ(Area(1).LineList()[0].get(), first);
    EXPECT_FALSE(Airport(2).IsNew());
    EXPECT_EQ(store.GetInt("Airport_1_2_IS_NEW"), 0);
    EXPECT_EQ(redraws, 1);
    EXPECT_DOUBLE_EQ(World().SecondIncome(), 44.0);
    EXPECT_EQ(PostsOf({"RefreshIncome", "RefreshIncomeUI", "RefreshButton", "NextGuide"}),
              (std::vector<std::string>{"RefreshIncome", "RefreshIncomeUI", "RefreshButton", "NextGuide"}));

    // The second route: the world already earns, and the tutorial has moved on.
    posts.clear();
    // Airport 1 is an end of both routes and its 80 is counted again in the second one.
    // RefreshButton is not posted this time, as the income was no longer zero.
    Draw(1, 3, 1);
    EXPECT_FALSE(Airport(3).IsNew());
    EXPECT_EQ(Count("RefreshButton"), 0u);
    EXPECT_EQ(Count("NextGuide"), 0u);
    EXPECT_DOUBLE_EQ(World().SecondIncome(), 44.0 + (80.0 + Airport(3).GetGain()) / 20.0);
}

TEST_F(AreaTest, FindingTheRouteBetweenTwoAirportsEitherWay) {
    Start();
    LineProxy* route = Draw(1, 1, 3);
    struct Case {
        int start, finish;
        LineProxy* found;
        bool sameDir;
    };
    for (const Case& c : {Case{1, 3, route, true}, Case{3, 1, route, false}, Case{1, 2, nullptr, true}}) {
        // Starts as the opposite of the expected value, so the call has to write it. That includes
        // the search without a result, which still sets it to true.
        bool sameDir = !c.sameDir;
        EXPECT_EQ(World().GetLineByAirports(1, c.start, c.finish, sameDir), c.found) << c.start << c.finish;
        EXPECT_EQ(sameDir, c.sameDir) << c.start << c.finish;
    }
}

TEST_F(AreaTest, ClearingAnAirportStopsItsRoutesAndTheirIncome) {
    Start();
    Draw(1, 1, 2);
    // A shorter path than the default: (25 - 6) / 2.5 = 7.6 s of flight plus 1 s landing each way,
    // 17.2 s in all. Its income thus differs from the first route's in time as well as in gains.
    Draw(1, 3, 4, {{0, 0, 0}, {0, 0, 25}});
    const double other = Area(1).LineList()[1]->GetIncome();
    // The arguments are the area and the world-wide airport number; the routes that touch this
    // airport at either end are stopped.
    Send::Post(SendType::ClearLine, 1, 2);
    EXPECT_TRUE(Area(1).LineList()[0]->stopFly());
    EXPECT_FALSE(Area(1).LineList()[1]->stopFly());
    // A stopped route stays in the list for now, but its income is gone at once. Code that walks
    // LineList therefore has to check stopFly.
    EXPECT_EQ(Area(1).LineList().size(), 2u);
    EXPECT_DOUBLE_EQ(World().SecondIncome(), other);
    Send::Post(SendType::ClearLine, 1, 3);
    EXPECT_DOUBLE_EQ(World().SecondIncome(), 0.0);
}

TEST_F(AreaTest, RoutesAreWrittenAsSoonAsTheyAreDrawnOrClearedAndComeBackInOrder) {
    Start();
    // Reading back drops a route whose airports are not owned, so all the ends used here must be
    // unlocked before the restart.
    for (int n = 2; n <= 5; ++n) Airport(n).SetState(U);
    Draw(1, 1, 2, {{0, 0, 0}, {0, 0, 50}});
    const std::string one = store.GetString("Area_1_LINE_LIST").value_or("");
    // rfind with position 0 tests for a prefix: the text must begin with these characters.
    EXPECT_EQ(one.rfind(R"({"target":[{"points":[{"x":0.0,"y":0.0,"z":0.0})", 0), 0u) << one;
    Draw(1, 3, 1, {{1.5f, 0, 2}, {4, 0, -7.25f}, {9, 0, 0}});
    const std::string two = store.GetString("Area_1_LINE_LIST").value_or("");
    EXPECT_NE(two.find(R"("startIndex":3,"finishIndex":1)"), std::string::npos) << two;
    const double income = World().SecondIncome();
    // A cleared route leaves the saved list at once.
    Draw(1, 4, 5);
    // The stopped route may still be in the list, yet the saved text must already equal the one
    // from before it was drawn.
    Send::Post(SendType::ClearLine, 1, 5);
    EXPECT_EQ(store.GetString("Area_1_LINE_LIST"), two);
    // SaveGame writes the same, and every area's list.
    Send::SendMsg(SendType::SaveGame);
    EXPECT_EQ(store.GetString("Area_1_LINE_LIST"), two);
    // An area without routes is saved as an empty list, not left out.
    EXPECT_EQ(*store.GetString("Area_2_LINE_LIST"), R"({"target":[]})");

    Restart();
    const auto& lines = Area(1).LineList();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->startIndex, 1);
    EXPECT_EQ(lines[0]->finishIndex, 2);
    EXPECT_EQ(lines[1]->startIndex, 3);
    EXPECT_EQ(lines[1]->finishIndex, 1);
    // The points are compared exactly, which works because values such as 1.5 and -7.25 have an
    // exact float form and survive the trip through text.
    EXPECT_EQ(lines[1]->points, (std::vector<Vector3>{{1.5f, 0, 2}, {4, 0, -7.25f}, {9, 0, 0}}));
    // A record holds only airport numbers. Loading has to connect them to the airport objects of
    // the new world, or the route would have nothing to pay from.
    EXPECT_EQ(lines[1]->startAirport(), &Airport(3));
    EXPECT_EQ(lines[1]->finishAirport(), &Airport(1));
    EXPECT_EQ(lines[1]->areaIndex, 1);
    EXPECT_DOUBLE_EQ(World().SecondIncome(), income);
}

// A damaged saved route list: every record that can fly comes back, each one
// that cannot (or repeats a pair of airports already joined) is dropped with
// its own log line, and text that is no route list at all is kept aside
// instead of being overwritten by the next save.
TEST_F(AreaTest, ADamagedRouteListKeepsEveryRouteThatCanFlyAndDropsEachOtherWithALogLine) {
    // Airport 5 stays locked on purpose for the record that names an airport not owned. Area 2 and
    // its airport 7 are owned, so records naming them can fail only for belonging to the wrong
    // area.
    for (int n = 2; n <= 4; ++n) store.SetString(fmt::format("Airport_1_{}_UNLOCK_STATE", n), "Unlock");
    store.SetString("Area_2_UNLOCK_STATE", "Unlock");
    store.SetString("Airport_2_7_UNLOCK_STATE", "Unlock");
    const auto record = [](int area, int from, int to, const std::string& points) {
        // Doubled braces are how fmt writes a literal brace; the single pairs take the arguments.
        return fmt::format(R"({{"points":{},"startIndex":{},"finishIndex":{},"areaIndex":{}}})", points, from, to,
                           area);
    };
    const std::string two = R"([{"x":0,"y":0,"z":0},{"x":0,"y":0,"z":5}])";
    struct Case {
        std::string record;
        const char* log;  // null: kept
    };
    // Order matters in this table. Record 8, route 2-4, also repeats the pair of 4-2 but is
    // reported for its coordinate, so that check comes before the pair check. The one-point route
    // 1-3 was dropped and so does not block the valid 1-3 further down. Records are counted from 1
    // in the log, which makes the text "abc" number 9. The value 1e39 is beyond the range of a
    // float, while 20000 is finite but outside the allowed range.
    const Case cases[] = {
        {record(1, 4, 2, two), nullptr},
        {record(1, 1, 7, two), "Area_1_LINE_LIST route 1-7 names an airport outside the area, dropped"},
        {record(1, 1, 5, two), "Area_1_LINE_LIST route 1-5 names an airport that is not owned, dropped"},
        {record(1, 3, 3, two), "Area_1_LINE_LIST route 3-3 joins an airport to itself, dropped"},
        {record(2, 6, 7, two), "Area_1_LINE_LIST route 6-7 names area 2, dropped"},
        {record(1, 1, 3, R"([{"x":0,"y":0,"z":0}])"), "Area_1_LINE_LIST route 1-3 has fewer than two points, dropped"},
        {record(1, 2, 3, R"([{"x":0,"y":0,"z":0},{"x":1e39,"y":0,"z":5}])"),
         "Area_1_LINE_LIST route 2-3 has a coordinate that is not finite or out of range, dropped"},
        {record(1, 2, 4, R"([{"x":0,"y":0,"z":0},{"x":20000,"y":0,"z":5}])"),
         "Area_1_LINE_LIST route 2-4 has a coordinate that is not finite or out of range, dropped"},
        {record(1, 1, 4, R"("abc")"), "Area_1_LINE_LIST record 9 unreadable, dropped"},
        {record(1, 1, 3, two), nullptr},
        // One route per pair of airports, whichever way round: a repeat of
        // a pair that already flies is dropped.
        {record(1, 3, 1, two), "Area_1_LINE_LIST route 3-1 joins the same airports as route 1-3, dropped"},
        {record(1, 2, 4, two), "Area_1_LINE_LIST route 2-4 joins the same airports as route 4-2, dropped"},
        {record(1, 1, 3, two), "Area_1_LINE_LIST route 1-3 joins the same airports as route 1-3, dropped"},
    };
    std::string list = R"({"target":[)";
    // The address comparison recognises the first element, the only one without a comma before it.
    for (const Case& c : cases) list += (&c == cases ? "" : ",") + c.record;
    store.SetString("Area_1_LINE_LIST", list + "]}");
    // Area 2 gets JSON that breaks off in the middle, area 3 gets valid JSON whose target is not a
    // list. Both count as unreadable.
    const std::string malformed = "{\"target\":[{\"points\":";
    store.SetString("Area_2_LINE_LIST", malformed);
    store.SetString("Area_3_LINE_LIST", R"({"target":5})");
    Start();

    const auto& lines = Area(1).LineList();
    ASSERT_EQ(lines.size(), 2u);
    // Kept routes hold their saved order: 4-2 first, then 1-3.
    EXPECT_EQ(lines[0]->startIndex, 4);
    EXPECT_EQ(lines[1]->finishIndex, 3);
    const auto logged = [](engine::LogLevel level, const std::string& start) {
        for (const auto& l : engine::Log::Captured())
            if (l.level == level && l.text.rfind(start, 0) == 0) return true;
        return false;
    };
    for (const Case& c : cases) {
        if (c.log) {
            EXPECT_TRUE(logged(engine::LogLevel::Warning, c.log)) << c.log;
        }
    }
    // The routes that fly clear their airports' new markers; a dropped one does not.
    EXPECT_FALSE(Airport(4).IsNew());
    EXPECT_FALSE(Airport(2).IsNew());
    EXPECT_FALSE(Airport(3).IsNew());
    // Airport 5 appears only in the dropped route 1-5, so its marker stays.
    EXPECT_TRUE(Airport(5).IsNew());

    // Unreadable as a whole: no routes, an error naming where the text is kept.
    EXPECT_TRUE(Area(2).LineList().empty());
    EXPECT_TRUE(Area(3).LineList().empty());
    for (int area : {2, 3})
        EXPECT_TRUE(logged(engine::LogLevel::Error,
                           fmt::format("Area_{0}_LINE_LIST unreadable, no routes loaded, the text is kept as "
                                       "Area_{0}_LINE_LIST_UNREADABLE",
                                       area)))
            << area;
    // This save replaces the damaged text under the normal key with an empty list; the copy under
    // the other key is then the only place it survives.
    Send::SendMsg(SendType::SaveGame);
    EXPECT_EQ(store.GetString("Area_2_LINE_LIST_UNREADABLE"), malformed);
    EXPECT_EQ(store.GetString("Area_3_LINE_LIST_UNREADABLE"), R"({"target":5})");
    EXPECT_EQ(store.GetString("Area_2_LINE_LIST"), R"({"target":[]})");
    // The next start reads the list written since and sets nothing aside again.
    store.SetString("Area_2_LINE_LIST_UNREADABLE", "");
    // The copy was blanked just before, so a start that set anything aside again would fill it and
    // fail the next check.
    Restart();
    EXPECT_EQ(store.GetString("Area_2_LINE_LIST_UNREADABLE"), "");
    EXPECT_EQ(Area(1).LineList().size(), 2u);
}

TEST_F(AreaTest, PuttingAnAirportOnSaleByItsPlace) {
    Start();
    struct Case {
        int place;
        std::vector<UnlockState> states;
    };
    // Places count from 0, and 5 and -1 lie outside the five airports and change nothing. The
    // cases build on one another, so the fifth airport stays on sale in the last row. Place 0
    // turns an owned airport back to being on sale: the call does not look at the present state.
    for (const Case& c : {Case{5, {U, W, L, L, L}}, Case{-1, {U, W, L, L, L}}, Case{4, {U, W, L, L, W}},
                          Case{0, {W, W, L, L, W}}}) {
        Area(1).SetAirportToWait(c.place);
        EXPECT_EQ(States(1, 5), c.states) << c.place;
    }
}

TEST_F(AreaTest, UnlockAllOwnsEveryAirportAtTheTopLevel) {
    Start();
    // Area 3 is still locked here, so this works without the area having been put on sale first.
    Area(3).UnlockAll();
    EXPECT_EQ(Area(3).State(), U);
    for (const auto& a : Area(3).AirportList()) {
        EXPECT_EQ(a->State(), U);
        EXPECT_EQ(a->Level(), 25);
    }
    // Five airports at level 25 give 5 * 26 / 130 = 1, and the starting cash is untouched.
    EXPECT_FLOAT_EQ(Area(3).GetPercent(), 1.0f);
    EXPECT_DOUBLE_EQ(Gold(), 1500.0);
}
