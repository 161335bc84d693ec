/*
 * Checks how preference values turn into text and back, and the command line tool built on that
 * text. Formatting and parsing are tested as plain calls against tables of values, and a float
 * sweep then joins the two, feeding the printed text straight to the parser. The tool is tested
 * end to end: a store file is filled and closed, reopened, handed to the tool with captured output
 * streams, and finally read by another store. The expected file contents are worked out from the
 * entries saved before the tool ran, so a command that disturbs another key fails too.
 */
#include "platform/prefs/PrefText.h"

#include "platform/log/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine {

// Readable failure messages for values.
[[maybe_unused]] static void PrintTo(const PrefValue& v, std::ostream* os) {
    *os << FormatPrefKind(v.kind) << ' ' << FormatPrefValue(v);
}

namespace {

using engine::testing::TempDir;

TEST(PrefTextTest, FormatsValues) {
    struct Case {
        PrefValue value;
        std::string text;
    };
    // The lowest int is written as a subtraction because 2147483648 does not fit an int. Floats
    // print in short form: 0.1f is stored as roughly 0.10000000149, yet "0.1" is expected.
    const Case cases[] = {
        {PrefValue::Int(0), "0"},
        {PrefValue::Int(-2147483647 - 1), "-2147483648"},
        {PrefValue::Float(0.1f), "0.1"},
        {PrefValue::Float(1.5f), "1.5"},
        {PrefValue::Float(1.0f), "1"},
        {PrefValue::Float(-0.0f), "-0"},
        {PrefValue::Float(1e20f), "1e+20"},
        {PrefValue::Float(std::numeric_limits<float>::max()), "3.4028235e+38"},
        {PrefValue::Float(std::numeric_limits<float>::infinity()), "inf"},
        {PrefValue::String("a b\tc"), "a b\tc"},
        {PrefValue::String(""), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPrefValue(c.value), c.text);
    }
    EXPECT_EQ(FormatPrefKind(PrefKind::Int), "int");
    EXPECT_EQ(FormatPrefKind(PrefKind::Float), "float");
    EXPECT_EQ(FormatPrefKind(PrefKind::String), "string");
}

// The printed text of every float reads back to the very same float.
TEST(PrefTextTest, FloatTextRoundTripsBitExact) {
    // The stride tries about 107,000 of the 2^32 bit patterns, some 200 for each sign and
    // exponent. The counter has 64 bits because a 32-bit one would wrap around and never exceed
    // the limit.
    for (uint64_t bits = 0; bits <= 0xffff'ffffu; bits += 40'009u) {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        // The comparison below would need a NaN's sign and payload to survive in the text.
        if (std::isnan(f)) {
            continue;
        }
        const std::string text = FormatPrefValue(PrefValue::Float(f));
        const auto back = ParsePrefValue(PrefKind::Float, text);
        ASSERT_TRUE(back.has_value()) << text;
        // Comparing bits tells -0 from 0, which == on floats would not.
        ASSERT_EQ(std::bit_cast<uint32_t>(back->f), static_cast<uint32_t>(bits)) << text;
    }
}

TEST(PrefTextTest, ParsesStrictly) {
    struct Case {
        PrefKind kind;
        const char* text;
        std::optional<PrefValue> value;
    };
    // A number must fill the whole text, with no leading space, trailing letters or decimal comma,
    // and must fit its type: 2147483648 is one past the largest int32, and 1e40 is above the
    // largest float, about 3.4e38. Empty text is refused for numbers but is a valid string.
    const Case cases[] = {
        {PrefKind::Int, "42", PrefValue::Int(42)},
        {PrefKind::Int, "-2147483648", PrefValue::Int(-2147483647 - 1)},
        {PrefKind::Int, "2147483647", PrefValue::Int(2147483647)},
        {PrefKind::Int, "2147483648", std::nullopt},
        {PrefKind::Int, "", std::nullopt},
        {PrefKind::Int, "12abc", std::nullopt},
        {PrefKind::Int, " 1", std::nullopt},
        {PrefKind::Int, "1.0", std::nullopt},
        {PrefKind::Float, "0.1", PrefValue::Float(0.1f)},
        {PrefKind::Float, "-2.5e3", PrefValue::Float(-2500.0f)},
        {PrefKind::Float, "7", PrefValue::Float(7.0f)},
        {PrefKind::Float, "inf", PrefValue::Float(std::numeric_limits<float>::infinity())},
        {PrefKind::Float, "1,5", std::nullopt},
        {PrefKind::Float, "1e40", std::nullopt},
        {PrefKind::Float, "", std::nullopt},
        {PrefKind::Float, "0x10", std::nullopt},
        {PrefKind::String, "any text 1,5", PrefValue::String("any text 1,5")},
        {PrefKind::String, "", PrefValue::String("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePrefValue(c.kind, c.text), c.value);
    }
}

// Each case runs the tool on a store file holding three entries, then reopens
// the file: the tool's answer and what it saved are both checked.
struct ToolCase {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string errStart;           // what the error text starts with ("" = no error text)
    std::string changedKey;         // "" = nothing changes
    std::optional<PrefValue> after; // the changed key's value afterwards (nullopt = gone)
    // GoogleTest finds this by argument lookup. The quotes keep an empty argument visible in a
    // failure message.
    friend void PrintTo(const ToolCase& c, std::ostream* os) {
        *os << "prefs";
        for (const std::string& a : c.args) {
            *os << " '" << a << "'";
        }
    }
};

// Must match the three entries that AnswersAndSaves writes, in key order.
const std::string kList = "coins\tint\t5\nname\tstring\tAnn\nspeed\tfloat\t1.5\n";
const std::string kUsageStart = "usage: airroutes prefs";

// In these cases exit code 1 means the key does not exist, and 2 means bad usage, kind or value.
// The two strings above must stay defined before this table, which copies them during start-up.
const ToolCase kToolCases[] = {
    {{"list"}, 0, kList, "", "", {}},
    {{"get", "coins"}, 0, "5\n", "", "", {}},
    {{"get", "speed"}, 0, "1.5\n", "", "", {}},
    {{"get", "name"}, 0, "Ann\n", "", "", {}},
    {{"get", "nope"}, 1, "", "no such key: nope\n", "", {}},
    {{"set", "coins", "string", "rich"}, 0, "", "", "coins", PrefValue::String("rich")},
    {{"set", "x", "int", "-2147483648"}, 0, "", "", "x", PrefValue::Int(-2147483647 - 1)},
    {{"set", "x", "float", "0.1"}, 0, "", "", "x", PrefValue::Float(0.1f)},
    {{"set", "x", "string", ""}, 0, "", "", "x", PrefValue::String("")},
    {{"set", "x", "int", "2147483648"}, 2, "", "not a valid int32 value: 2147483648", "", {}},
    {{"set", "coins", "int", "5x"}, 2, "", "not a valid int32 value: 5x", "", {}},
    {{"set", "x", "float", "1,5"}, 2, "", "not a valid float32 value: 1,5", "", {}},
    {{"set", "x", "float", "1e40"}, 2, "", "not a valid float32 value: 1e40", "", {}},
    {{"set", "x", "bool", "1"}, 2, "", "unknown kind: bool", "", {}},
    {{"set", "x", "int"}, 2, "", kUsageStart, "", {}},
    {{"delete", "name"}, 0, "", "", "name", std::nullopt},
    {{"delete", "nope"}, 1, "", "no such key: nope\n", "", {}},
    {{}, 2, "", kUsageStart, "", {}},
    {{"frobnicate"}, 2, "", kUsageStart, "", {}},
    {{"get"}, 2, "", kUsageStart, "", {}},
    {{"list", "extra"}, 2, "", kUsageStart, "", {}},
};

class PrefsToolTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(PrefsToolTest, AnswersAndSaves) {
    const ToolCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    std::vector<std::pair<std::string, PrefValue>> expected;
    {
        // The inner scope closes this store before the tool's store opens the file.
        PreferenceStore store = PreferenceStore::OpenFile(path);
        store.SetInt("coins", 5);
        store.SetString("name", "Ann");
        store.SetFloat("speed", 1.5f);
        ASSERT_TRUE(store.Commit());
        expected = store.Entries();
    }
    if (!c.changedKey.empty()) {
        // Removing first and adding afterwards covers replacing, creating and deleting alike.
        // Setting coins to "rich" drops the int entry, appends the string after speed, and the
        // sort moves it back to the front, where Entries() lists it.
        std::erase_if(expected, [&](const auto& e) { return e.first == c.changedKey; });
        if (c.after) {
            expected.emplace_back(c.changedKey, *c.after);
            std::sort(expected.begin(), expected.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
        }
    }

    PreferenceStore store = PreferenceStore::OpenFile(path);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunPrefsTool(store, c.args, out, err), c.exitCode);
    EXPECT_EQ(out.str(), c.out);
    // Empty text needs its own check, since the prefix test below would accept any error text for
    // it.
    if (c.errStart.empty()) {
        EXPECT_EQ(err.str(), "");
    } else {
        EXPECT_EQ(err.str().rfind(c.errStart, 0), 0u) << err.str();
    }
    // The tool saved before returning: a second reader sees it now.
    EXPECT_FALSE(store.HasPendingChanges());
    // The tool's store is still open here, so the commit it makes on closing cannot be what saved
    // the change.
    EXPECT_EQ(PreferenceStore::OpenFile(path).Entries(), expected);
}

// Cases are named by their index, so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Commands, PrefsToolTest, ::testing::ValuesIn(kToolCases));

} // namespace
} // namespace engine
