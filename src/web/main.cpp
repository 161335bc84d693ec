// airroutes in a browser page: the game in the page's canvas, with the same
// host, callbacks and frame as the desktop window. main() mounts the save
// folder on the browser's storage and returns; once the folder is loaded the
// game boots and hands its frames to the browser's main loop, and the page
// keeps it running.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <emscripten.h>
#include <fmt/format.h>

#include "app/GameHost.h"
#include "app/Options.h"
#include "core/ResetProgress.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/web/WebPage.h"
#include "platform/backend/web/WebSaveFolder.h"
#include "platform/log/Log.h"
#include "platform/services/AudioDevice.h"
#include "ui/MsgTipWindow.h"

namespace {
// The page keeps its saves here, on the browser's storage.
constexpr const char* kSaveDir = "/save";

// The game outlives main(): its frames run from the browser's loop.
std::unique_ptr<Options> g_options;
std::unique_ptr<GameHost> g_host;

void Boot(bool loaded, const std::string& loadError) {
    std::string error;
    g_host = std::make_unique<GameHost>(*g_options);
    GameHost& host = *g_host;
    if (!host.Boot(error)) {
        std::cerr << "airroutes: " << error << "\n";
        return;
    }
    if (!loaded)
        engine::Log::Error(fmt::format("Save: cannot load the saved game from the browser's storage ({}); "
                                       "playing on, progress will not be kept",
                                       loadError));
    engine::WindowOptions wo;
    wo.screenshotDir = host.DataDir();
    wo.frameStats = g_options->frameStats;
    engine::WindowCallbacks cb;
    cb.beforeStep = [] {
        if (ResetProgress::Pending()) g_host->StartOver();
        g_host->DispatchInput();
    };
    // The frame's commit is in the folder by now; the folder goes to the
    // browser's storage a second after the last write-back at the soonest,
    // and at once when the page is hidden (the focus loss has committed
    // everything) or the game quits.
    cb.afterFrame = [] { engine::SaveFolderAfterFrame(); };
    cb.onFocus = [](bool focus) {
        g_host->FocusChanged(focus);
        if (!focus) engine::SaveFolderNow();
    };
    cb.onQuit = [] {
        g_host->Quit();
        engine::SaveFolderNow();
    };
    cb.onScreenshotSaved = [](const std::string&, bool saved) {
        MsgTipWindow::Show(saved ? "Screenshot saved" : "Screenshot failed");
    };
    // Sound through SDL_mixer on the page's audio context (silent until the
    // browser lets the page play sound).
    engine::AudioDevice::Set(std::make_unique<engine::SdlAudioDevice>());
    if (!engine::RunInPage(wo, std::move(cb), &error)) std::cerr << "airroutes: " << error << "\n";
}

// The game's state as the scenario dump gives it, left on the page as
// Module.gameDump (JSON text) for a browser test to read.
EM_JS(void, ar_publish_dump, (const char* json), { Module["gameDump"] = UTF8ToString(json); });
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void ar_web_dump() {
    const std::string text = g_host ? g_host->Dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : std::string("null");
    ar_publish_dump(text.c_str());
}

int main(int argc, char** argv) {
    // SDL picks its video driver by the environment on the desktop; in a
    // page there is only the canvas.
    setenv("SDL_VIDEODRIVER", "emscripten", 0);
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "airroutes: " << error << "\n";
        return 2;
    }
    // The page's preloaded data holds the resources at /resources.
    if (options->resourcesDir.empty()) options->resourcesDir = "/resources";
    if (options->dataDir.empty()) options->dataDir = kSaveDir;
    g_options = std::make_unique<Options>(*options);
    // Nothing opens the store before the saved folder is back.
    engine::MountSaveFolder(g_options->dataDir, Boot);
    return 0;
}
