/*
 * Checks that a rating request logs a line, raises a counter and calls the thank-you handler if
 * one is set. Handler and counter are static state, so the fixture resets the engine around each
 * test, and it captures the log with stderr silenced.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/services/RatingBridge.h"
#include "platform/services/ServicesModule.h"

using namespace engine;

namespace {

class RatingBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallServicesModule();
        Engine::Get().Reset();
        stderrWas_ = Log::StderrEnabled();
        Log::SetStderr(false);
        Log::ClearCapture();
    }
    void TearDown() override {
        Engine::Get().Reset();
        Log::SetStderr(stderrWas_);
        Log::ClearCapture();
    }

private:
    bool stderrWas_ = true;
};

TEST_F(RatingBridgeTest, LogsAndThanksThePlayer) {
    int thanked = 0;
    RatingBridge::SetThankYouHandler([&] { ++thanked; });
    RatingBridge::ShowRate();
    RatingBridge::ShowRate();
    EXPECT_EQ(thanked, 2);
    EXPECT_EQ(RatingBridge::CallCount(), 2);
    int infoLines = 0;
    // Both level and text must match, so unrelated log lines do not add to the count.
    for (const LogLine& l : Log::Captured()) infoLines += l.level == LogLevel::Info && l.text == "ShowRate";
    EXPECT_EQ(infoLines, 2);
}

TEST_F(RatingBridgeTest, WorksWithoutHandlerAndResetForgetsIt) {
    int thanked = 0;
    RatingBridge::SetThankYouHandler([&] { ++thanked; });
    // This reset must drop the handler as well as the counter; otherwise the next ShowRate would
    // still raise thanked.
    Engine::Get().Reset();
    EXPECT_EQ(RatingBridge::CallCount(), 0);
    RatingBridge::ShowRate();
    EXPECT_EQ(thanked, 0);
    EXPECT_EQ(RatingBridge::CallCount(), 1);
}

}  // namespace
