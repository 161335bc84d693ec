// The boot of a new game makes none of the flights' effects: their pools
// fill over the frames after the first, a few objects a frame, and are full
// well within the first second.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/Options.h"
#include "core/ObjectPool.h"
#include "support/TempDir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const char* const kEffects[] = {"skull(Clone)", "NukeExplosionFire(Clone)", "FX_Gain(Clone)"};

TEST(BootPools, TheFirstFrameMakesNoEffectAndThePoolsAreFullWithinASecond) {
    engine::testing::TempDir dir;
    Options o;
    o.headless = true;
    o.dataDir = dir.Path();
    o.seed = 1;
    auto host = std::make_unique<GameHost>(o);
    std::string error;
    ASSERT_TRUE(host->Boot(error)) << error;
    const ObjectPool& pool = ObjectPool::Instance();
    const auto full = [&] {
        for (const char* name : kEffects)
            if (pool.PooledCount(name) < pool.KeptAtLeast(name) || pool.KeptAtLeast(name) <= ObjectPool::kKeepIdle)
                return false;
        return true;
    };

    host->Frame(kDt);
    for (const char* name : kEffects) EXPECT_EQ(pool.PooledCount(name), 0u) << name;
    host->Frame(kDt);
    host->Frame(kDt);
    EXPECT_FALSE(full()) << "the pools filled in two frames";
    int frames = 3;
    while (!full() && frames < 60) {
        host->Frame(kDt);
        ++frames;
    }
    EXPECT_TRUE(full()) << "after " << frames << " frames";
    host->Quit();
}

}  // namespace
