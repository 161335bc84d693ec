#include "platform/prefs/PreferenceStore.h"

#include "platform/log/Log.h"

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sqlite3.h>

namespace engine {

namespace {

// Kind codes as stored in the file; fixed here so that reordering PrefKind
// can never change the meaning of an existing file.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// Floats keep their bit pattern in ival so that every float32 (negative zero
// and NaN payloads included) reads back exactly: SQLite turns NaN into NULL
// and may store a whole-valued REAL as an integer. fval carries the value
// only for people looking at the file with the sqlite3 shell.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "ival INTEGER, fval REAL, sval TEXT)";

struct ColumnDef {
    const char* name;
    const char* type;
};
constexpr ColumnDef kColumns[] = {
    {"key", "TEXT"}, {"kind", "INTEGER"}, {"ival", "INTEGER"}, {"fval", "REAL"}, {"sval", "TEXT"}};

// The first 16 bytes of every SQLite database file.
constexpr char kSqliteMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// How long opening waits for another process that holds the file. Commits
// never wait: a frame must not stall, and the next frame retries.
constexpr int kOpenBusyTimeoutMs = 1000;

// After the first failed commit of a run, repeat the error this seldom.
constexpr int kRepeatFailureEvery = 600;

int KindCode(PrefKind kind) {
    switch (kind) {
    case PrefKind::Int: return kKindInt;
    case PrefKind::Float: return kKindFloat;
    case PrefKind::String: return kKindString;
    }
    return kKindInt;
}

bool PathExists(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string SqliteError(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc) {
        return fmt::format("{} (sqlite code {})", sqlite3_errmsg(db), rc);
    }
    return fmt::format("{} (sqlite code {})", sqlite3_errstr(rc), rc);
}

// A damaged file is set aside and replaced; any other failure (the file is
// busy, the disk is full, the folder is read-only) leaves the file alone.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct DbDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbDeleter>;

std::string LocalStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// SQLite's companions of a database file; they belong to it and must move
// with it, or a fresh file would pick up the old log.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool NameFree(const std::string& candidate) {
    if (PathExists(candidate)) {
        return false;
    }
    for (const char* suffix : kCompanions) {
        if (PathExists(candidate + suffix)) {
            return false;
        }
    }
    return true;
}

// Renames without ever replacing an existing file. Returns 0 or an errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // The file system cannot refuse to replace: a hard link can, and is
    // atomic too.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    if (::unlink(from.c_str()) != 0) {
        return errno;
    }
    return 0;
}

// Moves `path` and its companions to a name that is not taken yet:
// "<path>.corrupt-<stamp>", then "-2", "-3", ... on a clash.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    const std::string base = path + ".corrupt-" + LocalStamp();
    for (int n = 1; n <= 10000; ++n) {
        const std::string candidate = n == 1 ? base : fmt::format("{}-{}", base, n);
        if (!NameFree(candidate)) {
            continue;
        }
        const int err = RenameNoReplace(path, candidate);
        if (err == EEXIST) {
            continue; // taken between the check and the rename
        }
        if (err != 0) {
            error = fmt::format("cannot rename it to {}: {}", candidate, std::strerror(err));
            return false;
        }
        aside = candidate;
        for (const char* suffix : kCompanions) {
            const std::string from = path + suffix;
            if (!PathExists(from)) {
                continue;
            }
            const int cerr = RenameNoReplace(from, candidate + suffix);
            if (cerr != 0) {
                error = fmt::format("moved it to {} but cannot move {}: {}", candidate, from,
                                    std::strerror(cerr));
                return false;
            }
        }
        return true;
    }
    error = "no free name to move it to";
    return false;
}

} // namespace

bool PrefValue::operator==(const PrefValue& other) const {
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case PrefKind::Int: return i == other.i;
    case PrefKind::Float: return std::bit_cast<uint32_t>(f) == std::bit_cast<uint32_t>(other.f);
    case PrefKind::String: return s == other.s;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The file backing: an open database with the statements a commit needs.

class PreferenceStore::SqliteFile {
public:
    enum class Outcome { Ok, Damaged, Unavailable };

    struct Opened {
        Outcome outcome = Outcome::Unavailable;
        std::string reason;
        std::unique_ptr<SqliteFile> file;
        std::vector<std::pair<std::string, PrefValue>> rows;
    };

    static Opened Open(const std::string& path);

    // One transaction: the delete-all (if asked) and every dirty slot.
    bool Write(bool deleteAll, const Map& slots, std::string& error);
    bool Checkpoint(std::string& error);

private:
    bool Step(sqlite3_stmt* stmt, std::string& error);
    void RollbackIfOpen();

    Db m_db;
    Stmt m_begin, m_commit, m_rollback, m_upsert, m_delete, m_deleteAll;
};

namespace {

using Opened = PreferenceStore::SqliteFile::Opened;
using Outcome = PreferenceStore::SqliteFile::Outcome;

Opened Fail(Outcome outcome, std::string reason) {
    Opened o;
    o.outcome = outcome;
    o.reason = std::move(reason);
    return o;
}

Opened FailSqlite(sqlite3* db, int rc, std::string_view what) {
    return Fail(IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable,
                fmt::format("{}: {}", what, SqliteError(db, rc)));
}

// Creates the file owner-only before SQLite sees it, so that the mode does not
// depend on the umask (SQLite gives -wal and -shm the main file's mode).
Opened PrepareFile(const std::string& path) {
    const bool existed = PathExists(path);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        // A file that exists but cannot be opened is unusable as it is; a
        // file that cannot be created points at the folder, not the file.
        const bool fileAtFault = existed && err != EMFILE && err != ENFILE && err != ENOMEM &&
                                 err != EROFS && err != EINTR;
        return Fail(fileAtFault ? Outcome::Damaged : Outcome::Unavailable,
                    fmt::format("cannot {} it: {}", existed ? "open" : "create", std::strerror(err)));
    }
    struct stat st{};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bool header = true;
    if (regular) {
        ::fchmod(fd, 0600);
        // An empty file becomes a fresh store. Anything else must at least
        // start like a database; SQLite is not let near other files, since
        // opening one can already delete or fold in its companions.
        if (st.st_size > 0) {
            char magic[sizeof kSqliteMagic] = {};
            header = st.st_size >= 100 &&
                     ::pread(fd, magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic) &&
                     std::memcmp(magic, kSqliteMagic, sizeof magic) == 0;
        }
    }
    // Closed before SQLite opens the file: closing any descriptor of a file
    // drops the process's POSIX locks on it, SQLite's included.
    ::close(fd);
    if (!regular) {
        return Fail(Outcome::Damaged, "it is not a regular file");
    }
    if (!header) {
        return Fail(Outcome::Damaged, "it is not a database file");
    }
    Opened ok;
    ok.outcome = Outcome::Ok;
    return ok;
}

// Runs a statement that yields rows of one text column.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) {
        return rc;
    }
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        out.emplace_back(text != nullptr ? text : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

// Checks the layout of an existing prefs table. Returns SQLITE_OK and sets
// `matches`, or an SQLite error.
int CheckLayout(sqlite3* db, bool& matches) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) {
        return rc;
    }
    matches = true;
    std::size_t n = 0;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 2));
        const bool pk = sqlite3_column_int(stmt.get(), 5) != 0;
        if (n >= std::size(kColumns) || name == nullptr || type == nullptr ||
            std::string(name) != kColumns[n].name || Upper(type) != kColumns[n].type ||
            pk != (n == 0)) {
            matches = false;
        }
        ++n;
    }
    if (n != std::size(kColumns)) {
        matches = false;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads one row; false when it is not a value this store could have written.
bool ReadRow(sqlite3_stmt* stmt, std::pair<std::string, PrefValue>& row) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (key == nullptr) {
        return false;
    }
    row.first.assign(key, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    const bool intSet = sqlite3_column_type(stmt, 2) == SQLITE_INTEGER;
    const sqlite3_int64 ival = sqlite3_column_int64(stmt, 2);
    switch (sqlite3_column_int(stmt, 1)) {
    case kKindInt:
        if (!intSet || ival < std::numeric_limits<int32_t>::min() ||
            ival > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        row.second = PrefValue::Int(static_cast<int32_t>(ival));
        return true;
    case kKindFloat:
        if (!intSet || ival < std::numeric_limits<int32_t>::min() ||
            ival > std::numeric_limits<uint32_t>::max()) {
            return false;
        }
        row.second = PrefValue::Float(std::bit_cast<float>(static_cast<uint32_t>(ival)));
        return true;
    case kKindString: {
        if (sqlite3_column_type(stmt, 4) == SQLITE_NULL) {
            return false;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4));
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 4));
        row.second = PrefValue::String(text != nullptr ? std::string(text, bytes) : std::string());
        return true;
    }
    default: return false;
    }
}

} // namespace

PreferenceStore::SqliteFile::Opened PreferenceStore::SqliteFile::Open(const std::string& path) {
    Opened prepared = PrepareFile(path);
    if (prepared.outcome != Outcome::Ok) {
        return prepared;
    }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        return FailSqlite(db.get(), rc, "cannot open it");
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kOpenBusyTimeoutMs);
    // Until the file has passed the checks, closing must not fold the log
    // into it or delete the log: a damaged file is set aside as it was found.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // quick_check reads every page: a file that is not a database or is
    // damaged fails here rather than later in the middle of a frame.
    std::vector<std::string> texts;
    rc = QueryTexts(db.get(), "PRAGMA quick_check", texts);
    if (rc != SQLITE_OK) {
        return FailSqlite(db.get(), rc, "cannot read it");
    }
    if (texts.empty() || texts.front() != "ok") {
        return Fail(Outcome::Damaged, fmt::format("it fails the integrity check: {}",
                                                  texts.empty() ? "no answer" : texts.front()));
    }

    texts.clear();
    rc = QueryTexts(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'", texts);
    if (rc != SQLITE_OK) {
        return FailSqlite(db.get(), rc, "cannot read its tables");
    }
    const bool fresh = texts.empty();
    if (!fresh) {
        bool hasPrefs = false;
        for (const std::string& name : texts) {
            hasPrefs = hasPrefs || name == "prefs";
        }
        if (!hasPrefs) {
            return Fail(Outcome::Damaged, "it is a database without a preference table");
        }
        bool matches = false;
        rc = CheckLayout(db.get(), matches);
        if (rc != SQLITE_OK) {
            return FailSqlite(db.get(), rc, "cannot read its table layout");
        }
        if (!matches) {
            return Fail(Outcome::Damaged, "its preference table has an unexpected layout");
        }
    }

    // WAL with synchronous=NORMAL: a committed transaction survives a killed
    // process, and a commit costs no fsync. The automatic checkpoint is off
    // because it stalls whichever commit triggers it; Checkpoint() runs it at
    // moments when a stall does not show.
    texts.clear();
    rc = QueryTexts(db.get(), "PRAGMA journal_mode=WAL", texts);
    if (rc != SQLITE_OK) {
        return FailSqlite(db.get(), rc, "cannot switch it to write-ahead logging");
    }
    if (texts.empty() || texts.front() != "wal") {
        Log::Warning(fmt::format("prefs: {} does not support write-ahead logging (journal mode {})",
                                 path, texts.empty() ? "unknown" : texts.front()));
    }
    rc = sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_wal_autocheckpoint(db.get(), 0);
    }
    if (rc == SQLITE_OK && fresh) {
        rc = sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        return FailSqlite(db.get(), rc, "cannot set it up");
    }

    Opened result;
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db.get(), "SELECT key, kind, ival, fval, sval FROM prefs", -1, &select,
                            nullptr);
    Stmt selectStmt(select);
    if (rc != SQLITE_OK) {
        return FailSqlite(db.get(), rc, "cannot read its entries");
    }
    std::vector<std::string> unreadable;
    std::pair<std::string, PrefValue> row;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        if (ReadRow(select, row)) {
            result.rows.push_back(std::move(row));
        } else {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            unreadable.emplace_back(key != nullptr ? key : "(null)");
        }
    }
    if (rc != SQLITE_DONE) {
        return FailSqlite(db.get(), rc, "cannot read its entries");
    }
    selectStmt.reset();
    if (!unreadable.empty()) {
        // Someone edited the file by hand; keep the rest of the player's data.
        Log::Warning(fmt::format("prefs: {} has {} entries this store cannot read; ignoring them: {}",
                                 path, unreadable.size(), fmt::join(unreadable, ", ")));
    }

    auto file = std::make_unique<SqliteFile>();
    struct StmtDef {
        Stmt* stmt;
        const char* sql;
    };
    const StmtDef defs[] = {
        {&file->m_begin, "BEGIN IMMEDIATE"},
        {&file->m_commit, "COMMIT"},
        {&file->m_rollback, "ROLLBACK"},
        {&file->m_upsert, "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) "
                          "VALUES(?1, ?2, ?3, ?4, ?5)"},
        {&file->m_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&file->m_deleteAll, "DELETE FROM prefs"},
    };
    for (const StmtDef& def : defs) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v3(db.get(), def.sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        def.stmt->reset(stmt);
        if (rc != SQLITE_OK) {
            return FailSqlite(db.get(), rc, "cannot prepare its statements");
        }
    }

    // SQLite already gives its companions the main file's mode; this covers
    // companions left behind by an earlier run under a different mode.
    for (const char* suffix : kCompanions) {
        ::chmod((path + suffix).c_str(), 0600);
    }

    sqlite3_busy_timeout(db.get(), 0);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    file->m_db = std::move(db);
    result.outcome = Outcome::Ok;
    result.file = std::move(file);
    return result;
}

bool PreferenceStore::SqliteFile::Step(sqlite3_stmt* stmt, std::string& error) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        error = SqliteError(m_db.get(), rc);
        return false;
    }
    return true;
}

void PreferenceStore::SqliteFile::RollbackIfOpen() {
    if (sqlite3_get_autocommit(m_db.get()) == 0) {
        sqlite3_step(m_rollback.get());
        sqlite3_reset(m_rollback.get());
    }
}

bool PreferenceStore::SqliteFile::Write(bool deleteAll, const Map& slots, std::string& error) {
    if (!Step(m_begin.get(), error)) {
        return false;
    }
    if (deleteAll && !Step(m_deleteAll.get(), error)) {
        RollbackIfOpen();
        return false;
    }
    for (const auto& [key, slot] : slots) {
        if (!slot.dirty) {
            continue;
        }
        sqlite3_stmt* stmt = slot.present ? m_upsert.get() : m_delete.get();
        sqlite3_clear_bindings(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (slot.present) {
            const PrefValue& v = slot.value;
            sqlite3_bind_int(stmt, 2, KindCode(v.kind));
            switch (v.kind) {
            case PrefKind::Int: sqlite3_bind_int(stmt, 3, v.i); break;
            case PrefKind::Float:
                sqlite3_bind_int64(stmt, 3, std::bit_cast<uint32_t>(v.f));
                sqlite3_bind_double(stmt, 4, static_cast<double>(v.f));
                break;
            case PrefKind::String:
                sqlite3_bind_text(stmt, 5, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
                break;
            }
        }
        if (!Step(stmt, error)) {
            RollbackIfOpen();
            return false;
        }
    }
    if (!Step(m_commit.get(), error)) {
        RollbackIfOpen();
        return false;
    }
    return true;
}

bool PreferenceStore::SqliteFile::Checkpoint(std::string& error) {
    const int rc = sqlite3_wal_checkpoint_v2(m_db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                             nullptr);
    if (rc != SQLITE_OK) {
        error = SqliteError(m_db.get(), rc);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

PreferenceStore::PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&& other) noexcept { *this = std::move(other); }

PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept {
    if (this != &other) {
        Commit();
        m_slots = std::move(other.m_slots);
        m_count = other.m_count;
        m_dirtyCount = other.m_dirtyCount;
        m_deleteAllPending = other.m_deleteAllPending;
        m_path = std::move(other.m_path);
        m_setAsidePath = std::move(other.m_setAsidePath);
        m_file = std::move(other.m_file);
        m_failedCommits = other.m_failedCommits;
        other.m_count = 0;
        other.m_dirtyCount = 0;
        other.m_deleteAllPending = false;
    }
    return *this;
}

PreferenceStore::~PreferenceStore() { Commit(); }

PreferenceStore PreferenceStore::InMemory() { return PreferenceStore(); }

PreferenceStore PreferenceStore::OpenFile(const std::string& path) {
    PreferenceStore store;
    store.m_path = path;

    SqliteFile::Opened opened = SqliteFile::Open(path);
    if (opened.outcome == SqliteFile::Outcome::Damaged) {
        std::string aside;
        std::string error;
        if (!MoveAside(path, aside, error)) {
            Log::Error(fmt::format("prefs: store file {} is unusable ({}) and could not be set aside ({}); "
                                   "keeping preferences in memory only, they will not be saved",
                                   path, opened.reason, error));
            return store;
        }
        Log::Error(fmt::format("prefs: store file {} is unusable ({}); moved it to {} and started a "
                               "fresh store",
                               path, opened.reason, aside));
        store.m_setAsidePath = aside;
        opened = SqliteFile::Open(path);
    }
    if (opened.outcome != SqliteFile::Outcome::Ok) {
        Log::Error(fmt::format("prefs: cannot use store file {} ({}); keeping preferences in memory "
                               "only, they will not be saved",
                               path, opened.reason));
        return store;
    }

    for (auto& [key, value] : opened.rows) {
        Slot slot;
        slot.value = std::move(value);
        store.m_slots.emplace(std::move(key), std::move(slot));
    }
    store.m_count = store.m_slots.size();
    store.m_file = std::move(opened.file);
    return store;
}

const PreferenceStore::Slot* PreferenceStore::FindSlot(std::string_view key) const {
    const auto it = m_slots.find(key);
    return it != m_slots.end() && it->second.present ? &it->second : nullptr;
}

PreferenceStore::Slot& PreferenceStore::Touch(std::string_view key) {
    auto it = m_slots.find(key);
    if (it == m_slots.end()) {
        it = m_slots.emplace(std::string(key), Slot{}).first;
        ++m_count;
    } else if (!it->second.present) {
        it->second.present = true;
        ++m_count;
    }
    // A memory store has nothing to write, so it tracks nothing.
    if (m_file && !it->second.dirty) {
        it->second.dirty = true;
        ++m_dirtyCount;
    }
    return it->second;
}

bool PreferenceStore::HasKey(std::string_view key) const { return FindSlot(key) != nullptr; }

const PrefValue* PreferenceStore::Find(std::string_view key) const {
    const Slot* slot = FindSlot(key);
    return slot != nullptr ? &slot->value : nullptr;
}

std::optional<int32_t> PreferenceStore::GetInt(std::string_view key) const {
    const PrefValue* v = Find(key);
    if (v == nullptr || v->kind != PrefKind::Int) {
        return std::nullopt;
    }
    return v->i;
}

std::optional<float> PreferenceStore::GetFloat(std::string_view key) const {
    const PrefValue* v = Find(key);
    if (v == nullptr || v->kind != PrefKind::Float) {
        return std::nullopt;
    }
    return v->f;
}

std::optional<std::string> PreferenceStore::GetString(std::string_view key) const {
    const PrefValue* v = Find(key);
    if (v == nullptr || v->kind != PrefKind::String) {
        return std::nullopt;
    }
    return v->s;
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    PrefValue& v = Touch(key).value;
    v.kind = PrefKind::Int;
    v.i = value;
    v.s.clear();
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    PrefValue& v = Touch(key).value;
    v.kind = PrefKind::Float;
    v.f = value;
    v.s.clear();
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    PrefValue& v = Touch(key).value;
    v.kind = PrefKind::String;
    v.s.assign(value.data(), value.size());
}

void PreferenceStore::Set(std::string_view key, PrefValue value) {
    Touch(key).value = std::move(value);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = m_slots.find(key);
    if (it == m_slots.end() || !it->second.present) {
        return false;
    }
    --m_count;
    if (!m_file) {
        m_slots.erase(it);
        return true;
    }
    // Kept as a tombstone until the commit removes the row.
    Slot& slot = it->second;
    slot.present = false;
    slot.value = PrefValue{};
    if (!slot.dirty) {
        slot.dirty = true;
        ++m_dirtyCount;
    }
    return true;
}

void PreferenceStore::DeleteAll() {
    m_slots.clear();
    m_count = 0;
    m_dirtyCount = 0;
    m_deleteAllPending = m_file != nullptr;
}

std::size_t PreferenceStore::Count() const { return m_count; }

std::vector<std::pair<std::string, PrefValue>> PreferenceStore::Entries() const {
    std::vector<std::pair<std::string, PrefValue>> out;
    out.reserve(m_count);
    for (const auto& [key, slot] : m_slots) {
        if (slot.present) {
            out.emplace_back(key, slot.value);
        }
    }
    return out;
}

bool PreferenceStore::HasPendingChanges() const { return m_dirtyCount > 0 || m_deleteAllPending; }

bool PreferenceStore::IsPersistent() const { return m_file != nullptr; }

bool PreferenceStore::Commit() {
    if (!m_file || !HasPendingChanges()) {
        return true;
    }
    std::string error;
    if (!m_file->Write(m_deleteAllPending, m_slots, error)) {
        if (m_failedCommits % kRepeatFailureEvery == 0) {
            Log::Error(fmt::format("prefs: cannot save changes to {} ({}); keeping {} pending for the "
                                   "next commit{}",
                                   m_path, error,
                                   m_deleteAllPending ? std::string("a delete-all and more")
                                                      : fmt::format("{} keys", m_dirtyCount),
                                   m_failedCommits > 0
                                       ? fmt::format(", {} attempts so far", m_failedCommits + 1)
                                       : std::string()));
        }
        ++m_failedCommits;
        return false;
    }
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (!it->second.present) {
            it = m_slots.erase(it);
        } else {
            it->second.dirty = false;
            ++it;
        }
    }
    m_dirtyCount = 0;
    m_deleteAllPending = false;
    if (m_failedCommits > 0) {
        Log::Info(fmt::format("prefs: saved to {} again after {} failed attempts", m_path, m_failedCommits));
        m_failedCommits = 0;
    }
    return true;
}

bool PreferenceStore::Checkpoint() {
    if (!m_file) {
        return true;
    }
    const bool committed = Commit();
    std::string error;
    if (!m_file->Checkpoint(error)) {
        Log::Warning(fmt::format("prefs: cannot checkpoint {} ({})", m_path, error));
        return false;
    }
    return committed;
}

} // namespace engine
