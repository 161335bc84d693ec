#pragma once
// PreferenceStore: the player's persistent key-value store (int32, float32 or
// string per key). Reads and writes act on memory at once; Commit() puts the
// changes since the last commit on disk in one SQLite transaction.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class PrefKind { Int, Float, String };

// One stored value; only the field of `kind` is meaningful.
struct PrefValue {
    PrefKind kind = PrefKind::Int;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;

    static PrefValue Int(int32_t v) { return {PrefKind::Int, v, 0.0f, {}}; }
    static PrefValue Float(float v) { return {PrefKind::Float, 0, v, {}}; }
    static PrefValue String(std::string v) { return {PrefKind::String, 0, 0.0f, std::move(v)}; }

    // Same kind and same value; floats compare by bit pattern, so -0 != +0
    // and a NaN equals itself.
    bool operator==(const PrefValue& other) const;
};

class PreferenceStore {
public:
    // A store that lives only as long as the object; Commit() does nothing.
    static PreferenceStore InMemory();

    // Opens (or creates) the store file at `path`. Never fails: a file that is
    // damaged or not a store is moved aside and replaced by a fresh one. A
    // file that cannot be written (no permission, a read-only folder) is left
    // exactly as it is: its values are read when they can be and the store
    // keeps changes in memory only (ReadOnly()); when nothing can be read
    // either, the store starts empty in memory. Every such case is reported
    // through Log::Error and SaveProblem().
    static PreferenceStore OpenFile(const std::string& path);

    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    // Commits what is pending and closes the file.
    ~PreferenceStore();

    bool HasKey(std::string_view key) const;
    // Null when absent. Valid until the next write or delete of any key.
    const PrefValue* Find(std::string_view key) const;
    // Empty when the key is absent or holds another kind.
    std::optional<int32_t> GetInt(std::string_view key) const;
    std::optional<float> GetFloat(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;

    // Writing a key replaces both its value and its kind.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void Set(std::string_view key, PrefValue value);
    // Makes room for a key that play will write, so that its first write
    // allocates nothing; the key stays absent (and unsaved) until written.
    void ReserveKey(std::string_view key);
    // Returns whether the key existed.
    bool DeleteKey(std::string_view key);
    void DeleteAll();

    std::size_t Count() const;
    // Every entry, sorted by key.
    std::vector<std::pair<std::string, PrefValue>> Entries() const;

    // How long a commit waits for another process that holds the file's
    // lock: a frame's commit barely waits (the next frame retries), the
    // commit at focus loss and quit waits a few seconds.
    static constexpr int kFrameLockWaitMs = 5;
    static constexpr int kQuitLockWaitMs = 3000;
    // The write-ahead log is folded into the main file after a commit once
    // it holds this much, or this long after the last time.
    static constexpr long kCheckpointLogBytes = 2L << 20;
    static constexpr int kCheckpointEverySeconds = 60;

    // Writes every change since the last successful commit in one
    // transaction. Returns at once when nothing changed. On failure the error
    // is logged (once per run of failures) and the changes stay pending for
    // the next call; it never throws. A file found damaged at a commit is set
    // aside like a damaged file at opening, and the current values go to a
    // fresh file. True when nothing is left pending; false for a store that
    // holds changes it cannot save (ReadOnly() or fallen back to memory).
    bool Commit(int lockWaitMs = kFrameLockWaitMs);
    // Commit() waiting up to kQuitLockWaitMs for the lock, then fold the
    // write-ahead log into the main file; for focus loss and quit.
    bool Checkpoint();
    bool HasPendingChanges() const;

    // False for InMemory() and for a file store that fell back to memory.
    bool IsPersistent() const;
    // A file store whose file was read but cannot be written: changes stay
    // in memory.
    bool ReadOnly() const { return m_readOnly; }
    // Why changes are not reaching the file: it could not be opened for
    // writing, or the last commit failed ("database is locked"). Empty while
    // everything is being saved, and always for InMemory().
    const std::string& SaveProblem() const { return m_saveProblem; }
    // The same in a few words for the screen ("Permission denied",
    // "database is locked"); empty when SaveProblem() is.
    const std::string& SaveProblemCause() const { return m_saveCause; }
    // The path given to OpenFile(), empty for InMemory().
    const std::string& Path() const { return m_path; }
    // Whether OpenFile() found a damaged file and moved it aside.
    bool RecoveredFromCorruption() const { return !m_setAsidePath.empty(); }
    // Where the damaged file went, empty when nothing was moved.
    const std::string& SetAsidePath() const { return m_setAsidePath; }

    // Renames the store file at `path` (closed: no PreferenceStore holds it)
    // and its companions to "<path>.<label>-<local time>", never replacing a
    // file, the way a damaged file is set aside ("corrupt"). False with
    // `error` when it cannot; the file is then where it was.
    static bool SetAside(const std::string& path, std::string_view label, std::string& aside, std::string& error);

    class SqliteFile; // the on-disk backing, defined in the .cpp

private:
    struct Slot {
        PrefValue value;
        bool present = true; // false: deleted (dirty: its row still to be removed
                             // on disk) or only reserved (ReserveKey)
        bool dirty = false;
    };
    using Map = std::map<std::string, Slot, std::less<>>;

    PreferenceStore();
    Slot& Touch(std::string_view key);
    const Slot* FindSlot(std::string_view key) const;
    // Moves a file found damaged at a commit aside and opens a fresh one that
    // every present value is written to by the next commit.
    void ReplaceDamagedFile(const std::string& reason);
    void CheckpointIfDue();

    Map m_slots;
    std::size_t m_count = 0;      // present slots
    std::size_t m_dirtyCount = 0; // slots with dirty == true
    bool m_deleteAllPending = false;
    std::string m_path;
    std::string m_setAsidePath;
    std::unique_ptr<SqliteFile> m_file; // null: memory only
    int m_failedCommits = 0;      // current run of failed commits
    bool m_wantsFile = false;     // OpenFile() was asked for a file
    bool m_readOnly = false;
    bool m_unsavedWrites = false; // written to while no file takes the writes
    std::string m_saveProblem;
    std::string m_saveCause;
    long m_checkpointAtFrames = 0; // log frames that call for a checkpoint
    std::int64_t m_lastCheckpointMs = 0; // steady clock
};

} // namespace engine
