/*
 * Turns analytics events into JSON lines in a file and keeps the newest ones in memory. Log()
 * feeds the memory list whether or not Open() has succeeded, so callers need not check. After a
 * failed write later events are still tried, but the error is logged once until the next Open() or
 * Reset().
 */
#include "platform/services/AnalyticsSink.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/time/WallClock.h"

namespace engine {

AnalyticsSink& AnalyticsSink::Get() {
    static AnalyticsSink sink;
    return sink;
}

AnalyticsSink::~AnalyticsSink() { Close(); }

bool AnalyticsSink::Open(const std::string& dataDir) {
    Close();
    std::string path = dataDir.empty() ? std::string(kFileName) : fmt::format("{}/{}", dataDir, kFileName);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!f) {
        // Saved at once, because close() and the formatting below may change errno.
        const int err = errno;
        // Reached when fdopen fails, which leaves the descriptor with us. After a success the FILE
        // owns it and fclose() closes both.
        if (fd >= 0) ::close(fd);
        engine::Log::Error(
            fmt::format("Analytics: cannot open {} ({}); events are kept in memory only", path, std::strerror(err)));
        return false;
    }
    // A file left by an older run may have wider permissions: events are the player's data.
    ::fchmod(fd, 0600);
    file_ = f;
    path_ = std::move(path);
    writeErrorReported_ = false;
    return true;
}

void AnalyticsSink::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    path_.clear();
}

void AnalyticsSink::Log(std::string_view event, const nlohmann::json& params) {
    nlohmann::json p = params;
    if (p.is_null())
        p = nlohmann::json::object();
    else if (!p.is_object())
        p = nlohmann::json{{"value", std::move(p)}};

    nlohmann::json line = {{"t", WallClock::NowSeconds()}, {"event", std::string(event)}, {"params", std::move(p)}};
    ++count_;

    if (file_) {
        // Event names and parameters may carry text from anywhere; bad UTF-8
        // is replaced rather than throwing out of an analytics call.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // Line breaks inside strings are escaped by dump(), so this is the only real one and each
        // event stays on one line.
        text += '\n';
        // The flush is tried only when the whole line was accepted. Flushing each event hands it
        // to the system, so a later crash of the process does not lose it.
        const bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
        if (!ok && !writeErrorReported_) {
            writeErrorReported_ = true;
            engine::Log::Error(fmt::format("Analytics: cannot write to {} ({})", path_, std::strerror(errno)));
        }
    }

    // At 256 entries the oldest makes room for the new one; count_ still includes it.
    if (recent_.size() >= kRecentCapacity) recent_.erase(recent_.begin());
    recent_.push_back(std::move(line));
}

void AnalyticsSink::Reset() {
    Close();
    recent_.clear();
    count_ = 0;
    writeErrorReported_ = false;
}

}  // namespace engine
