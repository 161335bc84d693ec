// Runs of the game one after another in one process (the benchmarks boot a
// world per benchmark), each held on the heap and freed before the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "app/GameHost.h"
#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "core/LocalSave.h"
#include "core/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

Options HeadlessOptions(const engine::testing::TempDir& dir) {
    Options o;
    o.headless = true;
    o.dataDir = dir.Path();
    o.seed = 1;
    return o;
}

// A host booted on the options, or none (the boot's error reported).
std::unique_ptr<GameHost> BootedHost(const Options& o) {
    auto host = std::make_unique<GameHost>(o);
    std::string error;
    if (host->Boot(error)) return host;
    ADD_FAILURE() << error;
    return nullptr;
}

// A run freed while the engine lives on leaves nothing of itself in the
// frame loop: the next run's frames commit its own store, and the engine
// holds as many systems as after the first boot.
TEST(GameHostLifetime, ASecondRunAfterTheFirstWasFreedPlaysAndSavesOnItsOwn) {
    size_t systemsWhileBooted = 0;
    for (int run = 0; run < 2; ++run) {
        engine::Engine::Get().Reset();
        Singletons::ResetAllForTests();
        engine::testing::TempDir dir;
        const Options o = HeadlessOptions(dir);
        auto host = BootedHost(o);
        ASSERT_TRUE(host);
        if (run == 0) systemsWhileBooted = engine::Engine::Get().SystemCount();
        EXPECT_EQ(engine::Engine::Get().SystemCount(), systemsWhileBooted) << "run " << run;
        for (int i = 0; i < 30; ++i) host->Frame(kDt);
        LocalSave::SetInt("LifetimeProbe", run + 1);
        host->Frame(kDt);
        EXPECT_FALSE(host->Store().HasPendingChanges()) << "run " << run << ": the frame's commit did not run";
        host->Quit();
        host.reset();
        EXPECT_EQ(engine::Engine::Get().SystemCount(), systemsWhileBooted - 1) << "run " << run;
        const auto reopened = engine::PreferenceStore::OpenFile(dir.Path() + "/prefs.sqlite");
        EXPECT_EQ(reopened.GetInt("LifetimeProbe"), run + 1);
    }
}

// Nothing between the two runs starts the process over: the first run's
// host alone must take its windows, panels and managers with it. Freed
// windows left in the window list crashed the second run's first state
// change, and a freed side button still listening crashed its first route.
TEST(GameHostLifetime, AGameBootedAfterAnotherWasFreedFliesARouteAndOpensAndClosesItsWindows) {
    for (int run = 0; run < 2; ++run) {
        engine::testing::TempDir dir;
        for (const char* pref : {"Airport_1_2_UNLOCK_STATE string Unlock", "GUIDE_INDEX int 3"})
            ASSERT_EQ(std::system(fmt::format("{} prefs set {} --data-dir {} >/dev/null", AR_BINARY, pref, dir.Path()).c_str()), 0);
        const Options o = HeadlessOptions(dir);
        auto host = BootedHost(o);
        ASSERT_TRUE(host);
        std::ostringstream err;
        ScenarioRunner runner(*host, o.dt, err);
        EXPECT_EQ(runner.RunText("frames 2\n"
                                 "drag-airports 1 2\n"
                                 "wait 3\n"
                                 "expect income > 0\n"
                                 "tap BattleWindow Root/RightButton/btnShop\n"
                                 "wait 1\n"
                                 "expect windows contains ShopWindow\n"
                                 "key escape\n"
                                 "wait 1\n"
                                 "expect windows == [\"BattleWindow\",\"TopDataWindow\"]\n",
                                 "run"),
                  0)
            << "run " << run << ": " << err.str();
        host->Quit();
        host.reset();
    }
}

}  // namespace
