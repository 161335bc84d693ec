/*
 * Exercises the log through its outputs: the in-memory capture, stderr, a file and listeners. Log
 * is used through static calls, so its state outlives a single test; the fixture silences stderr
 * and empties the capture before each test, then closes the file and restores stderr afterwards.
 * Each test logs a few lines and checks what reached the output it is about. File tests work in a
 * TempDir and read the log back from disk.
 */
#include "platform/log/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace engine {
namespace {

using engine::testing::TempDir;

// Opens the file anew on each call, so it sees only what has already reached the file. A file that
// cannot be opened gives an empty list, which the size checks in the callers catch.
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Compares only the tail, so tests do not depend on what a file line holds before its tag. The
// size test comes first because the unsigned subtraction would wrap for a short s.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_stderrWas = Log::StderrEnabled();
        Log::SetStderr(false);
        Log::ClearCapture();
    }
    void TearDown() override {
        // A failed ASSERT leaves the test early, perhaps with the file still open. Closing here
        // keeps later tests from writing to it.
        Log::CloseFile();
        Log::SetStderr(m_stderrWas);
        Log::ClearCapture();
    }
    bool m_stderrWas = true;
};

TEST_F(LogTest, CapturesExactTextsWithTheirLevels) {
    struct Case {
        void (*log)(std::string_view);
        std::string text;
        LogLevel level;
        std::string tagged;
    };
    // A line break inside the text stays as it is and gets no second tag, and an empty text still
    // yields the tag with its trailing space.
    const Case cases[] = {
        {&Log::Info, "plane landed", LogLevel::Info, "[I] plane landed"},
        {&Log::Warning, "low fuel: 3%", LogLevel::Warning, "[W] low fuel: 3%"},
        {&Log::Error, "line one\nline two", LogLevel::Error, "[E] line one\nline two"},
        {&Log::Info, "", LogLevel::Info, "[I] "},
    };
    for (const Case& c : cases) {
        c.log(c.text);
    }
    const auto& captured = Log::Captured();
    ASSERT_EQ(captured.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(captured[i].level, cases[i].level);
        EXPECT_EQ(captured[i].text, cases[i].text);
        EXPECT_EQ(captured[i].Tagged(), cases[i].tagged);
    }
    Log::ClearCapture();
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(LogTest, StderrCarriesTheTaggedLineOnlyWhenEnabled) {
    ::testing::internal::CaptureStderr();
    Log::SetStderr(true);
    Log::Warning("to stderr");
    // Switched off while stderr is still being captured, so the second warning would be found in
    // out if it were written.
    Log::SetStderr(false);
    Log::Warning("not to stderr");
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("[W] to stderr\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("not to stderr"), std::string::npos) << out;
    EXPECT_EQ(Log::Captured().size(), 2u) << "capture is always on";
}

TEST_F(LogTest, FileSinkAppendsAcrossOpens) {
    TempDir dir;
    const std::string path = dir.File("game.log");
    ASSERT_TRUE(Log::OpenFile(path));
    EXPECT_TRUE(Log::FileOpen());
    Log::Info("first");
    Log::Error("second");
    // Flushed per line: readable while the file is still open.
    auto lines = FileLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(EndsWith(lines[0], "[I] first")) << lines[0];
    EXPECT_TRUE(EndsWith(lines[1], "[E] second")) << lines[1];
    Log::CloseFile();
    EXPECT_FALSE(Log::FileOpen());
    // Must not reach the file: after the reopen below, the count is three lines and not four.
    Log::Info("while closed");

    ASSERT_TRUE(Log::OpenFile(path));
    Log::Warning("third");
    Log::CloseFile();
    lines = FileLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(EndsWith(lines[2], "[W] third")) << lines[2];

    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask removes the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogTest, ALogLeftReadableByOthersIsMadeOwnerOnly) {
    TempDir dir;
    const std::string path = dir.File("game.log");
    { std::ofstream(path) << "old line\n"; }
    // Sets the mode outright, because the mode of a newly created file depends on the umask of
    // whoever runs the test.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("new line");
    Log::CloseFile();
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto lines = FileLines(path);
    ASSERT_EQ(lines.size(), 2u);
    // The earlier content survives, so the permissions are tightened without emptying the file.
    EXPECT_EQ(lines[0], "old line");
}

TEST_F(LogTest, FileThatCannotBeOpenedIsReported) {
    TempDir dir;
    // The directory "missing" is not created first, so opening must fail. The failure is itself
    // logged as one error that names the path.
    const std::string path = dir.File("missing/game.log");
    EXPECT_FALSE(Log::OpenFile(path));
    EXPECT_FALSE(Log::FileOpen());
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].level, LogLevel::Error);
    EXPECT_NE(Log::Captured()[0].text.find(path), std::string::npos);
}

TEST_F(LogTest, ListenersSeeEveryLineUntilRemoved) {
    std::vector<std::string> heard;
    const auto id = Log::AddListener([&](const LogLine& line) { heard.push_back(line.Tagged()); });
    // A listener may log itself without deadlocking.
    const auto echo = Log::AddListener([](const LogLine& line) {
        // This check also ends the recursion: "echoed" comes back to this listener, does not
        // match, and logs nothing more.
        if (line.text == "echo me") {
            Log::Info("echoed");
        }
    });
    Log::Warning("one");
    Log::Info("echo me");
    // The listener holds a reference to heard, so it has to be removed before that vector goes out
    // of scope.
    Log::RemoveListener(id);
    Log::Error("unheard");
    Log::RemoveListener(echo);

    EXPECT_EQ(heard, (std::vector<std::string>{"[W] one", "[I] echo me", "[I] echoed"}));
    // The capture also has "unheard", logged after the first listener was gone. "echoed" is at
    // index 2 since "echo me" was captured before its listeners ran.
    ASSERT_EQ(Log::Captured().size(), 4u);
    EXPECT_EQ(Log::Captured()[2].text, "echoed");
}

} // namespace
} // namespace engine
