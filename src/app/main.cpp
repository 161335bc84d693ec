// airroutes: the game in a window, headless, as a scenario runner, or as the
// save-store tool.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/BalanceBot.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "core/ResetProgress.h"
#include "ui/MsgTipWindow.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefText.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"

namespace {
// The signal that asked the game to stop (SIGINT, SIGTERM or SIGHUP), 0 until one comes.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int sig) { g_stop = sig; }

// In every mode a stop signal ends the run through the quit handling (the
// game saved, the store folded in), as closing the window does. Installed
// before SDL starts, which then leaves them in place.
void CatchStopSignals() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, OnSignal);
}

int RunPrefsTool(const Options& o) {
    std::string error;
    const std::string dir = PrepareDataDir(o.dataDir, error);
    if (dir.empty()) {
        std::cerr << "airroutes prefs: " << error << "\n";
        return 1;
    }
    // A store that cannot be saved or read is the tool's one line of error;
    // anything else the opening reports (a damaged file set aside) is shown.
    engine::Log::SetStderr(false);
    const std::size_t before = engine::Log::Captured().size();
    auto store = engine::PreferenceStore::OpenFile(dir + "/prefs.sqlite");
    if (store.SaveProblem().empty()) {
        const auto& lines = engine::Log::Captured();
        for (std::size_t i = before; i < lines.size(); ++i) std::cerr << lines[i].Tagged() << "\n";
    }
    engine::Log::SetStderr(true);
    return engine::RunPrefsTool(store, o.prefsArgs, std::cout, std::cerr);
}

// A run that ends with changes it could not save says so and does not exit 0.
int Finish(const GameHost& host, int rc) {
    if (host.UnsavedAtQuit().empty()) return rc;
    std::cerr << "airroutes: progress not saved: " << host.UnsavedAtQuit() << "\n";
    return rc == 0 ? 1 : rc;
}

// Headless play with no script: the same loop at a fixed frame time, paced in
// real time, until SIGINT/SIGTERM/SIGHUP (which quit properly) or --seconds.
int RunHeadless(GameHost& host, const Options& o) {
    const auto frame = std::chrono::duration<double>(1.0 / o.fps);
    auto next = std::chrono::steady_clock::now();
    while (!g_stop && !host.HasQuit()) {
        if (o.seconds > 0 && engine::Time::time >= o.seconds) break;
        host.Frame(o.dt);
        engine::Input::BeginFrame();
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
        // Frames missed while the process was stopped are not caught up: the
        // world does not run that time, the offline earnings settle it.
        if (const auto now = std::chrono::steady_clock::now(); now - next > 4 * frame) next = now;
        std::this_thread::sleep_until(next);
    }
    host.Quit();
    return 0;
}

int RunWindow(GameHost& host, const Options& o) {
    engine::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fps = o.fps;
    wo.screenshotDir = host.DataDir();
    wo.maxFrames = o.frames;
    wo.frameStats = o.frameStats;
    if (!host.Store().SaveProblem().empty()) wo.title += " - progress is not being saved";
    engine::WindowCallbacks cb;
    cb.beforeStep = [&host] {
        if (ResetProgress::Pending()) host.StartOver();
        host.DispatchInput();
        if (g_stop) engine::Engine::Get().quitRequested = true;  // the loop ends and quits
    };
    cb.onFocus = [&host](bool focus) { host.FocusChanged(focus); };
    cb.onQuit = [&host] { host.Quit(); };
    // F12 saves the frame into the data folder; the tip line says so.
    cb.onScreenshotSaved = [](const std::string&, bool saved) {
        MsgTipWindow::Show(saved ? "Screenshot saved" : "Screenshot failed");
    };
    // Sound plays in the window through SDL_mixer (silently, as headless,
    // where there is no sound device); the mixer closes before SDL does.
    engine::AudioDevice::Set(std::make_unique<engine::SdlAudioDevice>());
    std::string error;
    const bool ok = engine::RunWindowed(wo, cb, &error);
    if (!ok) std::cerr << "airroutes: " << error << "\n";
    host.Quit();
    engine::AudioDevice::Set(nullptr);
    return ok ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "airroutes: " << error << " (airroutes --help lists the options)\n";
        return 2;
    }
    if (options->help) {
        std::cout << UsageText();
        return 0;
    }
    if (options->prefsTool) return RunPrefsTool(*options);
    if (options->balanceTool) {
        BalanceOptions b;
        b.hours = options->balanceHours;
        b.strategy = options->balanceStrategy;
        b.seed = options->seed.value_or(1);
        b.outDir = options->balanceOut;
        b.resourcesDir = options->resourcesDir;
        BalanceResult result;
        std::string why;
        if (!RunBalance(b, result, why, std::cout)) {
            std::cerr << "airroutes balance: " << why << "\n";
            return 1;
        }
        return 0;
    }
    CatchStopSignals();

    if (!options->headless) {
        std::string why;
        if (!engine::HasDisplay(&why)) {
            std::cerr << "airroutes: no display to open a window on (" << why
                      << "); run `airroutes --headless` to play without one\n";
            return 1;
        }
    }
    if (!options->script.empty())
        engine::WallClock::Simulate(options->clock ? static_cast<double>(*options->clock) : engine::WallClock::NowSeconds());

    GameHost host(*options);
    if (!host.Boot(error)) {
        std::cerr << "airroutes: " << error << "\n";
        return 1;
    }
    if (!options->script.empty()) {
        ScenarioRunner runner(host, options->dt, std::cerr);
        runner.SetStopSignal([] { return static_cast<int>(g_stop); });
        const int rc = runner.RunFile(options->script);
        if (!host.HasQuit()) host.Quit();
        return Finish(host, rc);
    }
    if (options->headless) return Finish(host, RunHeadless(host, *options));
    return Finish(host, RunWindow(host, *options));
}
