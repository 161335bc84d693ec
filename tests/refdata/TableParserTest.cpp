// The table text format: what a row is, which lines count, and the exact
// error line of every problem the parser reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/GameEnums.h"
#include "platform/log/Log.h"
#include "refdata/D2TableMgr.h"
#include "refdata/RefRecord.h"

namespace {

// A record with one column of every cell type.
class RefProbe : public RefRecord<RefProbe> {
public:
    // Cell errors are expected to quote this class name, while the row and table messages carry
    // the "probe" passed to LoadTableByText.
    static constexpr std::string_view kClassName = "RefProbe";
    int Id = 0;
    bool Flag = false;
    int Count = 0;
    float Rate = 0.0f;
    std::string Label;
    ::BoostType Kind = ::BoostType::Boost_x2;

    // Names the column that holds the key. When the header lacks it, both rows of that case land
    // under key 0 and the later one replaces the earlier without a duplicate error; rows whose
    // first cells are equal keep the first instead.
    std::string_view GetFirstKeyName() const override { return "Id"; }
    bool LoadByLine(const TableRow& _value, int _line) override {
        // Must run before the getters: they take only a column name, so the row has to be handed
        // over here. It also accounts for the record's line, which nothing below sets.
        RefBase::LoadByLine(_value, _line);
        Id = GetInt("Id");
        Flag = GetBool("Flag");
        Count = GetInt("Count");
        Rate = GetFloat("Rate");
        Label = GetString("Label");
        // The enumeration is the one cell that can reject a row. A bad boolean or number leaves
        // its value at false or 0 and the row is still stored.
        if (!GetEnum("Kind", Kind)) return false;
        return true;
    }
};

const std::string kHeader = "Id\tFlag\tCount\tRate\tLabel\tKind";

std::string Table(std::vector<std::string> dataLines, const std::string& header = kHeader) {
    std::string t = "probe table: one column of each type\n" + header + "\n";
    for (auto& l : dataLines) t += l + "\n";
    return t;
}

// Find gives null for a key that is not stored, and the checks dereference the result directly, so
// they may run only once the stored keys are known to match.
const RefProbe* Row(int key) { return RefProbe::cacheMap.Find(key); }

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<int> keys;             // stored keys, in map order
    std::vector<std::string> errors;   // every error line, in order
    std::function<void()> check;       // further checks on the rows
};

struct TableParserTest : CoreFixture {
    void TearDown() override {
        // The map is static and outlives the fixture, so rows left here would still be there for
        // the next test.
        RefProbe::cacheMap.clear();
        CoreFixture::TearDown();
    }
};

TEST_F(TableParserTest, RowsAndErrorLines) {
    const std::string E = "表\"RefProbe\"：第";
    const std::vector<ParseCase> cases = {
        {"comment line, header, data from line 3",
         Table({"1\ttrue\t5\t1.5\tone\tBoost_x4", "2\tfalse\t7\t-0.25\ttwo\tboost_x10"}),
         {1, 2}, {},
         [] {
             EXPECT_TRUE(Row(1)->Flag);
             EXPECT_EQ(Row(1)->Count, 5);
             EXPECT_FLOAT_EQ(Row(1)->Rate, 1.5f);
             EXPECT_EQ(Row(1)->Label, "one");
             EXPECT_EQ(Row(1)->Kind, BoostType::Boost_x4);
             EXPECT_EQ(Row(2)->Kind, BoostType::Boost_x10);  // names match in any letter case
             EXPECT_FLOAT_EQ(Row(2)->Rate, -0.25f);
             EXPECT_EQ(Row(1)->line, 3);
             EXPECT_EQ(Row(2)->line, 4);
         }},
        {"CR/LF line ends read like LF",
         "probe\r\n" + kHeader + "\r\n1\ttrue\t5\t1.5\tone\tBoost_x4\r\n2\tfalse\t7\t2\ttwo\tBoost_x5\r\n",
         {1, 2}, {},
         [] {
             EXPECT_EQ(Row(1)->Kind, BoostType::Boost_x4);  // last cell and last column lose the CR
             EXPECT_EQ(Row(2)->Kind, BoostType::Boost_x5);
             EXPECT_EQ(Row(2)->Label, "two");
         }},
        {"empty lines are dropped before numbering, blank ones count",
         "probe\n\n" + kHeader + "\n1\ttrue\t1\t1\ta\tBoost_x2\n\n\n9\n   \n8\n2\ttrue\t1\t1\tb\tBoost_x2\n",
         {1, 2},
         {"这是一个空行,表:probe , 行:4", "这是一个空行,表:probe , 行:6"},
         [] { EXPECT_EQ(Row(2)->line, 4); }},
        {"short row keeps its row, missing cells read empty",
         Table({"3\ttrue"}), {3}, {},
         [] {
             EXPECT_TRUE(Row(3)->Flag);
             EXPECT_EQ(Row(3)->Count, 0);
             EXPECT_EQ(Row(3)->Label, "");
             EXPECT_EQ(Row(3)->Kind, BoostType::Boost_x2);  // empty enum cell: the zero value
         }},
        {"key-only row is an empty line", Table({"4", "5\tfalse"}), {5}, {"这是一个空行,表:probe , 行:3"}, nullptr},
        {"duplicate key: the first row stays",
         Table({"1\ttrue\t10\t0\tfirst\t", "1\tfalse\t20\t0\tsecond\t"}), {1},
         {"An item with the same key has already been added. Key: 1 probe : 键:1 , 行:4"},
         [] { EXPECT_EQ(Row(1)->Label, "first"); }},
        {"booleans: any letter case reads, anything else is reported",
         Table({"1\tTRUE\t0\t0\tx\t", "2\t1\t0\t0\tx\t", "3\t False \t0\t0\tx\t"}), {1, 2, 3},
         {E + "4行第Flag列数据填写错误: 1"},
         [] {
             EXPECT_TRUE(Row(1)->Flag);
             // A cell of 1 is not accepted as true: it is reported and reads false, but the row
             // stays.
             EXPECT_FALSE(Row(2)->Flag);
             // Spaces around the word are tolerated, as no error is expected for this row.
             EXPECT_FALSE(Row(3)->Flag);
         }},
        {"bad numbers read 0 without a message",
         Table({"1\ttrue\t12abc\t1.5x\tx\t", "2\ttrue\t 42 \t1,000.5\tx\t"}), {1, 2}, {},
         [] {
             // A number must parse as a whole; 12abc gives 0, not 12.
             EXPECT_EQ(Row(1)->Count, 0);
             EXPECT_EQ(Row(1)->Rate, 0.0f);
             EXPECT_EQ(Row(2)->Count, 42);
             // The comma is taken as a thousands separator.
             EXPECT_FLOAT_EQ(Row(2)->Rate, 1000.5f);
         }},
        {"enumeration by number",
         Table({"1\ttrue\t0\t0\tx\t3"}), {1}, {},
         [] { EXPECT_EQ(Row(1)->Kind, BoostType::Boost_x10); }},
        {"unknown enumeration name drops the row with two lines",
         Table({"1\ttrue\t0\t0\tx\tBoost_x3", "2\ttrue\t0\t0\tx\tBoost_x2"}), {2},
         {"Requested value 'Boost_x3' was not found.", "probe表第3行解析错误 字段填写错误或是枚举不存在或是存在空行"},
         nullptr},
        {"missing enumeration column drops every row",
         Table({"1\ttrue\t0\t0\tx"}, "Id\tFlag\tCount\tRate\tLabel"), {},
         {E + "3行第Kind列数据填写错误: ", "Value cannot be null.",
          "probe表第3行解析错误 字段填写错误或是枚举不存在或是存在空行"},
         nullptr},
        {"missing key column: every row under key 0, the last one wins",
         Table({"1\ttrue\t1\t0\tfirst\tBoost_x2", "2\ttrue\t2\t0\tsecond\tBoost_x2"},
               "Key\tFlag\tCount\tRate\tLabel\tKind"),
         {0}, {E + "3行第Id列数据填写错误: ", E + "4行第Id列数据填写错误: "},
         [] { EXPECT_EQ(Row(0)->Label, "second"); }},
        {"no header before the first data row: nothing loads",
         "probe\n  \n1\ttrue\t1\t0\tx\tBoost_x2\n2\ttrue\t1\t0\tx\tBoost_x2\n", {},
         {"ParseTable fieldCnt null(fieldLine: 2), name: probe"}, nullptr},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of the previous case reuse the same keys and would spoil this case's key list.
        RefProbe::cacheMap.clear();
        engine::Log::ClearCapture();
        // Parsing and loading both log errors, so the capture is cleared before the first of them
        // and read after the second.
        const ParsedTable parsed = D2TableMgr::LoadTableByText("probe", c.text);
        // True is expected in every case, even when rows are dropped or nothing loads; problems
        // show only in the log.
        EXPECT_TRUE(D2TableMgr::LoadByTable(RefProbe::cacheMap, parsed));

        std::vector<int> keys;
        for (const auto& [key, rec] : RefProbe::cacheMap) keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
        std::vector<std::string> errors;
        for (const auto& l : engine::Log::Captured())
            if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
        // An exact match, so a case with an empty list also proves that its bad cells are passed
        // over silently.
        EXPECT_EQ(errors, c.errors);
        // The count is of stored rows: the duplicate-key case has two data rows and ends with
        // cnt:1.
        EXPECT_EQ(engine::Log::Captured().back().text, "LoadTable:<probe> end !!! cnt:" + std::to_string(keys.size()));
        if (c.check && keys == c.keys) c.check();
    }
}

TEST_F(TableParserTest, RawRowsKeepFileOrderAndUntrimmedKeys) {
    const ParsedTable t = D2TableMgr::LoadTableByText("probe", "d\nA\tA\tB \n 7 \tx\ty\n3\tp\tq\tbeyond\n");
    // Fatal on mismatch, because the lines below index both rows.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.rows()[0].first, " 7 ");  // the key is the raw first cell
    EXPECT_EQ(t.rows()[1].first, "3");
    const TableRow& r = t.rows()[0].second;
    EXPECT_EQ(r.size(), 2u);       // "A" twice, and "B" trimmed
    EXPECT_EQ(r.at("A"), "x");     // the later of two same-named columns wins
    EXPECT_EQ(r.at("B"), "y");
    EXPECT_EQ(t.rows()[1].second.at("B"), "q");  // cells beyond the last column are ignored
    // A null argument yields an empty table.
    EXPECT_TRUE(D2TableMgr::LoadTable(nullptr).empty());
}

}  // namespace
