// The game binary and its save store: a data folder or store file that cannot
// be written, another process holding the store's lock, the data folder's
// mode and store texts that are not UTF-8.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <fmt/format.h>

#include "AppRun.h"

namespace fs = std::filesystem;

namespace {

// Permission checks must hold as root too: the game runs as a user that owns
// nothing here.
constexpr const char* kOtherUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool AnySetAside(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

unsigned Mode(const fs::path& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

struct SaveStoreRun : AppRun {
    std::string Tool(const std::string& args) const {
        return Bin() + " prefs --data-dir " + data.string() + " " + args;
    }
    // A saved game (Grade 7) that the other user may read but not write:
    // in a folder of its own (`ownFolder`, the store file read-only) or in
    // someone else's folder.
    void SaveGameTheOtherUserCannotWrite(bool ownFolder) {
        std::string out;
        ASSERT_EQ(Shell(Tool("set Grade int 7"), &out), 0) << out;
        ::chmod(dir.c_str(), 0755);
        ::chmod(data.c_str(), 0755);
        ::chmod((data / "prefs.sqlite").c_str(), ownFolder ? 0400 : 0644);
        if (ownFolder && ::geteuid() == 0) {
            ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chown((data / "prefs.sqlite").c_str(), 65534, 65534), 0);
        }
    }
};

}  // namespace

// Headless and the store tool refuse in one line and exit 1; the saved game
// is neither set aside nor changed, and reading it still works.
TEST_F(SaveStoreRun, ASaveThatCannotBeWrittenIsNamedInOneLineAndKeptAsItIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the game as another user";
    for (const bool ownFolder : {false, true}) {
        SCOPED_TRACE(ownFolder ? "read-only store file in the player's folder" : "folder the player cannot write");
        fs::remove_all(data);
        SaveGameTheOtherUserCannotWrite(ownFolder);
        const std::string before = Bytes(data / "prefs.sqlite");
        std::string out;

        EXPECT_EQ(Shell(kOtherUser + Bin() + " --headless --seconds 0.5 --data-dir " + data.string(), &out), 1) << out;
        EXPECT_EQ(Lines(out), 1) << out;
        EXPECT_NE(out.find("cannot be saved"), std::string::npos) << out;
        EXPECT_NE(out.find((data / "prefs.sqlite").string()), std::string::npos) << out;

        EXPECT_EQ(Shell(kOtherUser + Tool("set Grade int 8"), &out), 1) << out;
        EXPECT_EQ(Lines(out), 1) << out;
        EXPECT_NE(out.find("cannot save"), std::string::npos) << out;

        EXPECT_EQ(Shell(kOtherUser + Tool("list"), &out), 0) << out;
        EXPECT_EQ(out, "Grade\tint\t7\n");

        EXPECT_EQ(Bytes(data / "prefs.sqlite"), before);
        EXPECT_FALSE(AnySetAside(data));
    }
}

// Another process holds the store's lock for the whole session: the tip line
// says that the game is not saving and why, and the quit (after waiting for the
// lock) says so too and does not exit 0.
TEST_F(SaveStoreRun, AStoreLockedByAnotherProcessIsShownAndTheQuitFails) {
    std::string out;
    ASSERT_EQ(Shell(Tool("set Grade int 3"), &out), 0) << out;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const int rc = RunScript("give gold 100\nwait 2\ndump d.json\ngive gold 100\nquit\n", &out);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(rc, 1) << out;
    EXPECT_NE(out.find("progress not saved"), std::string::npos) << out;
    EXPECT_NE(out.find("locked"), std::string::npos) << out;
    const auto d = ReadJson("d.json");
    ASSERT_TRUE(d["tip"].is_string()) << d["tip"];
    EXPECT_EQ(d["tip"], "Not saving: database is locked");
}

// A folder made by --data-dir is the owner's alone, like the default one.
TEST_F(SaveStoreRun, AFolderMadeForTheSaveIsTheOwnersAlone) {
    data = dir / "saves" / "slot";
    std::string out;
    ASSERT_EQ(Shell("umask 022 && " + Tool("set Grade int 2"), &out), 0) << out;
    EXPECT_EQ(Mode(dir / "saves"), 0700u);
    EXPECT_EQ(Mode(data), 0700u);
    // A folder that was there already keeps its mode.
    EXPECT_EQ(Mode(dir), 0700u);
    fs::create_directories(dir / "shared");
    ::chmod((dir / "shared").c_str(), 0755);
    data = dir / "shared";
    ASSERT_EQ(Shell(Tool("set Grade int 2"), &out), 0) << out;
    EXPECT_EQ(Mode(dir / "shared"), 0755u);
}

// A stored text that is not UTF-8 (and the log line that quotes it) reaches
// the dump and expect written escaped instead of stopping the script.
TEST_F(SaveStoreRun, AStoredTextThatIsNotUtf8IsDumpedEscaped) {
    std::string out;
    ASSERT_EQ(Shell(Tool("set Gold string \"$(printf 'x\\377')\""), &out), 0) << out;
    ASSERT_EQ(RunScript("wait 0.2\ndump d.json\nexpect log != []\n", &out), 0) << out;
    const auto d = ReadJson("d.json");
    ASSERT_FALSE(d.is_discarded());
    bool logged = false;
    for (const auto& line : d["log"]) logged = logged || line.get<std::string>().find("x\\xff") != std::string::npos;
    EXPECT_TRUE(logged) << d["log"];
}

// A full world flying for an hour (ten routes, large frames to be quick)
// keeps the store's write-ahead log small while the game runs; it is looked
// at right after the hour, the game then killed before its quit could tidy up.
TEST_F(SaveStoreRun, AnHourOfAFullWorldKeepsTheSaveLogSmall) {
    std::string out;
    for (const char* pref : {"Airport_1_2_UNLOCK_STATE string Unlock", "Airport_1_3_UNLOCK_STATE string Unlock",
                             "Airport_1_4_UNLOCK_STATE string Unlock", "Airport_1_5_UNLOCK_STATE string Unlock",
                             "GUIDE_INDEX int 3"})
        ASSERT_EQ(Shell(Tool(std::string("set ") + pref), &out), 0) << out;
    std::string script = "frames 2\n";
    for (int a = 1; a <= 5; ++a)
        for (int b = a + 1; b <= 5; ++b) script += fmt::format("drag-airports {} {}\n", a, b);
    script += "expect routes.9.finish == 5\nwait 3600\ndump hour.json\nwait 3600\n";
    std::ofstream(dir / "script.txt") << script;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::chdir(dir.c_str());
        execl(Bin().c_str(), Bin().c_str(), "--headless", "--seed", "1", "--dt", "0.1", "--data-dir", data.c_str(),
              "--script", (dir / "script.txt").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool hour = false;
    for (int i = 0; i < 1200 && !hour; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        hour = fs::exists(dir / "hour.json") && !ReadJson("hour.json").is_discarded();
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
    }
    const auto wal = fs::exists(data / "prefs.sqlite-wal") ? fs::file_size(data / "prefs.sqlite-wal") : 0;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(hour) << "the hour was not played";
    const auto d = ReadJson("hour.json");
    EXPECT_EQ(d["routes"].size(), 10u);
    EXPECT_GT(wal, 0u);
    EXPECT_LT(wal, std::uintmax_t{4} << 20);
}

// In the window a save that cannot be written does not stop the game: it
// plays from the saved values, its title says that progress is not being
// saved, and the run ends saying so with exit 1.
TEST_F(SaveStoreRun, TheWindowOnASaveThatCannotBeWrittenPlaysOnAndSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the game as another user";
    std::string out;
    if (Shell("command -v Xvfb && command -v xdotool", &out) != 0) GTEST_SKIP() << "Xvfb or xdotool missing";
    SaveGameTheOtherUserCannotWrite(false);
    const std::string before = Bytes(data / "prefs.sqlite");
    std::string disp;
    const pid_t xvfb = StartXvfb(&disp);
    ASSERT_GE(xvfb, 0) << "Xvfb did not start";
    const std::string log = (dir / "window.txt").string();
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        setenv("DISPLAY", disp.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        std::freopen(log.c_str(), "w", stdout);
        std::freopen(log.c_str(), "a", stderr);
        execlp("setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", Bin().c_str(), "--data-dir",
               data.c_str(), "--frames", "240", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Looks for the title until it shows or the game has ended.
    int found = -1, st = 0;
    bool ended = false;
    while (!(ended = waitpid(game, &st, WNOHANG) == game)) {
        found = Shell("DISPLAY=" + disp + " xdotool search --name 'progress is not being saved'", &out);
        if (found == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) waitpid(game, &st, 0);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    EXPECT_EQ(found, 0) << out;
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 1);
    const std::string said = Bytes(log);
    EXPECT_NE(said.find("airroutes: progress not saved: "), std::string::npos) << said;
    EXPECT_NE(said.find("playing from its saved values"), std::string::npos) << said;
    EXPECT_EQ(Bytes(data / "prefs.sqlite"), before);
    EXPECT_FALSE(AnySetAside(data));
}
