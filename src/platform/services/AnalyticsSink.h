// Where analytics events end up on a desktop: one JSON object per line in
// <dataDir>/analytics.jsonl, {"t": unix seconds, "event": name, "params": {...}},
// flushed line by line. Before Open (and after a failed one) events are only
// kept in memory; the last few are always readable through Recent().
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AnalyticsSink {
public:
    static constexpr std::size_t kRecentCapacity = 256;
    static constexpr std::string_view kFileName = "analytics.jsonl";

    static AnalyticsSink& Get();
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // Appends to <dataDir>/analytics.jsonl, created owner-only (0600). On
    // failure logs one error and carries on in memory; returns false.
    bool Open(const std::string& dataDir);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    // `params` is normally an object; null becomes {}, any other value is
    // wrapped as {"value": ...}.
    void Log(std::string_view event, const nlohmann::json& params = {});

    // The last kRecentCapacity events, oldest first, each as written.
    const std::vector<nlohmann::json>& Recent() const { return recent_; }
    // Events logged since the start or the last Reset.
    std::size_t count() const { return count_; }

    // Closes the file and forgets everything (Engine::Reset calls it).
    void Reset();

private:
    AnalyticsSink() = default;

    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<nlohmann::json> recent_;
    std::size_t count_ = 0;
    bool writeErrorReported_ = false;
};

}  // namespace engine
