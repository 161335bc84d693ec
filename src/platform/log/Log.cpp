/*
 * Sends each logged line through Write, which holds one mutex while it serves standard error, the
 * log file if one is open, and the capture, in that order. Listeners come last, called from a copy
 * of their list after the mutex is released. The sinks, the capture and the listener list live in
 * a single state object that the other calls change under the same mutex.
 */
#include "platform/log/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {

namespace {

// A std::function cannot be compared with another, so the id is what RemoveListener searches for.
struct Listener {
    Log::ListenerId id;
    std::function<void(const LogLine&)> fn;
};

// One state object, built on first use, so that logging from another
// translation unit's static initialiser still works.
struct LogState {
    // Not recursive: code that holds it must not call back into Log, or it would deadlock.
    std::mutex mutex;
    bool toStderr = true;
    std::FILE* file = nullptr;
    std::vector<LogLine> captured;
    std::vector<Listener> listeners;
    Log::ListenerId nextListenerId = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

std::string TimeStamp() {
    using namespace std::chrono;
    // Seconds and milliseconds both come from this one reading, so they cannot straddle a tick of
    // the clock.
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&secs, &tm);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", tm.tm_year + 1900, tm.tm_mon + 1,
                       tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
}

void WriteLine(std::FILE* to, std::string_view prefix, LogLevel level, std::string_view text) {
    // The line is built whole first, so it goes out in a single fwrite.
    const std::string line = fmt::format("{}[{}] {}\n", prefix, LogLevelTag(level), text);
    std::fwrite(line.data(), 1, line.size(), to);
    std::fflush(to);
}

} // namespace

std::string_view LogLevelTag(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "I";
    case LogLevel::Warning: return "W";
    case LogLevel::Error: return "E";
    }
    return "?";
}

std::string LogLine::Tagged() const {
    return fmt::format("[{}] {}", LogLevelTag(level), text);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::vector<Listener> listeners;
    LogLine line{level, std::string(text)};
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr) {
            WriteLine(stderr, "", level, text);
        }
        if (s.file != nullptr) {
            WriteLine(s.file, TimeStamp() + " ", level, text);
        }
        // Listeners run outside the lock so that they may log themselves.
        if (s.listeners.empty()) {
            s.captured.push_back(std::move(line));
            return;
        }
        // Copied under the lock, so the loop below is untouched by listeners being added or
        // removed. One removed meanwhile may still get this line, so what it refers to must live
        // that long.
        listeners = s.listeners;
        s.captured.push_back(line);
    }
    for (const Listener& l : listeners) {
        // A listener that logs re-enters Write and is called again for its own line, so it needs a
        // condition that ends the recursion.
        l.fn(line);
    }
}

void Log::SetStderr(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().toStderr = enabled;
}

bool Log::StderrEnabled() {
    std::lock_guard lock(State().mutex);
    return State().toStderr;
}

// Runs without the mutex until the new file is stored, because CloseFile and Error each lock it
// themselves.
bool Log::OpenFile(const std::string& path) {
    CloseFile();
    // The log sits next to the player's store in the data folder: owner only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // A log left readable by others by an earlier version is tightened.
        struct stat st{};
        // The mode given to open applies only to a file it creates. An existing one with 0644
        // becomes 0600 here; anything but a regular file keeps its mode.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
            ::fchmod(fd, st.st_mode & 0700);
        }
    }
    // On success the stream owns `fd` and fclose closes it; on failure `fd` is still ours to
    // close.
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (file == nullptr) {
        // Saved first, since close may overwrite errno.
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        Error(fmt::format("log: cannot open log file {}: {}", path, std::strerror(err)));
        return false;
    }
    std::lock_guard lock(State().mutex);
    State().file = file;
    return true;
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    if (State().file != nullptr) {
        std::fclose(State().file);
        // Cleared so that Write skips the file and a second CloseFile does nothing.
        State().file = nullptr;
    }
}

bool Log::FileOpen() {
    std::lock_guard lock(State().mutex);
    return State().file != nullptr;
}

const std::vector<LogLine>& Log::Captured() { return State().captured; }

void Log::ClearCapture() {
    std::lock_guard lock(State().mutex);
    State().captured.clear();
}

Log::ListenerId Log::AddListener(std::function<void(const LogLine&)> listener) {
    std::lock_guard lock(State().mutex);
    // Ids count up and are not handed back on removal, so an old id does not match a later
    // listener.
    const ListenerId id = State().nextListenerId++;
    State().listeners.push_back({id, std::move(listener)});
    return id;
}

// An unknown id changes nothing, and the remaining listeners keep their order.
void Log::RemoveListener(ListenerId id) {
    std::lock_guard lock(State().mutex);
    auto& ls = State().listeners;
    for (auto it = ls.begin(); it != ls.end(); ++it) {
        if (it->id == id) {
            ls.erase(it);
            return;
        }
    }
}

} // namespace engine
