// Object pool reuse order, asset error texts, the clock, sound guard and settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "CoreFixture.h"
#include "support/TempDir.h"
#include "core/GameEnums.h"
#include "core/LocalAssetMgr.h"
#include "core/ObjectPool.h"
#include "core/Send.h"
#include "core/SettingsMgr.h"
#include "core/SoundMgr.h"
#include "core/TimeMgr.h"
#include "platform/render/ParticleRandom.h"
#include "platform/scene/GameObject.h"
#include "platform/services/AudioDevice.h"
#include "platform/services/AudioSource.h"
#include "platform/services/NullAudioDevice.h"
#include "platform/time/Time.h"

namespace fs = std::filesystem;

namespace {

struct PoolTest : CoreFixture {
    engine::testing::TempDir temp;
    fs::path dir = temp.Path();
    void SetUp() override {
        CoreFixture::SetUp();
        fs::create_directories(dir / "Prefab" / "Fx");
        std::ofstream(dir / "Prefab" / "Plane.json") << R"({"name":"Plane","children":[{"name":"Body"}]})";
        std::ofstream(dir / "Prefab" / "Fx" / "Spark.json") << R"({"name":"Spark"})";
        std::ofstream(dir / "Prefab" / "Fx" / "Burst.json")
            << R"({"name":"Burst","components":[{"type":"ParticleSystem","burstCount":4,"playOnAwake":true}]})";
        engine::Resources::SetRoot(dir.string());
        engine::Resources::ClearCache();
        ObjectPool::Instance().Init();
    }
    void TearDown() override {
        CoreFixture::TearDown();
        engine::Resources::ClearCache();
    }
};

}  // namespace

TEST_F(PoolTest, ReusesTheOldestRecycledObjectFirst) {
    engine::GameObject* a = ObjectPool::Instance().Get("Plane");
    engine::GameObject* b = ObjectPool::Instance().Get("Plane");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Plane(Clone)");
    EXPECT_NE(a->Find("Body"), nullptr);
    a->transform().SetLocalPosition({5, 5, 5});
    ObjectPool::Instance().Recycle(a);
    ObjectPool::Instance().Recycle(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Plane(Clone)"), 2u);

    engine::GameObject* again = ObjectPool::Instance().Get("Plane", true);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform().localPosition(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(ObjectPool::Instance().Get("Plane"), b);
}

// The pool holds its templates with the resource cache: once the cache is
// dropped (a new resource root) and the file is gone, the pool still makes
// the object it made before.
TEST_F(PoolTest, ATemplateOutlivesTheResourceCacheThatLoadedIt) {
    ObjectPool& pool = ObjectPool::Instance();
    ASSERT_NE(pool.Get("Plane"), nullptr);
    engine::Resources::ClearCache();
    fs::remove(dir / "Prefab" / "Plane.json");
    ASSERT_EQ(engine::Resources::LoadPrefab("Prefab/Plane"), nullptr);
    engine::GameObject* again = pool.Get("Plane");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), "Plane(Clone)");
    EXPECT_NE(again->Find("Body"), nullptr);
}

// A burst of objects that are then no longer needed (a mass crash) is given
// back over a few windows, half of the idle surplus each time, down to the
// spares every name keeps; objects taken in every window are never trimmed.
TEST_F(PoolTest, ObjectsIdleForAWholeWindowAreGivenBackDownToTheSpares) {
    ObjectPool& pool = ObjectPool::Instance();
    std::vector<engine::GameObject*> burst;
    for (int i = 0; i < 40; ++i) burst.push_back(pool.Get("Plane"));
    engine::GameObject* spark = pool.Get("Fx", "Spark");
    for (engine::GameObject* p : burst) pool.Recycle(p);
    pool.Recycle(spark);
    const auto nextWindow = [&] {
        engine::Time::unscaledTime += ObjectPool::kTrimWindow;
        // A spark is taken and given back in every window: it stays.
        pool.Recycle(pool.Get("Fx", "Spark"));
        return pool.PooledCount("Plane(Clone)");
    };
    // The first window saw them arrive: not idle through all of it.
    EXPECT_EQ(nextWindow(), 40u);
    std::vector<size_t> counts;
    for (int w = 0; w < 8; ++w) counts.push_back(nextWindow());
    EXPECT_EQ(counts, (std::vector<size_t>{24, 16, 12, 10, 9, 8, 8, 8}));
    EXPECT_EQ(pool.PooledCount("Spark(Clone)"), 1u);
    // The trimmed objects are gone from the scene at the end of the frame;
    // the kept ones still come back oldest first.
    engine::Engine::Get().scene().FlushDestroyed();
    EXPECT_EQ(pool.Get("Plane"), burst[0]);
    // Half a window of no use trims nothing.
    engine::Time::unscaledTime += ObjectPool::kTrimWindow / 2;
    pool.Recycle(burst[0]);
    EXPECT_EQ(pool.PooledCount("Plane(Clone)"), 8u);
}

// Warming makes the objects wait at once (all out together while each is
// prepared), and trimming never gives back the warmed ones, only a burst
// beyond them.
TEST_F(PoolTest, WarmedObjectsWaitPreparedAndTrimmingKeepsThemAll) {
    ObjectPool& pool = ObjectPool::Instance();
    std::vector<engine::GameObject*> prepared;
    pool.Warm({}, "Plane", 20, [&](engine::GameObject& go) {
        EXPECT_TRUE(go.activeSelf());
        prepared.push_back(&go);
    });
    ASSERT_EQ(prepared.size(), 20u);
    EXPECT_EQ(std::set<engine::GameObject*>(prepared.begin(), prepared.end()).size(), 20u);
    EXPECT_EQ(pool.PooledCount("Plane(Clone)"), 20u);
    EXPECT_EQ(pool.KeptAtLeast("Plane(Clone)"), 20u);
    EXPECT_EQ(pool.KeptAtLeast("Spark(Clone)"), ObjectPool::kKeepIdle);
    // Warming again for fewer takes the five that waited longest, makes
    // none, and lowers no floor.
    pool.Warm({}, "Plane", 5);
    EXPECT_EQ(pool.PooledCount("Plane(Clone)"), 20u);
    EXPECT_EQ(pool.KeptAtLeast("Plane(Clone)"), 20u);
    engine::GameObject* next = pool.Get("Plane");
    EXPECT_EQ(next, prepared[5]);
    pool.Recycle(next);

    std::vector<engine::GameObject*> burst;
    for (int i = 0; i < 50; ++i) burst.push_back(pool.Get("Plane"));
    for (engine::GameObject* p : burst) pool.Recycle(p);
    std::vector<size_t> counts;
    for (int w = 0; w < 8; ++w) {
        engine::Time::unscaledTime += ObjectPool::kTrimWindow;
        pool.Recycle(pool.Get("Fx", "Spark"));
        counts.push_back(pool.PooledCount("Plane(Clone)"));
    }
    EXPECT_EQ(counts, (std::vector<size_t>{50, 35, 27, 23, 21, 20, 20, 20}));

    // A missing template warms nothing and keeps no floor.
    pool.Warm({}, "NoSuchThing", 3);
    EXPECT_EQ(pool.PooledCount("NoSuchThing(Clone)"), 0u);
    EXPECT_EQ(pool.KeptAtLeast("NoSuchThing(Clone)"), ObjectPool::kKeepIdle);
}

// Waking a warmed effect starts its particles, which would draw seeds from
// the shared sequence and change every later effect's look.
TEST_F(PoolTest, WarmingEffectsLeavesTheParticleSeedsWhereTheyWere) {
    engine::ParticleRandom::Seed(1234u);
    const uint32_t before = engine::ParticleRandom::State();
    ObjectPool::Instance().Warm("Fx", "Burst", 6);
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Burst(Clone)"), 6u);
    EXPECT_EQ(engine::ParticleRandom::State(), before);
    // Taking one out is the first draw.
    ObjectPool::Instance().Get("Fx", "Burst");
    EXPECT_NE(engine::ParticleRandom::State(), before);
}

TEST_F(PoolTest, TemplateIsLoadedOnceAndPathPrefixesTheName) {
    engine::GameObject* s1 = ObjectPool::Instance().Get("Fx", "Spark");
    ASSERT_NE(s1, nullptr);
    // The cached template serves later requests even after the cache of the loader is gone.
    engine::Resources::ClearCache();
    fs::remove(dir / "Prefab" / "Fx" / "Spark.json");
    engine::GameObject* s2 = ObjectPool::Instance().Get("Fx", "Spark");
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->name(), "Spark(Clone)");
}

TEST_F(PoolTest, RecycleKeepsParentUnlessAskedAndFilesByCurrentName) {
    engine::GameObject* holder = engine::Engine::Get().scene().CreateGameObject("Holder");
    engine::GameObject* p = ObjectPool::Instance().Get("Plane", &holder->transform());
    ObjectPool::Instance().Recycle(p, false);
    EXPECT_EQ(p->transform().parent(), &holder->transform());
    EXPECT_FALSE(p->activeSelf());

    engine::GameObject* q = ObjectPool::Instance().Get("Plane", &holder->transform());
    EXPECT_EQ(q, p);
    ObjectPool::Instance().Recycle(q, true);
    EXPECT_EQ(q->transform().parent(), ObjectPool::Instance().PoolTrans());

    // A name without "(Clone)" is filed where Get never looks.
    engine::GameObject* loose = engine::Engine::Get().scene().CreateGameObject("Plane");
    ObjectPool::Instance().Recycle(loose);
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Plane"), 1u);
    EXPECT_NE(ObjectPool::Instance().Get("Plane"), loose);
}

TEST_F(PoolTest, MissingResourcesLogTheirFixedTexts) {
    struct Case {
        std::function<bool()> load;
        std::string text;
    };
    auto& a = LocalAssetMgr::Instance();
    const std::vector<Case> cases{
        {[&] { return a.Load_UI("Nope") == nullptr; }, "Failed UIPrb_Local from ui/Win_Nope"},
        {[&] { return a.Load_UIPrefab("Nope") == nullptr; }, "Failed Load_UIPrefab from ui/Prefab/Nope"},
        {[&] { return a.Load_Prefab("Nope") == nullptr; }, "Failed Load_Prefab from Prefab/Nope"},
        {[&] { return a.Load_UISprite("UI", "nope") == nullptr; }, "Load_UISprite: sprite = Atlas/UI/nope, failed!"},
        {[&] { return a.Load_Music("nope") == nullptr; }, "Failed Load_Music from Sound/nope"},
        {[&] { return a.Load_Material("Nope") == nullptr; }, "Failed Load_Material from Material/Nope"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.load()) << c.text;
        EXPECT_TRUE(Logged(c.text)) << c.text;
    }
    bool called = false;
    a.Load_RefData("nope", [&](const std::optional<std::string>& t) {
        called = true;
        EXPECT_FALSE(t.has_value());
    });
    EXPECT_TRUE(called);
    EXPECT_TRUE(Logged("Failed Load_RefData from refdata/nope"));
    // A missing template gives nothing instead of a crash.
    EXPECT_EQ(ObjectPool::Instance().Get("Nope"), nullptr);
}

namespace {
using ClockTest = CoreFixture;
}

TEST_F(ClockTest, TimestampRoundsToNearestWithHalvesToEven) {
    struct Case {
        double now;
        int64_t seconds;
        int64_t millis;
    };
    for (const Case& c : {Case{0.6, 1, 600}, Case{0.5, 0, 500}, Case{1.5, 2, 1500}, Case{1700000000.25, 1700000000, 1700000000250},
                          Case{2.0625, 2, 2062}}) {
        engine::WallClock::Simulate(c.now);
        EXPECT_EQ(TimeMgr::GetTimeStamp(true), c.seconds) << c.now;
        EXPECT_EQ(TimeMgr::GetTimeStamp(false), c.millis) << c.now;
    }
}

TEST_F(ClockTest, MinuteCounterRunsOnlyWhileTheWorldEarns) {
    double income = 0.0;
    TimeMgr::SetIncomeSource([&] { return income; });
    int playTime = 0;
    Send::RegisterMsg(SendType::MissionValueAdd, BroadcastCallBack(this, 1, [&](MsgArgs a) {
                          if (ArgAt(a, 0).As<MissionType>() == MissionType::PlayTime) ++playTime;
                      }));
    TimeMgr::Instance().Init();
    for (int i = 0; i < 60 * 120; ++i) {
        engine::Time::Advance(1.0f / 60.0f);
        TimeMgr::Instance().Update();
    }
    EXPECT_EQ(TimeMgr::Instance().CountMinute(), 0);
    EXPECT_EQ(playTime, 0);
    income = 3.0;
    for (int i = 0; i < 60 * 120 + 30; ++i) {
        engine::Time::Advance(1.0f / 60.0f);
        TimeMgr::Instance().Update();
    }
    EXPECT_EQ(playTime, 2);
    EXPECT_EQ(TimeMgr::Instance().CountMinute(), 2);
    EXPECT_EQ(store.GetInt("CountMinute"), 2);
    TimeMgr::SetIncomeSource(nullptr);
}

// A minute of 1/60 s frames is counted on its 3,600th frame (summed in
// single precision it came one frame late, a frame more every minute).
TEST_F(ClockTest, APlayMinuteIsCountedOnTheFrameItsSixtySecondsAddUpTo) {
    TimeMgr::SetIncomeSource([] { return 1.0; });
    TimeMgr::Instance().Init();
    for (int minute = 1; minute <= 3; ++minute) {
        for (int i = 1; i < 3600; ++i) {
            engine::Time::Advance(1.0f / 60.0f);
            TimeMgr::Instance().Update();
        }
        EXPECT_EQ(TimeMgr::Instance().CountMinute(), minute - 1);
        engine::Time::Advance(1.0f / 60.0f);
        TimeMgr::Instance().Update();
        EXPECT_EQ(TimeMgr::Instance().CountMinute(), minute);
    }
    TimeMgr::SetIncomeSource(nullptr);
}

TEST_F(ClockTest, SoundGuardAndVolumes) {
    auto device = std::make_unique<engine::NullAudioDevice>();
    engine::NullAudioDevice* dev = device.get();
    engine::AudioDevice::Set(std::move(device));
    engine::Resources::SetRoot(AR_RESOURCES_DIR);
    SoundMgr* snd = SoundMgr::Instance();
    Frames(1);  // the players exist after the component starts
    ASSERT_NE(snd->SoundSource(), nullptr);

    auto plays = [&] { return dev->playCount(); };
    snd->PlaySound("click");
    Frames(3);  // 0.05 s
    snd->PlaySound("click");
    EXPECT_EQ(plays(), 1u);
    Frames(3);  // 0.1 s after the first
    snd->PlaySound("click");
    snd->PlaySound("coin");  // another name in the same frame
    EXPECT_EQ(plays(), 3u);

    snd->PlayMusic("bgm");
    snd->SetMusicVol(0.8f, true);
    EXPECT_FLOAT_EQ(snd->MusicSource()->volume(), 0.0f);
    snd->SetMusicVol(0.8f, false);
    EXPECT_FLOAT_EQ(snd->MusicSource()->volume(), 0.8f);
    EXPECT_GT(snd->GetMusicLength(), 1.0f);
    engine::AudioDevice::Set(nullptr);
}

TEST_F(ClockTest, MusicSwitchDefaultsOnAndRemembersOff) {
    EXPECT_TRUE(SettingsMgr::Instance().OpenMusic());
    EXPECT_TRUE(SettingsMgr::Instance().OpenVirate());
    SettingsMgr::Instance().SetOpenMusic(false);
    Singletons::ResetAllForTests();  // a new run on the same store
    EXPECT_FALSE(SettingsMgr::Instance().OpenMusic());
    EXPECT_EQ(store.GetInt("OpenMusic"), 0);
}
