// Reset progress in the real game: the old store is kept whole beside the
// new one, and a second reset keeps a second backup rather than replacing
// the first.
#include <filesystem>
#include <string>
#include <vector>

#include "AppRun.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

using ResetProgressRun = AppRun;

std::vector<std::filesystem::path> Backups(const std::filesystem::path& data) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(data))
        if (e.path().filename().string().starts_with("prefs.sqlite.backup-")) out.push_back(e.path());
    return out;
}

const char* kResetFromTheSettings = R"(frames 2
tap BattleWindow Root/btnSettings
wait 0.5
tap SettingsWindow Root/BG/btnReset
wait 0.5
tap ResetProgressWindow Root/BG/btnConfirm
frames 3
)";

TEST_F(ResetProgressRun, TheOldSaveIsKeptWholeBesideTheNewGame) {
    std::string out;
    ASSERT_EQ(RunScript("frames 2\ngive gold 1000000\nact unlock-airport 2\ngive exp 100\nact level-up\n", &out), 0)
        << out;
    ASSERT_EQ(RunScript(kResetFromTheSettings, &out), 0) << out;
    auto backups = Backups(data);
    ASSERT_EQ(backups.size(), 1u);
    {
        auto old = engine::PreferenceStore::OpenFile(backups[0].string());
        EXPECT_EQ(old.GetInt("Grade"), 2);
        EXPECT_EQ(old.GetString("Airport_1_2_UNLOCK_STATE"), "Unlock");
        auto now = engine::PreferenceStore::OpenFile((data / "prefs.sqlite").string());
        EXPECT_FALSE(now.HasKey("Grade"));
        EXPECT_NE(now.GetString("Airport_1_2_UNLOCK_STATE"), "Unlock");
    }
    // Resetting the new game again keeps both backups.
    ASSERT_EQ(RunScript("frames 2\ngive exp 100\nact level-up\n" + std::string(kResetFromTheSettings).substr(9), &out), 0)
        << out;
    backups = Backups(data);
    ASSERT_EQ(backups.size(), 2u);
    int grades = 0;
    for (const auto& b : backups) grades += engine::PreferenceStore::OpenFile(b.string()).GetInt("Grade").value_or(0);
    EXPECT_EQ(grades, 4);  // both backups hold a level-2 game
}

}  // namespace
