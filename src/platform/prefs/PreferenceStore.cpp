#include "platform/prefs/PreferenceStore.h"

#include "platform/compat/BitCast.h"
#include "platform/compat/RenameNoReplace.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqliteBlockPool.h"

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

// How long opening waits for another process that holds the file.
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

// open(2) errors that say this user may not write the file, not that the
// file is bad.
bool IsPermission(int err) { return err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY; }

// The last words of a reason: "cannot read it: Permission denied" gives
// "Permission denied", without the SQLite code.
std::string Cause(std::string_view reason) {
    const std::size_t code = reason.rfind(" (sqlite code");
    if (code != std::string_view::npos) {
        reason = reason.substr(0, code);
    }
    const std::size_t colon = reason.rfind(": ");
    return std::string(colon == std::string_view::npos ? reason : reason.substr(colon + 2));
}

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A path as the file name of an SQLite URI.
std::string UriPath(const std::string& path) {
    std::string out;
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '/' ||
            c == '.' || c == '-' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out += fmt::format("%{:02X}", u);
        }
    }
    return out;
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

#if defined(__EMSCRIPTEN__)
// In a browser page the store's folder lives in memory and is copied into
// the browser's storage between frames, a file at a time (whole files, in one
// transaction, but only the files that changed since the copy before). A
// database and its write-ahead log copied at different moments would not fit
// together, so there the store keeps a rollback journal, which exists only
// inside a commit: between frames the main file alone holds every committed
// transaction. Checkpoints are then harmless no-ops.
constexpr const char* kJournalModePragma = "PRAGMA journal_mode=DELETE";
constexpr std::string_view kJournalMode = "delete";
#else
constexpr const char* kJournalModePragma = "PRAGMA journal_mode=WAL";
constexpr std::string_view kJournalMode = "wal";
#endif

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
// "<path>.<label>-<stamp>", then "-2", "-3", ... on a clash.
bool MoveAside(const std::string& path, std::string& aside, std::string& error, std::string_view label = "corrupt") {
    const std::string base = fmt::format("{}.{}-{}", path, label, LocalStamp());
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
    // ReadOnly: the rows were read, but the file cannot take writes; `file`
    // is null then.
    enum class Outcome { Ok, Damaged, Unavailable, ReadOnly };

    struct Opened {
        Outcome outcome = Outcome::Unavailable;
        std::string reason;
        std::unique_ptr<SqliteFile> file;
        std::vector<std::pair<std::string, PrefValue>> rows;
    };

    // For writing; a file this user cannot write is read instead (ReadOnly).
    static Opened Open(const std::string& path);

    // One transaction: the delete-all (if asked) and every dirty slot,
    // waiting up to `lockWaitMs` for another process's lock. On failure `rc`
    // is the SQLite code.
    bool Write(bool deleteAll, const Map& slots, int lockWaitMs, std::string& error, int& rc);
    // PASSIVE never waits and never blocks anyone; TRUNCATE waits up to
    // `lockWaitMs` for readers and empties the log file. `complete`: every
    // frame of the log is in the main file now.
    bool Checkpoint(bool truncate, int lockWaitMs, std::string& error, bool* complete = nullptr);
    // Frames in the write-ahead log after the last commit.
    long LogFrames() const { return m_logFrames; }
    long FrameBytes() const { return m_pageBytes + 24; }
    // The file is damaged: closing must not fold anything into it.
    void AbandonOnClose() { sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

private:
    static Opened OpenWritable(const std::string& path);
    static Opened OpenReadOnly(const std::string& path);
    static int OnLogCommit(void* self, sqlite3* db, const char* name, int frames);
    bool Write(bool deleteAll, const Map& slots, int lockWaitMs, std::string& error);
    bool Step(sqlite3_stmt* stmt, std::string& error);
    void RollbackIfOpen();

    Db m_db;
    Stmt m_begin, m_commit, m_rollback, m_upsert, m_delete, m_deleteAll;
    int m_lastRc = SQLITE_OK;
    long m_logFrames = 0;
    long m_pageBytes = 4096;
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
// `readOnly` only looks at an existing file.
Opened PrepareFile(const std::string& path, bool readOnly) {
    const bool existed = PathExists(path);
    const int fd = readOnly ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC)
                            : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        // A file that exists but cannot be opened is unusable as it is,
        // unless this user merely lacks the permission; a file that cannot
        // be created points at the folder, not the file.
        const bool fileAtFault = existed && !readOnly && !IsPermission(err) && err != EMFILE &&
                                 err != ENFILE && err != ENOMEM && err != EINTR;
        const char* what = !existed ? "cannot create it" : readOnly ? "cannot read it" : "cannot open it for writing";
        return Fail(fileAtFault ? Outcome::Damaged : Outcome::Unavailable,
                    fmt::format("{}: {}", what, std::strerror(err)));
    }
    struct stat st{};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bool header = true;
    if (regular) {
        if (!readOnly) {
            ::fchmod(fd, 0600);
        }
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

namespace {

// Checks an open connection's file and reads every entry. A writer also
// switches the file to write-ahead logging and creates the table of a fresh
// file; a reader leaves the file as it is.
Opened CheckAndRead(sqlite3* db, const std::string& path, bool readOnly) {
    // integrity_check reads every page and compares every index with its
    // table: a file that is not a database or is damaged (a key index that
    // no longer matches its rows included, which would let a write of a key
    // add a second row) fails here rather than later in the middle of a
    // frame.
    std::vector<std::string> texts;
    int rc = QueryTexts(db, "PRAGMA integrity_check", texts);
    if (rc != SQLITE_OK) {
        return FailSqlite(db, rc, "cannot read it");
    }
    if (texts.empty() || texts.front() != "ok") {
        return Fail(Outcome::Damaged, fmt::format("it fails the integrity check: {}",
                                                  texts.empty() ? "no answer" : texts.front()));
    }

    texts.clear();
    rc = QueryTexts(db, "SELECT name FROM sqlite_master WHERE type = 'table'", texts);
    if (rc != SQLITE_OK) {
        return FailSqlite(db, rc, "cannot read its tables");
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
        rc = CheckLayout(db, matches);
        if (rc != SQLITE_OK) {
            return FailSqlite(db, rc, "cannot read its table layout");
        }
        if (!matches) {
            return Fail(Outcome::Damaged, "its preference table has an unexpected layout");
        }
    }

    if (!readOnly) {
        // WAL with synchronous=NORMAL: a committed transaction survives a
        // killed process, and a commit costs no fsync. SQLite's automatic
        // checkpoint is off because it stalls whichever commit triggers it;
        // the store checkpoints itself right after a commit, when the log
        // has grown or a minute has passed, and at focus loss and quit.
        texts.clear();
        rc = QueryTexts(db, kJournalModePragma, texts);
        if (rc != SQLITE_OK) {
            return FailSqlite(db, rc, "cannot switch it to write-ahead logging");
        }
        if (texts.empty() || texts.front() != kJournalMode) {
            Log::Warning(fmt::format("prefs: {} does not support write-ahead logging (journal mode {})",
                                     path, texts.empty() ? "unknown" : texts.front()));
        }
        rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_wal_autocheckpoint(db, 0);
        }
        if (rc == SQLITE_OK && fresh) {
            rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            return FailSqlite(db, rc, "cannot set it up");
        }
    }

    Opened result;
    result.outcome = Outcome::Ok;
    if (fresh && readOnly) {
        return result;
    }
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &select, nullptr);
    Stmt selectStmt(select);
    if (rc != SQLITE_OK) {
        return FailSqlite(db, rc, "cannot read its entries");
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
        return FailSqlite(db, rc, "cannot read its entries");
    }
    if (!unreadable.empty()) {
        // Someone edited the file by hand; keep the rest of the player's data.
        Log::Warning(fmt::format("prefs: {} has {} entries this store cannot read; ignoring them: {}",
                                 path, unreadable.size(), fmt::join(unreadable, ", ")));
    }
    return result;
}

} // namespace

PreferenceStore::SqliteFile::Opened PreferenceStore::SqliteFile::Open(const std::string& path) {
    Opened writable = OpenWritable(path);
    if (writable.outcome != Outcome::Unavailable) {
        return writable;
    }
    // This user cannot write the file (or its folder): play from what it
    // holds, and leave it exactly as it is.
    Opened readable = OpenReadOnly(path);
    if (readable.outcome == Outcome::Ok) {
        readable.outcome = Outcome::ReadOnly;
        readable.reason = writable.reason;
        return readable;
    }
    if (readable.outcome == Outcome::Damaged) {
        return readable;
    }
    return writable;
}

PreferenceStore::SqliteFile::Opened PreferenceStore::SqliteFile::OpenReadOnly(const std::string& path) {
    Opened prepared = PrepareFile(path, true);
    if (prepared.outcome != Outcome::Ok) {
        return prepared;
    }
    // A reader of a WAL file needs its shared-memory file; in a folder this
    // user cannot write, the main file is read on its own (immutable).
    Opened last;
    for (const bool immutable : {false, true}) {
        const std::string name = immutable ? "file:" + UriPath(path) + "?immutable=1" : path;
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(name.c_str(), &raw,
                                       SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
        Db db(raw);
        if (rc != SQLITE_OK) {
            last = FailSqlite(db.get(), rc, "cannot open it");
            continue;
        }
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_busy_timeout(db.get(), kOpenBusyTimeoutMs);
        last = CheckAndRead(db.get(), path, true);
        if (last.outcome == Outcome::Ok && immutable) {
            struct stat st{};
            if (::stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0) {
                Log::Warning(fmt::format("prefs: read {} without its write-ahead log; the last changes "
                                         "before it was closed may be missing",
                                         path));
            }
        }
        if (last.outcome != Outcome::Unavailable) {
            return last;
        }
    }
    return last;
}

PreferenceStore::SqliteFile::Opened PreferenceStore::SqliteFile::OpenWritable(const std::string& path) {
    Opened prepared = PrepareFile(path, false);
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
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        return Fail(Outcome::Unavailable, "it is read-only");
    }

    Opened result = CheckAndRead(db.get(), path, false);
    if (result.outcome != Outcome::Ok) {
        return result;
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
    std::vector<std::string> texts;
    if (QueryTexts(db.get(), "PRAGMA page_size", texts) == SQLITE_OK && !texts.empty()) {
        file->m_pageBytes = std::max(512L, std::strtol(texts.front().c_str(), nullptr, 10));
    }

    // SQLite already gives its companions the main file's mode; this covers
    // companions left behind by an earlier run under a different mode.
    for (const char* suffix : kCompanions) {
        ::chmod((path + suffix).c_str(), 0600);
    }

    sqlite3_busy_timeout(db.get(), 0);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_wal_hook(db.get(), &SqliteFile::OnLogCommit, file.get());
    file->m_db = std::move(db);
    result.file = std::move(file);
    return result;
}

int PreferenceStore::SqliteFile::OnLogCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<SqliteFile*>(self)->m_logFrames = frames;
    return SQLITE_OK;
}

bool PreferenceStore::SqliteFile::Step(sqlite3_stmt* stmt, std::string& error) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        error = SqliteError(m_db.get(), rc);
        m_lastRc = rc;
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

bool PreferenceStore::SqliteFile::Write(bool deleteAll, const Map& slots, int lockWaitMs, std::string& error,
                                        int& rc) {
    m_lastRc = SQLITE_OK;
    const bool ok = Write(deleteAll, slots, lockWaitMs, error);
    rc = m_lastRc;
    return ok;
}

bool PreferenceStore::SqliteFile::Write(bool deleteAll, const Map& slots, int lockWaitMs, std::string& error) {
    sqlite3_busy_timeout(m_db.get(), lockWaitMs);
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

bool PreferenceStore::SqliteFile::Checkpoint(bool truncate, int lockWaitMs, std::string& error,
                                             bool* complete) {
    sqlite3_busy_timeout(m_db.get(), lockWaitMs);
    int logFrames = -1;
    int copied = -1;
    const int rc = sqlite3_wal_checkpoint_v2(m_db.get(), nullptr,
                                             truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                                             &logFrames, &copied);
    if (complete != nullptr) {
        *complete = rc == SQLITE_OK && copied == logFrames;
    }
    if (rc != SQLITE_OK) {
        error = SqliteError(m_db.get(), rc);
        return false;
    }
    if (truncate) {
        m_logFrames = 0;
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
        m_wantsFile = other.m_wantsFile;
        m_readOnly = other.m_readOnly;
        m_unsavedWrites = other.m_unsavedWrites;
        m_saveProblem = std::move(other.m_saveProblem);
        m_saveCause = std::move(other.m_saveCause);
        m_checkpointAtFrames = other.m_checkpointAtFrames;
        m_lastCheckpointMs = other.m_lastCheckpointMs;
        other.m_wantsFile = false;
        other.m_unsavedWrites = false;
        other.m_count = 0;
        other.m_dirtyCount = 0;
        other.m_deleteAllPending = false;
    }
    return *this;
}

PreferenceStore::~PreferenceStore() { Commit(); }

PreferenceStore PreferenceStore::InMemory() { return PreferenceStore(); }

PreferenceStore PreferenceStore::OpenFile(const std::string& path) {
    SqliteBlockPool::Install();
    PreferenceStore store;
    store.m_path = path;
    store.m_wantsFile = true;

    SqliteFile::Opened opened = SqliteFile::Open(path);
    if (opened.outcome == SqliteFile::Outcome::Damaged) {
        std::string aside;
        std::string error;
        if (!MoveAside(path, aside, error)) {
            Log::Error(fmt::format("prefs: store file {} is unusable ({}) and could not be set aside ({}); "
                                   "keeping preferences in memory only, they will not be saved",
                                   path, opened.reason, error));
            store.m_saveProblem = fmt::format("{} is damaged and could not be set aside ({})", path, error);
            store.m_saveCause = "the save file is damaged";
            return store;
        }
        Log::Error(fmt::format("prefs: store file {} is unusable ({}); moved it to {} and started a "
                               "fresh store",
                               path, opened.reason, aside));
        store.m_setAsidePath = aside;
        opened = SqliteFile::Open(path);
    }
    if (opened.outcome == SqliteFile::Outcome::ReadOnly) {
        Log::Error(fmt::format("prefs: cannot write to store file {} ({}); playing from its saved values, "
                               "changes will not be saved",
                               path, opened.reason));
        store.m_readOnly = true;
        store.m_saveProblem = fmt::format("{} cannot be written ({})", path, opened.reason);
        store.m_saveCause = Cause(opened.reason);
    } else if (opened.outcome != SqliteFile::Outcome::Ok) {
        Log::Error(fmt::format("prefs: cannot use store file {} ({}); keeping preferences in memory "
                               "only, they will not be saved",
                               path, opened.reason));
        store.m_saveProblem = fmt::format("{} cannot be used ({})", path, opened.reason);
        store.m_saveCause = Cause(opened.reason);
        return store;
    }

    for (auto& [key, value] : opened.rows) {
        Slot slot;
        slot.value = std::move(value);
        store.m_slots.emplace(std::move(key), std::move(slot));
    }
    store.m_count = store.m_slots.size();
    store.m_file = std::move(opened.file);
    if (store.m_file) {
        store.m_checkpointAtFrames = kCheckpointLogBytes / store.m_file->FrameBytes();
    }
    store.m_lastCheckpointMs = SteadyMs();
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
    m_unsavedWrites = m_unsavedWrites || (!m_file && m_wantsFile);
    return it->second;
}

void PreferenceStore::ReserveKey(std::string_view key) {
    if (m_slots.find(key) != m_slots.end()) return;
    Slot slot;
    slot.present = false;
    m_slots.emplace(std::string(key), std::move(slot));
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
        m_unsavedWrites = m_unsavedWrites || m_wantsFile;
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
    m_unsavedWrites = m_unsavedWrites || (!m_file && m_wantsFile);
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

bool PreferenceStore::HasPendingChanges() const {
    return m_dirtyCount > 0 || m_deleteAllPending || m_unsavedWrites;
}

bool PreferenceStore::IsPersistent() const { return m_file != nullptr; }

bool PreferenceStore::Commit(int lockWaitMs) {
    if (!m_file) {
        return !m_unsavedWrites;
    }
    if (!HasPendingChanges()) {
        return true;
    }
    std::string error;
    int rc = SQLITE_OK;
    bool written = m_file->Write(m_deleteAllPending, m_slots, lockWaitMs, error, rc);
    if (!written && IsDamage(rc)) {
        ReplaceDamagedFile(error);
        if (!m_file) {
            return false;
        }
        written = m_file->Write(m_deleteAllPending, m_slots, lockWaitMs, error, rc);
    }
    if (!written) {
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
        m_saveProblem = fmt::format("cannot save to {} ({})", m_path, error);
        m_saveCause = Cause(error);
        return false;
    }
    // Deleted keys are gone from the file now; reserved ones keep their room.
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (!it->second.present && it->second.dirty) {
            it = m_slots.erase(it);
        } else {
            it->second.dirty = false;
            ++it;
        }
    }
    m_dirtyCount = 0;
    m_deleteAllPending = false;
    m_saveProblem.clear();
    m_saveCause.clear();
    if (m_failedCommits > 0) {
        Log::Info(fmt::format("prefs: saved to {} again after {} failed attempts", m_path, m_failedCommits));
        m_failedCommits = 0;
    }
    CheckpointIfDue();
    return true;
}

void PreferenceStore::ReplaceDamagedFile(const std::string& reason) {
    m_file->AbandonOnClose();
    m_file.reset();
    std::string aside;
    std::string error;
    SqliteFile::Opened opened;
    if (!MoveAside(m_path, aside, error)) {
        Log::Error(fmt::format("prefs: store file {} turned out damaged at a save ({}) and could not be set "
                               "aside ({}); keeping preferences in memory only, they will not be saved",
                               m_path, reason, error));
    } else {
        opened = SqliteFile::Open(m_path);
        if (opened.outcome == SqliteFile::Outcome::Ok) {
            Log::Error(fmt::format("prefs: store file {} turned out damaged at a save ({}); moved it to {} "
                                   "and saved the current values to a fresh store",
                                   m_path, reason, aside));
        } else {
            Log::Error(fmt::format("prefs: store file {} turned out damaged at a save ({}); moved it to {} "
                                   "but cannot start a fresh store ({}); keeping preferences in memory "
                                   "only, they will not be saved",
                                   m_path, reason, aside, opened.reason));
        }
        m_setAsidePath = aside;
    }
    // The fresh file (if any) gets every present value; deleted keys have no
    // row to remove there.
    m_dirtyCount = 0;
    m_deleteAllPending = false;
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (!it->second.present) {
            it = m_slots.erase(it);
            continue;
        }
        it->second.dirty = opened.outcome == SqliteFile::Outcome::Ok;
        m_dirtyCount += it->second.dirty ? 1 : 0;
        ++it;
    }
    if (opened.outcome != SqliteFile::Outcome::Ok) {
        m_unsavedWrites = true;
        m_saveProblem = fmt::format("{} is damaged and no fresh store could replace it", m_path);
        m_saveCause = "the save file is damaged";
        return;
    }
    m_file = std::move(opened.file);
    m_checkpointAtFrames = kCheckpointLogBytes / m_file->FrameBytes();
}

// Right after a commit, the moment a frame has just been saved: a passive
// checkpoint never waits for anyone, and once it has copied every frame the
// next commit starts the log file over from its beginning.
void PreferenceStore::CheckpointIfDue() {
    const std::int64_t now = SteadyMs();
    const long frames = m_file->LogFrames();
    if (frames < m_checkpointAtFrames && now - m_lastCheckpointMs < kCheckpointEverySeconds * 1000L) {
        return;
    }
    m_lastCheckpointMs = now;
    std::string error;
    bool complete = false;
    if (!m_file->Checkpoint(false, 0, error, &complete)) {
        Log::Warning(fmt::format("prefs: cannot checkpoint {} ({})", m_path, error));
    }
    // A reader of another process may hold part of the log; try again once
    // it has grown by as much again.
    const long step = kCheckpointLogBytes / m_file->FrameBytes();
    m_checkpointAtFrames = complete ? step : frames + step;
}

bool PreferenceStore::Checkpoint() {
    if (!m_file) {
        return !m_unsavedWrites;
    }
    if (!Commit(kQuitLockWaitMs)) {
        // Whatever holds the lock would hold up the checkpoint as well.
        return false;
    }
    if (!m_file) {
        return !m_unsavedWrites;
    }
    std::string error;
    if (!m_file->Checkpoint(true, kQuitLockWaitMs, error)) {
        Log::Warning(fmt::format("prefs: cannot checkpoint {} ({})", m_path, error));
    }
    m_lastCheckpointMs = SteadyMs();
    return true;
}

bool PreferenceStore::SetAside(const std::string& path, std::string_view label, std::string& aside,
                               std::string& error) {
    if (!PathExists(path)) {
        error = "there is no store file";
        return false;
    }
    return MoveAside(path, aside, error, label);
}

} // namespace engine
