#include "platform/prefs/PreferenceStore.h"

#include "platform/log/Log.h"
#include "platform/prefs/PrefText.h"
#include "support/TempDir.h"
#include "platform/prefs/SqliteBlockPool.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <chrono>
#include <csignal>
#include <grp.h>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <sqlite3.h>

namespace engine {

// Readable failure messages for values.
[[maybe_unused]] static void PrintTo(const PrefValue& v, std::ostream* os) {
    *os << FormatPrefKind(v.kind) << ' ' << FormatPrefValue(v);
}

namespace {

namespace fs = std::filesystem;
using engine::testing::TempDir;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Garbage(std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        s[i] = static_cast<char>(seed >> 16);
    }
    return s;
}

unsigned Mode(const std::string& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Runs SQL on a file with a plain SQLite connection, as another process would.
void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

// The root page of a table or index, read with a plain SQLite connection.
int RootPage(const std::string& path, const std::string& name) {
    sqlite3* db = nullptr;
    int page = 0;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            page = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return page;
}

// Runs `body` in a child process as an unprivileged user that owns nothing
// here, so that file permissions hold even for a test run as root. The
// child's exit status: 0 when every check of `body` held, else the number of
// the check that failed (printed with its reason on standard error).
constexpr uid_t kOtherUser = 65534;
int AsOtherUser(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
                                 ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

#define CHILD_CHECK(n, cond)                                                                       \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "check %d failed: %s\n", n, #cond);                                \
            return n;                                                                              \
        }                                                                                          \
    } while (0)

std::vector<std::string> ErrorsLogged() {
    std::vector<std::string> out;
    for (const LogLine& line : Log::Captured()) {
        if (line.level == LogLevel::Error) {
            out.push_back(line.text);
        }
    }
    return out;
}

// Quiet stderr and a clean capture for every test; the errors these tests
// provoke are checked through the capture.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_stderrWas = Log::StderrEnabled();
        Log::SetStderr(false);
        Log::ClearCapture();
    }
    void TearDown() override { Log::SetStderr(m_stderrWas); }

    std::string StorePath() const { return m_dir.File("prefs.db"); }

    TempDir m_dir;
    bool m_stderrWas = true;
};

// --- Semantics shared by both backings -----------------------------------

enum class Backing { Memory, File };

class PrefsSemanticsTest : public PrefsTest, public ::testing::WithParamInterface<Backing> {
protected:
    PreferenceStore Make() {
        return GetParam() == Backing::Memory ? PreferenceStore::InMemory()
                                             : PreferenceStore::OpenFile(StorePath());
    }
};

TEST_P(PrefsSemanticsTest, WritingAKeyReplacesValueAndKind) {
    PreferenceStore store = Make();
    store.SetInt("k", 7);
    store.SetString("k", "seven");
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_EQ(store.GetInt("k"), std::nullopt);
    EXPECT_EQ(store.GetString("k"), "seven");
    store.SetFloat("k", 7.5f);
    EXPECT_EQ(store.GetString("k"), std::nullopt);
    EXPECT_EQ(store.GetFloat("k"), 7.5f);
    store.SetInt("k", -1);
    ASSERT_NE(store.Find("k"), nullptr);
    EXPECT_EQ(*store.Find("k"), PrefValue::Int(-1));
}

TEST_P(PrefsSemanticsTest, TypedGettersAnswerOnlyForTheirOwnKind) {
    PreferenceStore store = Make();
    store.SetInt("i", 3);
    store.SetFloat("f", 3.0f);
    store.SetString("s", "3");

    struct Case {
        const char* key;
        bool asInt, asFloat, asString;
    };
    const Case cases[] = {
        {"i", true, false, false},
        {"f", false, true, false},
        {"s", false, false, true},
        {"missing", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key).has_value(), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key).has_value(), c.asFloat);
        EXPECT_EQ(store.GetString(c.key).has_value(), c.asString);
        EXPECT_EQ(store.HasKey(c.key), c.asInt || c.asFloat || c.asString);
    }
}

TEST_P(PrefsSemanticsTest, DeleteKeyAndDeleteAll) {
    PreferenceStore store = Make();
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    EXPECT_TRUE(store.DeleteKey("a"));
    EXPECT_FALSE(store.DeleteKey("a"));
    EXPECT_FALSE(store.DeleteKey("never"));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.Find("a"), nullptr);
    EXPECT_EQ(store.Count(), 1u);

    store.SetString("a", "back");
    EXPECT_EQ(store.GetString("a"), "back");

    store.DeleteAll();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_FALSE(store.HasKey("b"));
}

TEST_P(PrefsSemanticsTest, EntriesAreSortedByKey) {
    PreferenceStore store = Make();
    store.SetString("b", "x");
    store.SetInt("a", 1);
    store.SetFloat("c", 0.5f);
    store.SetInt("B", 2);
    store.DeleteKey("c");
    const auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, "B");
    EXPECT_EQ(entries[1].first, "a");
    EXPECT_EQ(entries[2].first, "b");
    EXPECT_EQ(entries[2].second, PrefValue::String("x"));
}

// Room made for a key that play writes later is not a key: nothing reads,
// lists, counts or saves it until it is written, through any commit.
TEST_P(PrefsSemanticsTest, AReservedKeyStaysAbsentAndUnsavedUntilWritten) {
    {
        PreferenceStore store = Make();
        store.SetInt("kept", 1);
        store.Commit();
        store.ReserveKey("later");
        store.ReserveKey("kept");
        EXPECT_FALSE(store.HasPendingChanges());
        EXPECT_FALSE(store.HasKey("later"));
        EXPECT_EQ(store.Find("later"), nullptr);
        EXPECT_FALSE(store.DeleteKey("later"));
        EXPECT_EQ(store.GetInt("kept"), 1);
        EXPECT_EQ(store.Count(), 1u);
        EXPECT_EQ(store.Entries().size(), 1u);
        store.SetInt("other", 2);
        ASSERT_TRUE(store.Commit());
        EXPECT_FALSE(store.HasKey("later"));
        store.SetInt("later", 5);
        EXPECT_EQ(store.GetInt("later"), 5);
        EXPECT_EQ(store.Count(), 3u);
        if (GetParam() == Backing::Memory) return;
        // Written after a commit that kept its room: saved like any key.
        ASSERT_TRUE(store.Commit());
    }
    PreferenceStore reopened = Make();
    const auto entries = reopened.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1], std::make_pair(std::string("later"), PrefValue::Int(5)));
}

INSTANTIATE_TEST_SUITE_P(Backings, PrefsSemanticsTest, ::testing::Values(Backing::Memory, Backing::File),
                         [](const auto& info) {
                             return std::string(info.param == Backing::Memory ? "Memory" : "File");
                         });

// --- Persistence ----------------------------------------------------------

TEST_F(PrefsTest, InMemoryStoreHasNothingToCommit) {
    PreferenceStore store = PreferenceStore::InMemory();
    store.SetInt("a", 1);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(store.GetInt("a"), 1);
}

TEST_F(PrefsTest, OnlyCommittedValuesReachTheFile) {
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    ASSERT_TRUE(store.IsPersistent());
    store.SetInt("committed", 1);
    store.SetString("text", "hello\nworld");
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_TRUE(store.Commit());
    EXPECT_FALSE(store.HasPendingChanges());
    store.SetInt("pending", 2);
    store.SetInt("committed", 10);

    // A second reader sees the file as it is now, without the pending frame.
    {
        PreferenceStore reader = PreferenceStore::OpenFile(StorePath());
        EXPECT_EQ(reader.GetInt("committed"), 1);
        EXPECT_EQ(reader.GetString("text"), "hello\nworld");
        EXPECT_FALSE(reader.HasKey("pending"));
    }
    EXPECT_TRUE(store.Commit());
    PreferenceStore reader = PreferenceStore::OpenFile(StorePath());
    EXPECT_EQ(reader.GetInt("committed"), 10);
    EXPECT_EQ(reader.GetInt("pending"), 2);
    EXPECT_TRUE(ErrorsLogged().empty());
}

// A frame's commit runs on memory SQLite gave back before: once the first
// commits have filled the pool, committing changed values takes no new
// blocks from the system, and what was committed is on disk.
TEST_F(PrefsTest, FrameCommitsReuseSqliteMemory) {
    ASSERT_TRUE(engine::SqliteBlockPool::Install());
    const std::string last = "1000000000000000219";
    {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        auto commitChange = [&](int i) {
            store.SetString("Gold", fmt::format("{}", 1000000000000000000LL + i));
            store.SetInt("Spend", i);
            return store.Commit();
        };
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(commitChange(i));
        const std::size_t warm = engine::SqliteBlockPool::SystemBlocks();
        EXPECT_GT(warm, 0u);
        for (int i = 20; i < 220; ++i) ASSERT_TRUE(commitChange(i));
        EXPECT_EQ(engine::SqliteBlockPool::SystemBlocks(), warm);
    }
    PreferenceStore reader = PreferenceStore::OpenFile(StorePath());
    EXPECT_EQ(reader.GetString("Gold"), last);
    EXPECT_EQ(reader.GetInt("Spend"), 219);
}

TEST_F(PrefsTest, ClosingTheStoreCommitsWhatIsPending) {
    {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        store.SetFloat("volume", 0.25f);
    }
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    EXPECT_EQ(store.GetFloat("volume"), 0.25f);
}

TEST_F(PrefsTest, DeletesAndDeleteAllPersist) {
    {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        ASSERT_TRUE(store.Commit());
        store.DeleteKey("b");
        ASSERT_TRUE(store.Commit());
    }
    {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        EXPECT_EQ(store.Entries().size(), 2u);
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("c"), 3);
        // Keys written after a delete-all in the same frame survive it.
        store.DeleteAll();
        store.SetInt("c", 30);
        store.SetString("d", "new");
        ASSERT_TRUE(store.Commit());
    }
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    const auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::make_pair(std::string("c"), PrefValue::Int(30)));
    EXPECT_EQ(entries[1], std::make_pair(std::string("d"), PrefValue::String("new")));
}

TEST_F(PrefsTest, DeleteThenRewriteInOneFrameKeepsTheNewValue) {
    {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Commit());
        store.DeleteKey("a");
        store.SetString("a", "again");
        ASSERT_TRUE(store.Commit());
    }
    EXPECT_EQ(PreferenceStore::OpenFile(StorePath()).GetString("a"), "again");
}

TEST_F(PrefsTest, FloatsReadBackBitExact) {
    const float values[] = {
        0.1f,
        -0.0f,
        0.0f,
        1.0f / 3.0f,
        16777216.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        std::bit_cast<float>(0x7fc0'1234u), // NaN with a payload
        std::bit_cast<float>(0xffa0'0001u), // negative signalling NaN
    };
    {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        for (std::size_t i = 0; i < std::size(values); ++i) {
            store.SetFloat(fmt::format("f{:02}", i), values[i]);
        }
    }
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const auto got = store.GetFloat(fmt::format("f{:02}", i));
        ASSERT_TRUE(got.has_value()) << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(*got), std::bit_cast<uint32_t>(values[i]))
            << "value " << i << " = " << values[i];
    }
}

TEST_F(PrefsTest, ExtremeIntsAndOddStringsSurvive) {
    const std::string withNul("a\0b", 3);
    {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        store.SetInt("max", std::numeric_limits<int32_t>::max());
        store.SetString("empty", "");
        store.SetString("nul", withNul);
        store.SetString("", "empty key");
        store.SetString("utf8", "Zürich ✈");
    }
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetString("empty"), "");
    EXPECT_EQ(store.GetString("nul"), withNul);
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_EQ(store.GetString("utf8"), "Zürich ✈");
}

TEST_F(PrefsTest, CommitWithNothingChangedDoesNotTouchTheFile) {
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Commit());
    const auto walSize = fs::file_size(StorePath() + "-wal");
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(store.Commit());
    }
    EXPECT_EQ(fs::file_size(StorePath() + "-wal"), walSize);
    store.SetInt("a", 2);
    ASSERT_TRUE(store.Commit());
    EXPECT_GT(fs::file_size(StorePath() + "-wal"), walSize);
}

// An hour of frames that each save a little keeps the write-ahead log small:
// the store folds it in on its own after commits, without SQLite's automatic
// checkpoint (which would stall whichever frame triggers it).
TEST_F(PrefsTest, AnHourOfSavedFramesKeepsTheLogSmall) {
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    // Each of these commits appends a page or more to the log: unchecked,
    // the log would pass 25 MB.
    constexpr int kFrames = 6000;
    std::uintmax_t largest = 0;
    for (int i = 0; i < kFrames; ++i) {
        store.SetString("Gold", fmt::format("{}", 1500 + i * 37));
        store.SetInt(fmt::format("k{}", i % 7), i);
        ASSERT_TRUE(store.Commit());
        if (i % 50 == 0) {
            largest = std::max(largest, fs::file_size(StorePath() + "-wal"));
        }
    }
    largest = std::max(largest, fs::file_size(StorePath() + "-wal"));
    EXPECT_LT(largest, std::uintmax_t{4} << 20);
    EXPECT_GT(largest, 0u);
    EXPECT_TRUE(store.Checkpoint());
    EXPECT_EQ(fs::file_size(StorePath() + "-wal"), 0u);
    EXPECT_EQ(PreferenceStore::OpenFile(StorePath()).GetString("Gold"),
              fmt::format("{}", 1500 + (kFrames - 1) * 37));
    EXPECT_TRUE(ErrorsLogged().empty());
}

TEST_F(PrefsTest, FailedCommitKeepsChangesForTheNextOne) {
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    store.SetInt("kept", 1);
    ASSERT_TRUE(store.Commit());

    // Another connection holds the write lock, as a stuck process would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store.SetInt("kept", 2);
    store.DeleteAll();
    store.SetString("after", "x");
    EXPECT_FALSE(store.Commit());
    EXPECT_FALSE(store.Commit());
    EXPECT_TRUE(store.HasPendingChanges());
    const auto errors = ErrorsLogged();
    ASSERT_EQ(errors.size(), 1u) << "a run of failures is reported once";
    EXPECT_NE(errors[0].find(StorePath()), std::string::npos) << errors[0];

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_TRUE(store.Commit());
    EXPECT_FALSE(store.HasPendingChanges());
    PreferenceStore reader = PreferenceStore::OpenFile(StorePath());
    EXPECT_FALSE(reader.HasKey("kept"));
    EXPECT_EQ(reader.GetString("after"), "x");
}

// Another process holding the store's lock: a frame's commit gives up at
// once and the next frame retries; the quit waits for a lock that goes away
// and, when it stays, says that the changes are not saved.
TEST_F(PrefsTest, QuitWaitsForAnotherProcessesLockAndSaysWhenItStays) {
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    store.SetInt("kept", 1);
    ASSERT_TRUE(store.Commit());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("kept", 2);
    EXPECT_FALSE(store.Commit());
    EXPECT_NE(store.SaveProblem().find("locked"), std::string::npos) << store.SaveProblem();

    // Released while the quit waits: everything is saved.
    std::thread releaser([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(store.Checkpoint());
    releaser.join();
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_TRUE(store.SaveProblem().empty()) << store.SaveProblem();

    // Held through the quit: the quit reports that the change is not saved.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("kept", 3);
    EXPECT_FALSE(store.Checkpoint());
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_NE(store.SaveProblem().find("locked"), std::string::npos) << store.SaveProblem();
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(PreferenceStore::OpenFile(StorePath()).GetInt("kept"), 2);
}

// A full disk, played by a file size limit in a child process so that the
// test runner's own files are never affected.
TEST_F(PrefsTest, CommitOnAFullDiskFailsAndSucceedsOnceThereIsRoom) {
    const std::string big(1 << 20, 'x');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        store.SetInt("small", 1);
        if (!store.Commit()) {
            ::_exit(10);
        }
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t room = limit.rlim_cur;
        limit.rlim_cur = 256 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Log::ClearCapture();
        store.SetString("big", big);
        store.SetInt("small", 2);
        if (store.Commit() || store.Commit()) {
            ::_exit(11);
        }
        if (!store.HasPendingChanges() || store.GetInt("small") != 2) {
            ::_exit(12);
        }
        if (ErrorsLogged().size() != 1 || ErrorsLogged()[0].find(StorePath()) == std::string::npos) {
            ::_exit(13);
        }
        limit.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (!store.Commit() || store.HasPendingChanges()) {
            ::_exit(14);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "step that failed in the child";
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    EXPECT_EQ(store.GetInt("small"), 2);
    EXPECT_EQ(store.GetString("big"), big);
}

TEST_F(PrefsTest, FilesAreOwnerOnlyWhateverTheUmask) {
    for (mode_t mask : {mode_t{0}, mode_t{022}}) {
        SCOPED_TRACE(mask);
        fs::remove_all(m_dir.File("m"));
        fs::create_directory(m_dir.File("m"));
        const std::string path = m_dir.File("m/prefs.db");
        const mode_t old = ::umask(mask);
        {
            PreferenceStore store = PreferenceStore::OpenFile(path);
            store.SetInt("a", 1);
            ASSERT_TRUE(store.Commit());
            for (const char* suffix : {"", "-wal", "-shm"}) {
                EXPECT_EQ(Mode(path + suffix), 0600u) << suffix;
            }
        }
        ::umask(old);
    }
}

TEST_F(PrefsTest, ExistingFileIsMadeOwnerOnly) {
    { PreferenceStore::OpenFile(StorePath()).SetInt("a", 1); }
    ASSERT_EQ(::chmod(StorePath().c_str(), 0644), 0);
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    EXPECT_EQ(Mode(StorePath()), 0600u);
    EXPECT_EQ(store.GetInt("a"), 1);
}

TEST_F(PrefsTest, UnreadableRowsAreSkippedAndTheRestLoads) {
    { PreferenceStore::OpenFile(StorePath()).SetInt("good", 5); }
    RunSql(StorePath(), "INSERT INTO prefs VALUES('badkind', 9, 1, NULL, NULL);"
                        "INSERT INTO prefs VALUES('noint', 0, NULL, NULL, 'x');"
                        "INSERT INTO prefs VALUES('wide', 0, 5000000000, NULL, NULL);");
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    EXPECT_FALSE(store.RecoveredFromCorruption());
    EXPECT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.GetInt("good"), 5);
    ASSERT_FALSE(Log::Captured().empty());
    EXPECT_EQ(Log::Captured().back().level, LogLevel::Warning);
    EXPECT_NE(Log::Captured().back().text.find("badkind, noint, wide"), std::string::npos)
        << Log::Captured().back().text;
}

// --- Damaged files --------------------------------------------------------

struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool regularFile = true; // compare the bytes after the move
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class PrefsDamageTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsDamageTest, IsSetAsideAndReplacedByAFreshStore) {
    const std::string path = StorePath();
    GetParam().make(path);
    const std::string badBytes = GetParam().regularFile ? ReadBytes(path) : std::string();
    // A log file beside it belongs to it and must move with it, untouched.
    const std::string log = std::string("log of ") + GetParam().name;
    WriteBytes(path + "-wal", log);

    {
        PreferenceStore store = PreferenceStore::OpenFile(path);
        EXPECT_TRUE(store.IsPersistent());
        ASSERT_TRUE(store.RecoveredFromCorruption());
        const std::string aside = store.SetAsidePath();
        EXPECT_EQ(aside.rfind(path + ".corrupt-", 0), 0u) << aside;
        ASSERT_TRUE(fs::exists(aside));
        if (GetParam().regularFile) {
            EXPECT_EQ(ReadBytes(aside), badBytes);
        } else {
            EXPECT_TRUE(fs::is_directory(aside));
        }
        EXPECT_EQ(ReadBytes(aside + "-wal"), log);

        const auto errors = ErrorsLogged();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path + " "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside), std::string::npos) << errors[0];

        EXPECT_EQ(store.Count(), 0u);
        store.SetInt("fresh", 1);
        EXPECT_TRUE(store.Commit());
    }
    Log::ClearCapture();
    PreferenceStore again = PreferenceStore::OpenFile(path);
    EXPECT_FALSE(again.RecoveredFromCorruption());
    EXPECT_EQ(again.GetInt("fresh"), 1);
    EXPECT_TRUE(ErrorsLogged().empty());
}

void MakeStoreWithManyEntries(const std::string& path) {
    PreferenceStore store = PreferenceStore::OpenFile(path);
    for (int i = 0; i < 300; ++i) {
        store.SetString(fmt::format("key{:04}", i), std::string(60, static_cast<char>('a' + i % 26)));
    }
    store.Checkpoint();
}

const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](const std::string& p) { WriteBytes(p, Garbage(5000, 1)); }},
    {"SqliteHeaderThenGarbage",
     [](const std::string& p) { WriteBytes(p, std::string("SQLite format 3\0", 16) + Garbage(8000, 2)); }},
    {"DamagedPage",
     [](const std::string& p) {
         MakeStoreWithManyEntries(p);
         std::string bytes = ReadBytes(p);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         bytes.replace(4096, 4096, Garbage(4096, 3));
         WriteBytes(p, bytes);
     }},
    {"TruncatedStore",
     [](const std::string& p) {
         MakeStoreWithManyEntries(p);
         fs::resize_file(p, 4096 + 100);
     }},
    {"WrongTableLayout", [](const std::string& p) { RunSql(p, "CREATE TABLE prefs(name TEXT, value BLOB)"); }},
    {"SomeOtherDatabase", [](const std::string& p) { RunSql(p, "CREATE TABLE scores(x INTEGER)"); }},
    {"DirectoryInTheWay", [](const std::string& p) { fs::create_directory(p); }, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PrefsDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Changes, inside the file, the key index's copy of `key` (its last letter),
// so that the index no longer matches the table while every page stays well
// formed.
void DamageKeyIndex(const std::string& path, const std::string& key) {
    const int page = RootPage(path, "sqlite_autoindex_prefs_1");
    ASSERT_GT(page, 0);
    std::string bytes = ReadBytes(path);
    const std::size_t from = static_cast<std::size_t>(page - 1) * 4096;
    const std::size_t at = bytes.find(key, from);
    ASSERT_TRUE(at != std::string::npos && at < from + 4096);
    bytes[at + key.size() - 1] = 'x';
    WriteBytes(path, bytes);
}

// A damaged key index would make each write of a key add a second row, and
// the oldest would win at the next start: gold played up comes back as it was.
TEST_F(PrefsTest, GoldPlayedOnAStoreWithADamagedKeyIndexComesBack) {
    {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        store.SetString("Gold", "100");
        store.SetInt("Grade", 3);
        ASSERT_TRUE(store.Checkpoint());
    }
    DamageKeyIndex(StorePath(), "Gold");
    const std::string damaged = ReadBytes(StorePath());
    {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        EXPECT_TRUE(store.RecoveredFromCorruption());
        const auto errors = ErrorsLogged();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("integrity check"), std::string::npos) << errors[0];
        EXPECT_EQ(ReadBytes(store.SetAsidePath()), damaged);
        store.SetString("Gold", "5100");
        ASSERT_TRUE(store.Commit());
    }
    EXPECT_EQ(PreferenceStore::OpenFile(StorePath()).GetString("Gold"), "5100");
}

// A file that turns out damaged only at a save: set aside like a damaged file
// at opening, and the game goes on saving on a fresh file with every current
// value.
TEST_F(PrefsTest, AStoreDamagedDuringPlayIsSetAsideAndTheCurrentValuesSaved) {
    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    store.SetString("Gold", "100");
    store.SetInt("Grade", 3);
    store.SetInt("gone", 1);
    ASSERT_TRUE(store.Checkpoint());
    store.DeleteKey("gone");
    // Another connection's write makes the store read its pages from the
    // disk again at its next commit; then the table's page is overwritten.
    RunSql(StorePath(), "INSERT INTO prefs VALUES('other', 0, 1, NULL, NULL); PRAGMA wal_checkpoint(TRUNCATE);");
    const int page = RootPage(StorePath(), "prefs");
    ASSERT_GT(page, 0);
    std::string bytes = ReadBytes(StorePath());
    bytes.replace(static_cast<std::size_t>(page - 1) * 4096, 4096, std::string(4096, '\xff'));
    WriteBytes(StorePath(), bytes);

    store.SetString("Gold", "5100");
    EXPECT_TRUE(store.Commit());
    EXPECT_TRUE(store.RecoveredFromCorruption());
    const auto errors = ErrorsLogged();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(store.SetAsidePath()), std::string::npos) << errors[0];
    EXPECT_EQ(ReadBytes(store.SetAsidePath()), bytes);
    EXPECT_TRUE(store.SaveProblem().empty());

    store.SetInt("Grade", 4);
    EXPECT_TRUE(store.Commit());
    PreferenceStore again = PreferenceStore::OpenFile(StorePath());
    EXPECT_FALSE(again.RecoveredFromCorruption());
    EXPECT_EQ(again.GetString("Gold"), "5100");
    EXPECT_EQ(again.GetInt("Grade"), 4);
    EXPECT_FALSE(again.HasKey("gone"));
}

TEST_F(PrefsTest, ASecondDamagedFileNeverOverwritesTheFirst) {
    const std::string path = StorePath();
    const std::string first = Garbage(3000, 10);
    const std::string second = Garbage(3000, 20);

    WriteBytes(path, first);
    WriteBytes(path + "-wal", "old log");
    std::string firstAside;
    {
        PreferenceStore store = PreferenceStore::OpenFile(path);
        firstAside = store.SetAsidePath();
    }
    WriteBytes(path, second);
    std::string secondAside;
    {
        PreferenceStore store = PreferenceStore::OpenFile(path);
        secondAside = store.SetAsidePath();
        EXPECT_TRUE(store.IsPersistent());
    }
    ASSERT_FALSE(firstAside.empty());
    ASSERT_FALSE(secondAside.empty());
    EXPECT_NE(firstAside, secondAside);
    EXPECT_EQ(ReadBytes(firstAside), first);
    EXPECT_EQ(ReadBytes(secondAside), second);
    // The log went with the file it belongs to.
    EXPECT_EQ(ReadBytes(firstAside + "-wal"), "old log");
    EXPECT_EQ(ErrorsLogged().size(), 2u);
}

// --- A file or folder this user cannot write ---------------------------------

// Where the store lives and what this user may do there; `make` prepares it
// (as the test's own user) and returns the store path.
struct UnwritableCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;
    bool savedValuesReadable; // the store file exists and this user can read it
    friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

// A store holding Gold = "5100", written as the test's own user.
std::string SavedStore(const std::string& dir, mode_t mode) {
    const std::string path = dir + "/prefs.db";
    {
        PreferenceStore store = PreferenceStore::OpenFile(path);
        store.SetString("Gold", "5100");
        store.Checkpoint();
    }
    ::chmod(path.c_str(), mode);
    return path;
}

std::string Folder(const TempDir& d, const char* name) {
    ::chmod(d.Path().c_str(), 0755);
    const std::string dir = d.File(name);
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0755);
    return dir;
}

// The folder becomes the other user's own (when the test runs as that user
// already, it is).
std::string GiveAway(const std::string& dir) {
    if (::geteuid() == 0) {
        (void)::chown(dir.c_str(), kOtherUser, kOtherUser);
    }
    return dir;
}

// The other user may read the folder but not write it (root's 0755 folder is
// that already).
std::string Seal(const std::string& dir) {
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0555);
    }
    return dir;
}

class PrefsUnwritableTest : public PrefsTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(PrefsUnwritableTest, ProgressIsNeitherWipedNorSilentlyLost) {
    const std::string path = GetParam().make(m_dir);
    const std::string dir = fs::path(path).parent_path().string();
    const bool existed = fs::exists(path);
    const std::string bytes = existed && fs::is_regular_file(path) ? ReadBytes(path) : std::string();
    const bool readable = GetParam().savedValuesReadable;

    const int failed = AsOtherUser([&] {
        PreferenceStore store = PreferenceStore::OpenFile(path);
        CHILD_CHECK(1, !store.IsPersistent());
        CHILD_CHECK(2, !store.RecoveredFromCorruption());
        CHILD_CHECK(3, store.ReadOnly() == readable);
        CHILD_CHECK(4, store.GetString("Gold") == (readable ? std::optional<std::string>("5100") : std::nullopt));
        const auto errors = ErrorsLogged();
        CHILD_CHECK(5, errors.size() == 1u && errors[0].find(path) != std::string::npos);
        CHILD_CHECK(6, store.SaveProblem().find(path) != std::string::npos);
        // Play goes on in memory, and nothing claims to be saved.
        CHILD_CHECK(7, store.Commit());
        store.SetString("Gold", "9000");
        CHILD_CHECK(8, store.GetString("Gold") == "9000");
        CHILD_CHECK(9, !store.Commit());
        CHILD_CHECK(10, !store.Checkpoint());
        CHILD_CHECK(11, store.HasPendingChanges());
        return 0;
    });
    EXPECT_EQ(failed, 0) << "check that failed in the child";

    // The file and its folder are exactly as they were.
    EXPECT_EQ(fs::exists(path), existed);
    if (!bytes.empty()) {
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    if (fs::is_directory(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
        }
    }
}

const UnwritableCase kUnwritableCases[] = {
    {"MissingFolder", [](const TempDir& d) { return Seal(Folder(d, "x")) + "/no/such/prefs.db"; }, false},
    {"FolderIsAFile",
     [](const TempDir& d) {
         const std::string dir = Folder(d, "x");
         WriteBytes(dir + "/plain", "x");
         return Seal(dir) + "/plain/prefs.db";
     },
     false},
    {"ReadOnlyFolder", [](const TempDir& d) { return Seal(Folder(d, "ro")) + "/prefs.db"; }, false},
    // A saved game in a folder this user can read but not write.
    {"ReadOnlyFolderWithASavedGame",
     [](const TempDir& d) {
         const std::string dir = Folder(d, "ro");
         const std::string path = SavedStore(dir, 0644);
         Seal(dir);
         return path;
     },
     true},
    // The player's own folder; a store file they may read but not write.
    {"ReadOnlyStoreFile",
     [](const TempDir& d) {
         const std::string dir = Folder(d, "home");
         const std::string path = SavedStore(dir, 0444);
         GiveAway(dir);
         return path;
     },
     true},
    // The player's own folder; a store file they may not even read.
    {"UnreadableStoreFile",
     [](const TempDir& d) {
         const std::string dir = Folder(d, "home");
         const std::string path = SavedStore(dir, ::geteuid() == 0 ? 0600 : 0000);
         GiveAway(dir);
         return path;
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PrefsUnwritableTest, ::testing::ValuesIn(kUnwritableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A killed process -----------------------------------------------------

// One frame of play: a few keys change together, then the frame commits.
void PlayFrame(PreferenceStore& store, int frame) {
    store.SetInt("frame", frame);
    store.SetString("frameText", fmt::format("frame {}", frame));
    store.SetFloat("half", static_cast<float>(frame) * 0.5f);
    store.SetInt(fmt::format("k{}", frame), frame);
}

// Everything committed up to `frame`, and nothing of a later frame.
void ExpectCommittedThrough(const PreferenceStore& store, int frame) {
    EXPECT_EQ(store.GetInt("frame"), frame);
    EXPECT_EQ(store.GetString("frameText"), fmt::format("frame {}", frame));
    EXPECT_EQ(store.GetFloat("half"), static_cast<float>(frame) * 0.5f);
    for (int f = 1; f <= frame; ++f) {
        ASSERT_EQ(store.GetInt(fmt::format("k{}", f)), f) << f;
    }
    EXPECT_FALSE(store.HasKey(fmt::format("k{}", frame + 1)));
}

TEST_F(PrefsTest, KilledAfterItsLastCommitLosesOnlyTheUncommittedFrame) {
    constexpr int kFrames = 50;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        for (int frame = 1; frame <= kFrames; ++frame) {
            PlayFrame(store, frame);
            if (!store.Commit()) {
                ::_exit(3);
            }
        }
        PlayFrame(store, kFrames + 1); // never committed
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    EXPECT_FALSE(store.RecoveredFromCorruption());
    ExpectCommittedThrough(store, kFrames);
    EXPECT_TRUE(ErrorsLogged().empty());
}

TEST_F(PrefsTest, KilledAtAnyMomentKeepsEveryReportedCommit) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGPIPE, SIG_IGN);
        PreferenceStore store = PreferenceStore::OpenFile(StorePath());
        // Bounded, in case the parent goes away without killing us.
        for (int frame = 1; frame <= 200000; ++frame) {
            PlayFrame(store, frame);
            if (!store.Commit()) {
                ::_exit(3);
            }
            if (::write(pipeFds[1], &frame, sizeof frame) != sizeof frame) {
                ::_exit(4);
            }
        }
        ::_exit(5);
    }
    ::close(pipeFds[1]);
    int reported = 0;
    int frame = 0;
    while (reported < 300 && ::read(pipeFds[0], &frame, sizeof frame) == sizeof frame) {
        reported = frame;
    }
    // Kill it wherever it is now, most likely in the middle of a frame.
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(reported, 300);

    PreferenceStore store = PreferenceStore::OpenFile(StorePath());
    EXPECT_FALSE(store.RecoveredFromCorruption());
    const auto last = store.GetInt("frame");
    ASSERT_TRUE(last.has_value());
    // The frame being committed when the signal hit may or may not be in.
    EXPECT_GE(*last, reported);
    ExpectCommittedThrough(store, *last);
}

} // namespace
} // namespace engine
