// A fresh game process with the test's own area and city rows, the managers
// the world reads started in their start-up order, and every post recorded
// as "Type arg arg ...". Restart() is a quit and a new start on the same store.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "../core/CoreFixture.h"
#include "core/GameEnums.h"
#include "core/Send.h"
#include "platform/services/AnalyticsSink.h"
#include "progression/GuideMgr.h"
#include "refdata/RefArea.h"
#include "refdata/RefCity.h"
#include "refdata/RefDataMgr.h"
#include "routes/LineProxy.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"
#include "world/WorldMgr.h"

struct WorldFixture : CoreFixture {
    std::vector<std::string> posts;

    void SetUp() override {
        CoreFixture::SetUp();
        RefDataMgr::ClearTables();
        Send::SetObserver([this](SendType t, MsgArgs a) { posts.push_back(Describe(t, a)); });
    }
    void TearDown() override {
        Send::SetObserver(nullptr);
        CoreFixture::TearDown();
        RefDataMgr::ClearTables();
    }

    static void AddArea(int index, int start, int finish, int unlockLevel) {
        auto row = std::make_unique<RefArea>();
        row->Index = index;
        row->StartAirport = start;
        row->FinishAirport = finish;
        row->UnlockLevel = unlockLevel;
        RefArea::cacheMap.Set(index, std::move(row));
    }
    static void AddCity(int worldId, int exp) {
        auto row = std::make_unique<RefCity>();
        row->WorldID = worldId;
        row->EXP = exp;
        RefCity::cacheMap.Set(worldId, std::move(row));
    }
    // Areas 1 (airports 1-5, level 1), 2 (6-10, level 5) and 3 (11-15, level 9); flights give 10 experience.
    static void ThreeAreas() {
        AddArea(1, 1, 5, 1);
        AddArea(2, 6, 10, 5);
        AddArea(3, 11, 15, 9);
        for (int i = 1; i <= 3; ++i) AddCity(i, 10);
    }

    // The managers before the world, then the world.
    static void Start() {
        GradeMgr::Instance().Init();
        CurrencyMgr::Instance().Init();
        ScoreMgr::Instance().Init();
        GuideMgr::Instance().Init();
        WorldMgr::Instance().Init();
    }
    void Restart() {
        Singletons::ResetAllForTests();
        posts.clear();
        Start();
    }

    static WorldMgr& World() { return WorldMgr::Instance(); }
    // A straight route of `length` units from airport 1 to airport 2 (both
    // owned): the world starts earning.
    static void AddFirstRoute(float length = 30.0f) {
        auto line = std::make_unique<LineProxy>(std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, length}},
                                                &Airport(1), &Airport(2), nullptr);
        Send::Post(SendType::AddLine, 1, line.release());
        ASSERT_GT(World().SecondIncome(), 0.0);
    }
    static AirportInfo& Airport(int n) { return *WorldMgr::Instance().GetAirportByIndex(n); }
    static AreaInfo& Area(int n) { return *WorldMgr::Instance().GetArea(n); }
    static double Gold() { return CurrencyMgr::Instance().Gold(); }
    static void SetGold(double v) { CurrencyMgr::Instance().SetGold(v); }

    size_t Count(const std::string& post) const {
        size_t n = 0;
        for (const auto& p : posts) n += p == post;
        return n;
    }
    // The posts of the given types only, in order.
    std::vector<std::string> PostsOf(const std::vector<std::string>& types) const {
        std::vector<std::string> out;
        for (const auto& p : posts)
            for (const auto& t : types)
                if (p == t || p.rfind(t + " ", 0) == 0) out.push_back(p);
        return out;
    }
    // Design events sent to analytics, in order ("AirportUnlock:1:1").
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& e : engine::AnalyticsSink::Get().Recent())
            if (!e["params"].contains("sdk")) out.push_back(e["event"].get<std::string>());
        return out;
    }

    static std::string Describe(SendType t, MsgArgs a) {
        std::string s(SendTypeName(t));
        for (const MsgArg& v : a) {
            switch (v.kind()) {
                case MsgArg::Kind::Int32: s += fmt::format(" {}", v.As<int32_t>()); break;
                case MsgArg::Kind::Float: s += fmt::format(" {}f", v.As<float>()); break;
                case MsgArg::Kind::Double: s += fmt::format(" {}", v.As<double>()); break;
                case MsgArg::Kind::Bool: s += v.As<bool>() ? " true" : " false"; break;
                case MsgArg::Kind::Enum:
                    // The world's messages carry mission types only.
                    s += t == SendType::MissionValueAdd ? " " + std::string(EnumName(v.As<MissionType>())) : " enum";
                    break;
                case MsgArg::Kind::Pointer: s += " ptr"; break;
                default: s += " ?"; break;
            }
        }
        return s;
    }
};
