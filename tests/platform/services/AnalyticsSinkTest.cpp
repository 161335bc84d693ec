/*
 * Checks that logged analytics events reach a bounded in-memory list and, once a folder is opened,
 * a file with one JSON object per line. The fixture resets the engine, silences stderr while still
 * capturing log lines, and freezes the wall clock so that timestamps can be compared with known
 * values. Tests log through the shared sink and then read back its recent list, its total count,
 * the file or the captured errors.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/ServicesModule.h"
#include "platform/time/WallClock.h"
#include "platform/services/ServicesTestUtil.h"

using namespace engine;
using services_test::ReadLines;
using services_test::ScratchDir;

namespace {

class AnalyticsSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallServicesModule();
        Engine::Get().Reset();
        // The stderr setting is process-wide, so the old value is saved before it is switched off
        // and TearDown puts it back for later tests.
        stderrWas_ = Log::StderrEnabled();
        Log::SetStderr(false);
        Log::ClearCapture();
        WallClock::Simulate(1700000000.25);
    }
    void TearDown() override {
        Engine::Get().Reset();
        WallClock::UseRealClock();
        Log::SetStderr(stderrWas_);
        Log::ClearCapture();
    }
    static AnalyticsSink& sink() { return AnalyticsSink::Get(); }
    static int ErrorCount() {
        int n = 0;
        for (const LogLine& l : Log::Captured()) n += l.level == LogLevel::Error;
        return n;
    }

private:
    bool stderrWas_ = true;
};

TEST_F(AnalyticsSinkTest, KeepsEventsInMemoryWhenNotOpened) {
    ASSERT_FALSE(sink().IsOpen());
    sink().Log("AirportUnlock:0:3", {{"area", 0}, {"airport", 3}});
    ASSERT_EQ(sink().Recent().size(), 1u);
    const nlohmann::json& e = sink().Recent().back();
    EXPECT_EQ(e["event"], "AirportUnlock:0:3");
    EXPECT_EQ(e["params"], (nlohmann::json{{"area", 0}, {"airport", 3}}));
    EXPECT_DOUBLE_EQ(e["t"].get<double>(), 1700000000.25);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(AnalyticsSinkTest, WritesOneJsonLinePerEventOwnerOnly) {
    ScratchDir dir;
    // With an empty path the file name below would become /analytics.jsonl at the root of the file
    // system, so the test stops here instead.
    ASSERT_FALSE(dir.path().empty());
    const std::string file = dir.path() + "/analytics.jsonl";
    // A file left with wider permissions is tightened on open.
    { std::ofstream(file) << R"({"t":1,"event":"old","params":{}})" << '\n'; }
    ::chmod(file.c_str(), 0644);

    ASSERT_TRUE(sink().Open(dir.path()));
    EXPECT_EQ(sink().path(), file);
    sink().Log("ad_LevelUp_Reward_Done");
    WallClock::Advance(2.0);
    sink().Log("LevelUp:7", 7);
    // Non-ASCII text, quotes and a newline must all be escaped or kept intact. A raw newline would
    // split this event over two lines and break the line count below.
    sink().Log("text", {{"name", "caf\xC3\xA9 \"quoted\"\n"}});

    // Flushed per line: readable before Close.
    const auto lines = ReadLines(file);
    // One old line plus three new ones: opening appends to an existing file and does not truncate
    // it.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "old");

    const nlohmann::json a = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(a["event"], "ad_LevelUp_Reward_Done");
    // Params always form an object in the record: none given becomes an empty one, and a bare
    // number such as 7 is wrapped as {"value": 7}.
    EXPECT_EQ(a["params"], nlohmann::json::object());
    EXPECT_DOUBLE_EQ(a["t"].get<double>(), 1700000000.25);

    const nlohmann::json b = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(b["event"], "LevelUp:7");
    EXPECT_EQ(b["params"], (nlohmann::json{{"value", 7}}));
    EXPECT_DOUBLE_EQ(b["t"].get<double>(), 1700000002.25);

    EXPECT_EQ(nlohmann::json::parse(lines[3])["params"]["name"], "caf\xC3\xA9 \"quoted\"\n");

    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The old line in the file is not counted: the list and the count cover what was logged in
    // this run.
    EXPECT_EQ(sink().Recent().size(), 3u);
    EXPECT_EQ(sink().count(), 3u);
}

TEST_F(AnalyticsSinkTest, OpenFailureReportsOnceAndKeepsRunning) {
    ScratchDir dir;
    EXPECT_FALSE(sink().Open(dir.path() + "/no/such/folder"));
    EXPECT_FALSE(sink().IsOpen());
    sink().Log("a");
    sink().Log("b");
    // The one error comes from Open. Logging to a sink that failed to open adds none and still
    // fills the in-memory list.
    EXPECT_EQ(ErrorCount(), 1);
    ASSERT_EQ(sink().Recent().size(), 2u);
    EXPECT_EQ(sink().Recent().back()["event"], "b");
}

TEST_F(AnalyticsSinkTest, RecentIsBoundedAndKeepsTheNewest) {
    const std::size_t extra = 10;
    // Ten events more than fit: e0 to e9 are pushed out, so the oldest one left is e10, while
    // count still includes the dropped ones.
    for (std::size_t i = 0; i < AnalyticsSink::kRecentCapacity + extra; ++i) sink().Log("e" + std::to_string(i));
    ASSERT_EQ(sink().Recent().size(), AnalyticsSink::kRecentCapacity);
    EXPECT_EQ(sink().Recent().front()["event"], "e" + std::to_string(extra));
    EXPECT_EQ(sink().Recent().back()["event"], "e" + std::to_string(AnalyticsSink::kRecentCapacity + extra - 1));
    EXPECT_EQ(sink().count(), AnalyticsSink::kRecentCapacity + extra);
}

}  // namespace
