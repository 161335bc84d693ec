// Number, time and colour texts, interpolation, rotation, tolerant number
// parsing and the scene-object helpers.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <set>

#include <fmt/format.h>

#include "core/CoreFixture.h"
#include "core/NumberText.h"
#include "core/ToolMgr.h"
#include "platform/ui/Text.h"
#include "core/Util.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "refdata/D2TableMgr.h"
#include "refdata/RefDataMgr.h"
#include "refdata/RefBoost.h"
#include "refdata/RefUnits.h"

namespace {

// Checks number, time and colour texts, tolerant parsing and interpolation against worked values,
// with the unit suffixes read from the loaded reference table instead of being written into the
// expectations. SetUp takes U1, the suffix for thousands, from row 0 and U2, for millions, from
// row 1. It clears the log capture last, because several tests compare the captured lines exactly.
// Parsed and Vec turn results into strings, so that one table of cases can compare every kind of
// result.
struct ToolMgrTest : CoreFixture {
    std::string U1, U2;
    void SetUp() override {
        CoreFixture::SetUp();
        RefDataMgr::Instance().InitBasic();
        // Rows 0 and 1 are dereferenced next; a fatal failure in SetUp also keeps the test body
        // from running.
        ASSERT_GE(RefUnits::cacheMap.size(), 3u);
        U1 = RefUnits::GetRef(0)->Part;
        U2 = RefUnits::GetRef(1)->Part;
        engine::Log::ClearCapture();
    }
    static std::string Parsed(std::optional<std::string_view> text) {
        // Starts at -1 so that a failed parse has to write the 0 itself: "false 0" would read
        // "false -1" if the value were left alone.
        double v = -1.0;
        const bool ok = Util::TryDoubleParse(text, v);
        return fmt::format("{} {}", ok, v);
    }
    // Rounds to four places, because a quarter turn in float leaves a tiny remainder where 0 is
    // expected. The rotation cases also show that the point takes the centre's value on the axis
    // it turns about: (2, 3, 1) about (1, 1, 1) by 180 degrees gives (0, 1, 1), with y going from
    // 3 to 1.
    static std::string Vec(const engine::Vector3& v) {
        auto r = [](float f) { return std::round(f * 1e4f) / 1e4f + 0.0f; };  // + 0 drops a -0
        return fmt::format("({:.4f}, {:.4f}, {:.4f})", r(v.x), r(v.y), r(v.z));
    }
};

TEST_F(ToolMgrTest, TextsOfTheWorkedExamples) {
    ToolMgr& t = ToolMgr::Instance();
    const size_t rows = RefUnits::cacheMap.size();
    const double beyondTable = std::pow(1000.0, static_cast<double>(rows));  // one step past the last used row
    // 1000 to the power k uses row k - 1, so the power rows - 1 uses row rows - 2. With three rows
    // that is 1000000 and row 1, while 1000 to the power 3 already gets no suffix.
    const double lastShown = std::pow(1000.0, static_cast<double>(rows - 1));
    const std::string lastSuffix = RefUnits::GetRef(static_cast<int>(rows) - 2)->Part;

    // Each call is wrapped in a function so that it runs in the loop below, in list order; the
    // order of the logged errors depends on that.
    struct Case {
        std::string what;
        std::function<std::string()> run;
        std::string expected;
    };
    // The scale is chosen before rounding, so 999.6 becomes "1000" without a suffix and 999999
    // becomes 999.999 and then "1000" with U1, not "1" with U2. Scaled amounts keep about four
    // digits and drop trailing zeros: 12340 gives 12.34, 123456 gives 123.5 and 1100 gives 1.1.
    // Negative amounts are not scaled. With the one-decimal flag the decimal stays even when it is
    // zero, as in 9.96 giving "10.0".
    const std::vector<Case> cases = {
        {"ACNum 0", [&] { return t.ACNum(0); }, "0"},
        {"ACNum 999", [&] { return t.ACNum(999); }, "999"},
        {"ACNum 999.6 rounds, not scaled", [&] { return t.ACNum(999.6); }, "1000"},
        {"ACNum 1000", [&] { return t.ACNum(1000); }, "1" + U1},
        {"ACNum 1010", [&] { return t.ACNum(1010); }, "1.01" + U1},
        {"ACNum 1100", [&] { return t.ACNum(1100); }, "1.1" + U1},
        {"ACNum 1500", [&] { return t.ACNum(1500); }, "1.5" + U1},
        {"ACNum 12340", [&] { return t.ACNum(12340); }, "12.34" + U1},
        {"ACNum 100000", [&] { return t.ACNum(100000); }, "100" + U1},
        {"ACNum 100050", [&] { return t.ACNum(100050); }, "100" + U1},
        {"ACNum 123456", [&] { return t.ACNum(123456); }, "123.5" + U1},
        {"ACNum 999999", [&] { return t.ACNum(999999); }, "1000" + U1},
        {"ACNum 2500000", [&] { return t.ACNum(2500000); }, "2.5" + U2},
        {"ACNum -5000", [&] { return t.ACNum(-5000); }, "-5000"},
        {"ACNum 12.25 with one decimal", [&] { return t.ACNum(12.25, true); }, "12.3"},
        {"ACNum last suffix", [&] { return t.ACNum(lastShown); }, "1" + lastSuffix},
        {"ACNum beyond the table", [&] { return t.ACNum(beyondTable); }, "1"},
        {"ACNum 9.96 with one decimal carries", [&] { return t.ACNum(9.96, true); }, "10.0"},
        {"ACNum 99995 carries into the hundreds", [&] { return t.ACNum(99995); }, "100" + U1},
        {"ACNum -0.04 with one decimal has no sign", [&] { return t.ACNum(-0.04, true); }, "0.0"},
        {"ACNum 0.0004", [&] { return t.ACNum(0.0004); }, "0"},
        {"GetTimeDesc 0 without zero", [&] { return t.GetTimeDesc(0, false); }, "--:--"},
        {"GetTimeDesc 0", [&] { return t.GetTimeDesc(0, true); }, "00:00"},
        {"GetTimeDesc 9.99", [&] { return t.GetTimeDesc(9.99f); }, "00:09"},
        {"GetTimeDesc 65.9", [&] { return t.GetTimeDesc(65.9f); }, "01:05"},
        {"GetTimeDesc 600", [&] { return t.GetTimeDesc(600); }, "10:00"},
        {"GetTimeDesc 3725", [&] { return t.GetTimeDesc(3725); }, "62:05"},
        {"TryDoubleParse 1500", [&] { return Parsed("1500"); }, "true 1500"},
        {"TryDoubleParse groups and blanks", [&] { return Parsed(" 1,234.5 "); }, "true 1234.5"},
        {"TryDoubleParse exponent", [&] { return Parsed("-2.5E+3"); }, "true -2500"},
        {"TryDoubleParse empty", [&] { return Parsed(""); }, "false 0"},
        {"TryDoubleParse letters", [&] { return Parsed("12abc"); }, "false 0"},
        {"TryDoubleParse long exponent text", [&] { return Parsed("1.23456789012346E+15"); },
         "true 1234567890123460"},
        {"TryDoubleParse short text after a long one", [&] { return Parsed("7"); }, "true 7"},
        {"TryDoubleParse small exponent", [&] { return Parsed("25e-1"); }, "true 2.5"},
        {"Lerp 0.55", [] { return std::to_string(ToolMgr::Lerp(10, 20, 0.55f)); }, "15"},
        {"Lerp 1.2", [] { return std::to_string(ToolMgr::Lerp(10, 20, 1.2f)); }, "20"},
        {"Lerp -1", [] { return std::to_string(ToolMgr::Lerp(10, 20, -1.0f)); }, "10"},
        {"Lerp down", [] { return std::to_string(ToolMgr::Lerp(20, 10, 0.55f)); }, "15"},
        {"GetRotPos ground plane", [] { return Vec(ToolMgr::GetRotPos({1, 5, 0}, {0, 0, 0}, 90)); },
         "(0.0000, 0.0000, 1.0000)"},
        {"GetRotPos screen plane", [] { return Vec(ToolMgr::GetRotPos({1, 0, 5}, {0, 0, 0}, 90, false)); },
         "(0.0000, 1.0000, 0.0000)"},
        {"GetRotPos about a centre", [] { return Vec(ToolMgr::GetRotPos({2, 3, 1}, {1, 1, 1}, 180)); },
         "(0.0000, 1.0000, 1.0000)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;

    // Each failed parse logged one line: the text and why.
    std::vector<std::string> errors;
    // Only the empty text and "12abc" fail among the cases, in that order. The first line starts
    // with a blank because the text before " Error:" is empty.
    for (const auto& l : engine::Log::Captured())
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
    EXPECT_EQ(errors, (std::vector<std::string>{" Error:Input string was not in a correct format.",
                                                "12abc Error:Input string was not in a correct format."}));
}

// The counters refreshed on every cash change write their text into one
// buffer: the same texts as ACNum, and once the buffer has grown it is reused
// (a long text before a short one, a suffix, a huge amount, not-a-number).
TEST_F(ToolMgrTest, AmountsWrittenIntoAKeptBufferReuseIt) {
    ToolMgr& t = ToolMgr::Instance();
    std::string buffer;
    // Room reserved up front means a text of up to 64 characters needs no new allocation, so a
    // changed data pointer below means the buffer was replaced.
    buffer.reserve(64);
    const char* const storage = buffer.data();
    const std::pair<double, std::string> cases[] = {
        {123456.0, "123.5" + U1}, {0.0, "0"},          {2500000.0, "2.5" + U2},
        {-5000.0, "-5000"},       {1e300, t.ACNum(1e300)}, {std::nan(""), "NaN"},
        {999.6, "1000"},
    };
    for (const auto& [value, expected] : cases) {
        // The buffer is not cleared between cases, so each call has to replace the old text: "0"
        // follows "123.5" with its suffix and must leave nothing of it behind.
        t.ACNumTo(buffer, value);
        EXPECT_EQ(buffer, expected) << value;
        EXPECT_EQ(buffer.data(), storage) << value;
    }
}

// A number in a text shows prefix, amount and suffix, follows every change of
// any of them, and puts back a text something else overwrote.
TEST_F(ToolMgrTest, NumberTextFollowsItsValue) {
    engine::Text text;
    NumberText number;
    number.Show(&text, 1500, "+", "  X2");
    EXPECT_EQ(text.text, "+1.5" + U1 + "  X2");
    // The amount and prefix are the same as before; the changed suffix alone has to cause a
    // rewrite.
    number.Show(&text, 1500, "+", "");
    EXPECT_EQ(text.text, "+1.5" + U1);
    number.Show(&text, 2500000, "-", "");
    EXPECT_EQ(text.text, "-2.5" + U2);
    text.text = "something else";
    // Same arguments as the last call, so comparing only those would leave the foreign text in
    // place; the text's current content matters too.
    number.Show(&text, 2500000, "-", "");
    EXPECT_EQ(text.text, "-2.5" + U2);
    number.Show(&text, 999, {}, "/S");
    EXPECT_EQ(text.text, "999/S");
    number.Show(nullptr, 5);  // no text: nothing shown, nothing breaks
    // The amount is the one just passed with no text, so that call must not make 5 count as
    // already shown here.
    number.Show(&text, 5);
    EXPECT_EQ(text.text, "5");
}

// A saved number with an exponent of any length: one too large fails (and
// says so), one too small reads as zero.
TEST_F(ToolMgrTest, NumbersWithHugeExponentsFailOrReadAsZero) {
    // The first exponent is the largest signed 64-bit value and the second does not fit in 64
    // bits. In the third, shifting for the three decimals of 0.001 would go below the 64-bit
    // minimum. A negative number too small to hold keeps its sign and reads as -0, while 1e308 is
    // still within the range of a double.
    const std::pair<const char*, const char*> cases[] = {
        {"1e9223372036854775807", "false 0"},
        {"1e99999999999999999999", "false 0"},
        {"0.001e-9223372036854775808", "true 0"},
        {"-5e-99999999999999999999", "true -0"},
        {"1e308", "true 1e+308"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Parsed(text), expected) << text;
}

TEST_F(ToolMgrTest, AbsentTextParsesToZeroWithOneLine) {
    // Starts at 7 so that the 0 below can only have been written by the failing call.
    double v = 7.0;
    EXPECT_FALSE(Util::TryDoubleParse(std::nullopt, v));
    EXPECT_EQ(v, 0.0);
    ASSERT_EQ(engine::Log::Captured().size(), 1u);
    EXPECT_EQ(engine::Log::Captured()[0].text, " Error:Value cannot be null.");
}

TEST_F(ToolMgrTest, HexToColor) {
    ToolMgr& t = ToolMgr::Instance();
    EXPECT_EQ(t.HexToColor("#00FF00FF"), engine::Color(0, 1, 0, 1));
    // Two digits make one channel from 0 to 255: 80 is 128, giving an alpha of 128 / 255, about
    // 0.5. Hex letters may be in either case.
    EXPECT_EQ(t.HexToColor("#ff000080"), engine::Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(t.HexToColor("#0000FF"), engine::Color(0, 0, 1, 1));
    // In the short form each digit stands for a doubled pair, so F counts as FF; without alpha
    // digits the colour is opaque.
    EXPECT_EQ(t.HexToColor("#F00"), engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(engine::Log::Captured().empty());
    // In turn: no leading #, five digits, a letter that is not hex, and nothing at all. Each gives
    // a fully transparent black and one log line.
    for (const char* bad : {"00FF00FF", "#00FF0", "#GG0000FF", ""}) {
        engine::Log::ClearCapture();
        EXPECT_EQ(t.HexToColor(bad), engine::Color(0, 0, 0, 0)) << bad;
        ASSERT_EQ(engine::Log::Captured().size(), 1u);
        EXPECT_EQ(engine::Log::Captured()[0].text, std::string("Hex ") + bad + " To Color Failed!");
    }
}

TEST_F(ToolMgrTest, RangeWithMaxIncludesBothEnds) {
    ToolMgr& t = ToolMgr::Instance();
    std::set<int> seen;
    // With even draws, the chance that 300 of them miss a given one of three values is (2/3)^300,
    // so a missing end points to the range and not to luck.
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(t.RangeWithMax(1, 1), 1);
        seen.insert(t.RangeWithMax(0, 2));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

// Number texts and table cells keep their decimal point under a locale that
// writes a comma.
TEST_F(ToolMgrTest, NumbersIgnoreTheMachineLocale) {
    std::locale german;
    try {
        // Throws when the locale is not installed; the test then skips before any global state has
        // changed.
        german = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    const std::locale old = std::locale::global(german);
    // Streams follow the global C++ locale while snprintf follows the C locale, so both are made
    // to use the comma.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const std::string cText = probe;

    // Results are only collected here and checked after the old locale is back; a fatal check in
    // between would leave the function and pass the comma on to later tests.
    const std::string acnum = ToolMgr::Instance().ACNum(12340);
    double parsed = 0.0;
    const bool ok = Util::TryDoubleParse("2.5", parsed);
    const ParsedTable table = D2TableMgr::LoadTableByText("boost", "d\nIndex\tBoostType\tMultiple\tTime\tIconStr\n1\tBoost_x2\t1.5\t60\tx\n");
    // Emptied first, so that row 1 found below comes from the text above and not from an earlier
    // load.
    RefBoost::cacheMap.clear();
    D2TableMgr::LoadByTable(RefBoost::cacheMap, table);

    std::setlocale(LC_ALL, "C");
    std::locale::global(old);
    EXPECT_EQ(cText, "1,5");  // the locale really is in force
    EXPECT_EQ(acnum, "12.34" + U1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parsed, 2.5);
    ASSERT_NE(RefBoost::cacheMap.Find(1), nullptr);
    EXPECT_FLOAT_EQ(RefBoost::cacheMap.Find(1)->Multiple, 1.5f);
}

// Builds on CoreFixture directly, so the SetUp above that loads the reference tables does not run
// for these tests.
struct UtilTest : CoreFixture {};

TEST_F(UtilTest, ChildControlsAndMissingComponents) {
    engine::GameObject* win = engine::Engine::Get().scene().CreateGameObject("Win");
    engine::GameObject* btn = win->CreateChild("Root")->CreateChild("BG")->CreateChild("btnClose");
    auto* image = btn->AddComponent<engine::Image>();
    // The path starts below the object passed in, so "Win" itself is not part of it.
    EXPECT_EQ(Util::GetChildControl<engine::Image>(win, "Root/BG/btnClose"), image);
    EXPECT_EQ(Util::GetChildControl<engine::Image>(win, "Root/BG"), nullptr);        // no such component
    EXPECT_EQ(Util::GetChildControl<engine::Image>(win, "Root/Nope/btnClose"), nullptr);
    EXPECT_EQ(Util::GetChildControl<engine::Image>(nullptr, "Root"), nullptr);

    engine::GameObject* bg = win->Find("Root/BG");
    auto* added = Util::AddMissingComponent<engine::Image>(bg);
    ASSERT_NE(added, nullptr);
    // A second call returns the component added by the first instead of adding another.
    EXPECT_EQ(Util::AddMissingComponent<engine::Image>(bg), added);
    EXPECT_EQ(Util::AddMissingComponent<engine::Image>(btn), image);
}

// Just the signature and the IHDR chunk: the sprite loader reads the header only.
std::string TinyPng(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&s](uint32_t v) {
        // Highest byte first, as PNG stores its numbers: 37 becomes 00 00 00 25 in hex.
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The chunk length: 4 bytes of width, 4 of height and the 5 appended after them.
    be32(13);
    s += "IHDR";
    be32(w);
    be32(h);
    // The length is given because the bytes contain zeros; without it the string would end after
    // two of them.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    // Fills the checksum field with zeros, which is enough only for a reader that does not verify
    // it.
    be32(0);
    return s;
}

TEST_F(UtilTest, SetSprite) {
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "util_sprites";
    std::filesystem::create_directories(root / "Atlas/UI");
    std::ofstream(root / "Atlas/UI/coin_02.png", std::ios::binary) << TinyPng(37, 5);
    engine::Resources::SetRoot(root.string());

    engine::GameObject* go = engine::Engine::Get().scene().CreateGameObject("Icon");
    auto* rt = go->AddComponent<engine::RectTransform>();
    auto* image = go->AddComponent<engine::Image>();

    // No folder is given, and the path checked below shows that "UI" is the default.
    Util::SetSprite(image, "coin_02");
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->resourcePath, "Atlas/UI/coin_02");
    EXPECT_EQ(rt->sizeDelta, engine::Vector2(100, 100));  // size kept without setNative
    // The fourth argument sizes the rect to the sprite, here 37 by 5 from the header written
    // above.
    Util::SetSprite(image, "coin_02", "UI", true);
    EXPECT_EQ(rt->sizeDelta, engine::Vector2(37, 5));
    EXPECT_TRUE(engine::Log::Captured().empty());

    // A sprite that cannot be found clears the image instead of leaving the coin on it.
    Util::SetSprite(image, "missing", "Map");
    EXPECT_EQ(image->sprite, nullptr);
    std::vector<std::string> errors;
    for (const auto& l : engine::Log::Captured()) errors.push_back(l.text);
    // A failed load logs two lines; only the second, which names folder and sprite, is compared.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Sprite is null Map/missing");
    Util::SetSprite(nullptr, "coin_02");  // no image: nothing happens
    // The root is shared by the whole process, so it is pointed back at the real resources for the
    // tests that follow.
    engine::Resources::SetRoot(AR_RESOURCES_DIR);
}

}  // namespace
