// Wallet, player level and score: saved forms, clamping and the messages in order.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../core/CoreFixture.h"
#include "core/GameEnums.h"
#include "core/Send.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"

namespace {

// Runs the wallet, level and score managers against the fixture's store and checks three things
// side by side: the value in memory, the saved form, and the messages posted. An observer turns
// each message into one line of text and appends it to posts, so a test can compare a whole
// sequence at once. Restart() drops the singletons and starts the three managers again without
// clearing the store, so whatever was saved earlier is what they load. It leaves posts alone too,
// and a test that wants only later messages has to clear them itself.
struct WalletTest : CoreFixture {
    std::vector<std::string> posts;
    void SetUp() override {
        CoreFixture::SetUp();
        // The lambda holds this and writes to posts, so the observer must not outlive the test
        // object; TearDown removes it.
        Send::SetObserver([this](SendType t, MsgArgs a) {
            std::string s(SendTypeName(t));
            for (const MsgArg& v : a) {
                switch (v.kind()) {
                    case MsgArg::Kind::Int32: s += " " + std::to_string(v.As<int32_t>()); break;
                    case MsgArg::Kind::Float: s += " " + fmt::format("{}", v.As<float>()); break;
                    case MsgArg::Kind::Double: s += " " + fmt::format("{}", v.As<double>()); break;
                    // An enum argument prints as the bare word, so an expected line shows that one
                    // was sent and in which place, but not its value.
                    case MsgArg::Kind::Enum: s += " enum"; break;
                    default: s += " ?"; break;
                }
            }
            posts.push_back(s);
        });
    }
    void TearDown() override {
        // The observer goes before the base teardown, so a message posted during that teardown
        // can't reach this test's posts.
        Send::SetObserver(nullptr);
        CoreFixture::TearDown();
    }
    void Restart() {
        // The old instances have to go first: without the reset a test would read values still
        // held in memory instead of those loaded from the store.
        Singletons::ResetAllForTests();
        GradeMgr::Instance().Init();
        CurrencyMgr::Instance().Init();
        ScoreMgr::Instance().Init();
    }
};

}  // namespace

TEST_F(WalletTest, FirstStartDefaults) {
    Restart();
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), 1500.0);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Diamond(), 0.0);
    EXPECT_EQ(GradeMgr::Instance().CurGrade(), 1);
    EXPECT_FLOAT_EQ(GradeMgr::Instance().CurExp(), 1.0f);
    EXPECT_FLOAT_EQ(GradeMgr::Instance().MaxExp(), 50.0f);
    // 1 experience out of a cap of 50 is 1 / 50 = 0.02.
    EXPECT_FLOAT_EQ(GradeMgr::Instance().GetPercent(), 0.02f);
    EXPECT_EQ(ScoreMgr::Instance().BestScore(), 0);
    EXPECT_TRUE(posts.empty());  // loading announces nothing
}

TEST_F(WalletTest, GoldKeepsFractionsInMemoryAndSavesWholeNumbers) {
    Restart();
    CurrencyMgr::Instance().SetGold(1234.5);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), 1234.5);
    // Only the saved text is rounded: 1234.5 goes up to 1235 while memory keeps the half, so the
    // fraction is lost at the next restart and not before.
    EXPECT_EQ(store.GetString("Gold"), "1235");
    Restart();
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), 1235.0);
    struct Case {
        double value;
        const char* saved;
    };
    // Halves round away from zero, so -2.5 saves as -3, not -2. 1e20 is beyond a 64-bit integer
    // (about 9.2e18), so its digits can't come from a plain integer cast.
    for (const Case& c : {Case{-2.5, "-3"}, Case{0.4, "0"}, Case{1e20, "100000000000000000000"}}) {
        CurrencyMgr::Instance().SetDiamond(c.value);
        EXPECT_EQ(store.GetString("DIAMOND"), c.saved) << c.value;
    }
}

TEST_F(WalletTest, GoldMessagesEarnSpendAndUnchanged) {
    Restart();
    CurrencyMgr::Instance().SetGold(1600);
    CurrencyMgr::Instance().SetGold(1550);
    CurrencyMgr::Instance().SetGold(1550);
    // The amount is the size of the change without its sign: 1500 to 1600 gives 100, and 1600 down
    // to 1550 gives 50. Setting the same amount again still posts both messages, with 0.
    EXPECT_EQ(posts, (std::vector<std::string>{"GoldChange", "MissionValueAdd enum 100 0", "GoldChange",
                                               "MissionValueAdd enum 50 0", "GoldChange", "MissionValueAdd enum 0 0"}));
}

TEST_F(WalletTest, UnparsableSavedGoldLoadsAsZeroWithAnError) {
    // Written before Restart(), because the saved text is read when CurrencyMgr starts.
    store.SetString("Gold", "lots");
    Restart();
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), 0.0);
    bool logged = false;
    // rfind with position 0 is a "starts with" test: the error line must open with the unreadable
    // text itself.
    for (const auto& l : engine::Log::Captured())
        if (l.level == engine::LogLevel::Error && l.text.rfind("lots Error:", 0) == 0) logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(WalletTest, ExperienceStopsAtTheCap) {
    Restart();
    GradeMgr::Instance().SetCurExp(49.9f);
    // The expected text is built from the same float division, so it matches digit for digit.
    // Below the cap no EnableUpgradeBtn is posted.
    EXPECT_EQ(posts, (std::vector<std::string>{fmt::format("ExpChange {}", 49.9f / 50.0f)}));
    posts.clear();
    GradeMgr::Instance().SetCurExp(60.0f);
    EXPECT_FLOAT_EQ(GradeMgr::Instance().CurExp(), 50.0f);
    // 60 is cut to the cap of 50 before the fraction is taken, so it reads 1 and not 1.2. The
    // button message comes ahead of the experience message.
    EXPECT_EQ(posts, (std::vector<std::string>{"EnableUpgradeBtn", "ExpChange 1"}));
    EXPECT_TRUE(GradeMgr::Instance().CheckExpMax());
    EXPECT_FLOAT_EQ(*store.GetFloat("CUR_EXP"), 50.0f);
}

TEST_F(WalletTest, UpgradeTakesTheNextLevelAndEmptiesExperience) {
    Restart();
    GradeMgr::Instance().SetCurExp(50.0f);
    posts.clear();
    GradeMgr::Instance().Upgrade();
    EXPECT_EQ(posts, (std::vector<std::string>{"GradeChange 1 2", "RefreshNewButton", "ExpChange 0"}));
    EXPECT_EQ(store.GetInt("Grade"), 2);
    EXPECT_FLOAT_EQ(*store.GetFloat("CUR_EXP"), 0.0f);
    EXPECT_FLOAT_EQ(GradeMgr::Instance().MaxExp(), 80.0f);
    // The cap grows by 30 a level from 50 at level 1: level 3 gives 50 + 2 * 30 = 110, level 10
    // gives 50 + 9 * 30 = 320.
    for (auto [level, cap] : {std::pair{3, 110.0f}, std::pair{10, 320.0f}}) {
        GradeMgr::Instance().SetCurGrade(level);
        EXPECT_FLOAT_EQ(GradeMgr::Instance().MaxExp(), cap);
    }
}

TEST_F(WalletTest, BadStoredWalletAndLevelLoadInRangeWithAWarning) {
    // A value no play can leave (or one an older build let overflow) loads as
    // the nearest valid one, naming its key; the level-up stays offered.
    constexpr double kMax = std::numeric_limits<double>::max();
    struct Case {
        const char* key;
        const char* text;  // stored as a string, or null for `i` / `f`
        int i;
        float f;
        double gold, diamond;
        int grade;
        float exp;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils one key and expects the others at their first-start values: 1500 gold, no
    // diamonds, level 1, 1 experience. Too large goes to the top of the range and negative to the
    // bottom; NaN experience, which has no nearest value, becomes 0.
    const Case cases[] = {
        {"Gold", "inf", 0, 0, kMax, 0, 1, 1.0f},
        {"Gold", "1e400", 0, 0, kMax, 0, 1, 1.0f},
        {"Gold", "-250", 0, 0, 0, 0, 1, 1.0f},
        {"DIAMOND", "-3", 0, 0, 1500, 0, 1, 1.0f},
        {"DIAMOND", "INF", 0, 0, 1500, kMax, 1, 1.0f},
        {"Grade", nullptr, -4, 0, 1500, 0, 1, 1.0f},
        {"Grade", nullptr, 0, 0, 1500, 0, 1, 1.0f},
        {"CUR_EXP", nullptr, 0, nan, 1500, 0, 1, 0.0f},
        {"CUR_EXP", nullptr, 0, -8.0f, 1500, 0, 1, 0.0f},
        {"CUR_EXP", nullptr, 0, 70.0f, 1500, 0, 1, 50.0f},
        {"CUR_EXP", nullptr, 0, std::numeric_limits<float>::infinity(), 1500, 0, 1, 50.0f},
    };
    for (const Case& c : cases) {
        // Both the store and the captured log are emptied for each row, or an earlier row's bad
        // value or warning could make this one pass.
        store.DeleteAll();
        engine::Log::ClearCapture();
        if (c.text) store.SetString(c.key, c.text);
        else if (std::string(c.key) == "Grade") store.SetInt(c.key, c.i);
        else store.SetFloat(c.key, c.f);
        Restart();
        const std::string what = fmt::format("{} {} {} {}", c.key, c.text ? c.text : "", c.i, c.f);
        EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), c.gold) << what;
        EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Diamond(), c.diamond) << what;
        EXPECT_EQ(GradeMgr::Instance().CurGrade(), c.grade) << what;
        EXPECT_FLOAT_EQ(GradeMgr::Instance().CurExp(), c.exp) << what;
        EXPECT_LE(GradeMgr::Instance().GetPercent(), 1.0f) << what;
        bool warned = false;
        for (const auto& l : engine::Log::Captured())
            if (l.level == engine::LogLevel::Warning && l.text.rfind(std::string(c.key) + " ", 0) == 0 &&
                l.text.find("out of range") != std::string::npos)
                warned = true;
        EXPECT_TRUE(warned) << what;
    }
    // Experience at the cap still offers the level-up.
    store.DeleteAll();
    // Level 1 caps experience at 50, so 70 loads as 50, which counts as full.
    store.SetFloat("CUR_EXP", 70.0f);
    Restart();
    EXPECT_TRUE(GradeMgr::Instance().CheckExpMax());
}

TEST_F(WalletTest, CashPastTheLargestAmountStaysThereAndReadsBack) {
    // Twice 1e308 is infinite: the wallet stops at the largest finite
    // amount, saves it as digits, and a restart reads the same amount.
    constexpr double kMax = std::numeric_limits<double>::max();
    Restart();
    // The first pass gives about 1e308, which still fits in a double; the second sum overflows to
    // infinity before the setter sees it.
    for (int i = 0; i < 2; ++i) {
        CurrencyMgr::Instance().SetGold(CurrencyMgr::Instance().Gold() + 1e308);
        CurrencyMgr::Instance().SetDiamond(CurrencyMgr::Instance().Diamond() + 1e308);
    }
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), kMax);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Diamond(), kMax);
    for (const char* key : {"Gold", "DIAMOND"}) {
        const std::string text = *store.GetString(key);
        // Digits only: a saved "inf", an exponent or a sign would fail here.
        EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << key << " " << text;
    }
    // A write that is no number at all leaves the amount as it was.
    CurrencyMgr::Instance().SetGold(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), kMax);
    EXPECT_EQ(CurrencyMgr::FormatWhole(std::numeric_limits<double>::infinity()), CurrencyMgr::FormatWhole(kMax));
    // The formatter has no earlier amount to fall back on, so NaN prints as 0, whereas SetGold
    // above ignores it.
    EXPECT_EQ(CurrencyMgr::FormatWhole(std::numeric_limits<double>::quiet_NaN()), "0");
    // Amounts each side of the largest that fits a 64-bit integer read the
    // same as the double's own whole-number text.
    for (const double v : {0.4, -0.0, 1.5, 2.5, 1499.5, 123456789.0, 9007199254740993.0, 8.99999999999e18, 9.0e18,
                           9.3e18, 1.8e19, 1e30, -3.5, -8.99999999999e18, -9.5e18})
        EXPECT_EQ(CurrencyMgr::FormatWhole(v), fmt::format("{:.0f}", std::round(v) == 0.0 ? 0.0 : std::round(v)))
            << v;
    // Cleared just before the restart, so the empty log expected below speaks for loading alone.
    engine::Log::ClearCapture();
    Restart();
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), kMax);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Diamond(), kMax);
    EXPECT_TRUE(engine::Log::Captured().empty());  // nothing out of range, nothing unreadable
}

TEST_F(WalletTest, RaisingTheScoreRaisesTheBestFirst) {
    Restart();
    ScoreMgr::Instance().SetScore(3);
    // The best is put above the current score, so that 7 has to pass both 3 and 5.
    ScoreMgr::Instance().SetBestScore(5);
    posts.clear();
    ScoreMgr::Instance().SetScore(7);
    EXPECT_EQ(ScoreMgr::Instance().BestScore(), 7);
    EXPECT_EQ(store.GetInt("BestScore"), 7);
    // ScoreChange carries the step and then the new score: 7 - 3 = 4, then 7. The step is counted
    // from the current score, not from the best of 5.
    EXPECT_EQ(posts, (std::vector<std::string>{"TaskValueChange enum", "ScoreChange 4 7"}));
}
