// Runs of the game one after another in one process (the benchmarks boot a
// world per benchmark), each held on the heap and freed before the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/Options.h"
#include "core/LocalSave.h"
#include "core/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A run freed while the engine lives on leaves nothing of itself in the
// frame loop: the next run's frames commit its own store, and the engine
// holds as many systems as after the first boot.
TEST(GameHostLifetime, ASecondRunAfterTheFirstWasFreedPlaysAndSavesOnItsOwn) {
    size_t systemsWhileBooted = 0;
    for (int run = 0; run < 2; ++run) {
        engine::Engine::Get().Reset();
        Singletons::ResetAllForTests();
        engine::testing::TempDir dir;
        Options o;
        o.headless = true;
        o.dataDir = dir.Path();
        o.seed = 1;
        auto host = std::make_unique<GameHost>(o);
        std::string error;
        ASSERT_TRUE(host->Boot(error)) << error;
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

}  // namespace
