// The typed save front: defaults, booleans, keys from values and JSON lists.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "core/GameEnums.h"
#include "core/LocalSave.h"
#include "platform/json/JsonRecord.h"
#include "platform/math/Vector3.h"

namespace {

// The stored shape of a route, in the order routes are written.
struct RouteRecord {
    std::vector<engine::Vector3> points;
    std::vector<engine::Vector3> dotPosList;
    std::vector<engine::Vector3> dotEulerList;
    int startIndex = 0;
    int finishIndex = 0;
    int areaIndex = 0;
};
// These names are the JSON keys that the route test looks for in the saved text, and their order
// is the order it expects there.
AR_JSON_RECORD(RouteRecord, points, dotPosList, dotEulerList, startIndex, finishIndex, areaIndex)

using LocalSaveTest = CoreFixture;

}  // namespace

TEST_F(LocalSaveTest, DefaultsAndBooleans) {
    EXPECT_TRUE(LocalSave::GetBool("OpenMusic", true));
    LocalSave::SetBool("OpenMusic", false);
    // The default of true no longer counts, because the key now holds a stored 0. A default
    // applies when the key is missing, not when the value is false.
    EXPECT_FALSE(LocalSave::GetBool("OpenMusic", true));
    EXPECT_EQ(store.GetInt("OpenMusic"), 0);
    // Only exactly 1 reads as true.
    LocalSave::SetInt("Flag", 2);
    EXPECT_FALSE(LocalSave::GetBool("Flag", true));
    EXPECT_EQ(LocalSave::GetInt("Missing", 7), 7);
    EXPECT_FLOAT_EQ(LocalSave::GetFloat("CUR_EXP", 1.0f), 1.0f);
    EXPECT_EQ(LocalSave::GetString("Gold", "1500"), "1500");
}

// Saved numbers read in every frame come straight from the store: the view
// shows the stored text itself, and the default where the key is missing or
// holds a number.
TEST_F(LocalSaveTest, SavedTextReadWithoutACopy) {
    EXPECT_EQ(LocalSave::GetStringView("Gold", "1500"), "1500");
    LocalSave::SetInt("Gold", 3);
    // Gold now holds the integer 3, which is not turned into the text "3"; the text default is
    // returned instead.
    EXPECT_EQ(LocalSave::GetStringView("Gold", "1500"), "1500");
    // At 24 characters the text is too long for the inline buffer of the common standard
    // libraries, so it lives in allocated storage that a shorter text can reuse.
    LocalSave::SetString("Gold", "123456789012345678901234");
    const std::string_view first = LocalSave::GetStringView("Gold");
    EXPECT_EQ(first, "123456789012345678901234");
    // Equal text would not reveal a copy, so the addresses are compared.
    EXPECT_EQ(first.data(), store.Find("Gold")->s.data());
    // A shorter text goes into the same storage, not a new string.
    LocalSave::SetString("Gold", "42");
    EXPECT_EQ(LocalSave::GetStringView("Gold"), "42");
    // Only the address in first is still of use: its length is still 24, while the stored text is
    // now two characters long.
    EXPECT_EQ(LocalSave::GetStringView("Gold").data(), first.data());
}

TEST_F(LocalSaveTest, EnumerationValueNamesTheKey) {
    // Written through the enumerator and read back by plain text, which shows that the
    // enumerator's name is the key. Renaming the enumerator would therefore lose saved values.
    LocalSave::SetInt(TaskType::BestScore, 7);
    EXPECT_EQ(LocalSave::GetInt("BestScore"), 7);
    EXPECT_EQ(LocalSave::GetInt(TaskType::BestScore), 7);
}

TEST_F(LocalSaveTest, EmptyListsAndEmptyText) {
    LocalSave::SetString("Area_1_LINE_LIST", "");
    // Empty text counts as an empty list and is not handed on as malformed JSON, unlike the broken
    // text in the last test.
    EXPECT_TRUE(LocalSave::GetList<RouteRecord>("Area_1_LINE_LIST").empty());
    LocalSave::SetList("Area_1_LINE_LIST", std::vector<RouteRecord>{});
    // The list is wrapped in an object under "target", so even an empty list is saved as non-empty
    // text.
    EXPECT_EQ(LocalSave::GetString("Area_1_LINE_LIST"), "{\"target\":[]}");
    EXPECT_TRUE(LocalSave::GetList<RouteRecord>("Area_1_LINE_LIST").empty());
    EXPECT_TRUE(LocalSave::GetList<RouteRecord>("Never_Written").empty());
}

TEST_F(LocalSaveTest, RouteListSurvivesWithEveryPointAndOrder) {
    RouteRecord a;
    // The values strain the conversion to text and back: 1e-7f is tiny, and 123456.789f is really
    // held as 123456.7890625.
    a.points = {{-50.6f, 2.08f, -29.06f}, {0.1f, 0.0f, 1e-7f}, {123456.789f, -0.0f, 3.0f}};
    a.dotPosList = {{1.2f, 0.0f, 0.0f}, {2.4f, 0.0f, 0.0f}};
    a.dotEulerList = {{0.0f, 90.0f, 0.0f}, {0.0f, 271.5f, 0.0f}};
    a.startIndex = 0;
    a.finishIndex = 1;
    a.areaIndex = 1;
    // This route leaves both dot lists empty, so empty arrays inside a record are covered too.
    RouteRecord b;
    b.points = {{3.0f, 0.0f, 4.0f}};
    b.startIndex = 2;
    b.finishIndex = 4;
    b.areaIndex = 1;
    LocalSave::SetList("Area_1_LINE_LIST", std::vector<RouteRecord>{a, b});

    const std::string text = LocalSave::GetString("Area_1_LINE_LIST");
    // Members are written in the record's order.
    EXPECT_LT(text.find("\"points\""), text.find("\"dotPosList\""));
    EXPECT_LT(text.find("\"dotEulerList\""), text.find("\"startIndex\""));
    EXPECT_LT(text.find("\"finishIndex\""), text.find("\"areaIndex\""));

    const auto back = LocalSave::GetList<RouteRecord>("Area_1_LINE_LIST");
    // Stops the test on a wrong size, since the loop below indexes two entries.
    ASSERT_EQ(back.size(), 2u);
    for (size_t r = 0; r < 2; ++r) {
        const RouteRecord& want = r == 0 ? a : b;
        EXPECT_EQ(back[r].points, want.points);
        EXPECT_EQ(back[r].dotPosList, want.dotPosList);
        EXPECT_EQ(back[r].dotEulerList, want.dotEulerList);
        EXPECT_EQ(back[r].startIndex, want.startIndex);
        EXPECT_EQ(back[r].finishIndex, want.finishIndex);
        EXPECT_EQ(back[r].areaIndex, want.areaIndex);
    }
}

TEST_F(LocalSaveTest, TextThatIsNotARouteListThrows) {
    LocalSave::SetString("Area_1_LINE_LIST", "{not json");
    // The parser's exception reaches the caller, so damaged text is not mistaken for an empty
    // list.
    EXPECT_THROW(LocalSave::GetList<RouteRecord>("Area_1_LINE_LIST"), nlohmann::json::exception);
}
