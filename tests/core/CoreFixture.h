// A fresh game process for each test: empty scene, new singletons, an
// in-memory save store and an empty log capture.
#pragma once
#include <gtest/gtest.h>

#include "ads/AdsComponents.h"
#include "core/GameComponents.h"
#include "core/LocalSave.h"
#include "core/Singleton.h"
#include "platform/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/resources/Resources.h"
#include "platform/time/WallClock.h"
#include "ui/UiComponents.h"

// Puts engine, singletons, log capture and clock into a known state before a test and gives
// LocalSave a private store. Tests use it under an alias or derive from it; a derived SetUp should
// call this one first, since it installs the modules and component types.
struct CoreFixture : ::testing::Test {
    engine::PreferenceStore store = engine::PreferenceStore::InMemory();

    void SetUp() override {
        engine::InstallEngineModules();
        RegisterCoreComponents();
        RegisterUiComponents();
        RegisterAdsComponents();
        engine::Engine::Get().Reset();
        Singletons::ResetAllForTests();
        engine::Log::SetStderr(false);
        engine::Log::ClearCapture();
        engine::Resources::SetRoot(AR_RESOURCES_DIR);
        engine::WallClock::UseRealClock();
        LocalSave::SetStore(&store);
    }
    void TearDown() override {
        engine::Engine::Get().Reset();
        Singletons::ResetAllForTests();
        // The store is a member of this fixture, so LocalSave must let go of the pointer before
        // the fixture is destroyed.
        LocalSave::SetStore(nullptr);
        engine::WallClock::UseRealClock();
    }
    // Steps the engine n times; with the default step, Frames(30) advances about half a second.
    static void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().Step(dt);
    }
    // Matches a whole captured entry, not a part of one.
    static bool Logged(const std::string& text) {
        for (const auto& l : engine::Log::Captured())
            if (l.text == text) return true;
        return false;
    }
};
