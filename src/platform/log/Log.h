#pragma once
// Log: the engine's one logger. Every line goes to standard error, to an
// optional log file and to an in-process capture that tests and the scenario
// dump read back with the exact texts that were logged.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;

    // "[E] text", "[W] text" or "[I] text".
    std::string Tagged() const;
};

// "I", "W" or "E".
std::string_view LogLevelTag(LogLevel level);

class Log {
public:
    using ListenerId = std::uint32_t;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Standard error is on by default; tests that log on purpose switch it off.
    static void SetStderr(bool enabled);
    static bool StderrEnabled();

    // Appends to `path` (created owner-only if missing); each line is flushed
    // as it is written so a crash keeps everything before it. Returns false
    // (and logs why) when the file cannot be opened; a file already open is
    // closed first.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    static bool FileOpen();

    // Every line since the start (or the last ClearCapture), oldest first.
    // Only valid until the next line is logged.
    static const std::vector<LogLine>& Captured();
    static void ClearCapture();

    // Called after the line has reached every sink. A listener may log; it
    // may also add or remove listeners, which takes effect from the next line.
    static ListenerId AddListener(std::function<void(const LogLine&)> listener);
    static void RemoveListener(ListenerId id);
};

} // namespace engine
