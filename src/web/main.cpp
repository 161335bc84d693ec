// airroutes in a browser page: the game in the page's canvas, with the same
// host, callbacks and frame as the desktop window. main() boots the game and
// hands the frames to the browser's main loop, then returns; the page keeps
// the game running.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/GameHost.h"
#include "app/Options.h"
#include "core/ResetProgress.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/web/WebPage.h"
#include "platform/services/AudioDevice.h"
#include "ui/MsgTipWindow.h"

namespace {
// The game outlives main(): its frames run from the browser's loop.
std::unique_ptr<GameHost> g_host;
}  // namespace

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
    g_host = std::make_unique<GameHost>(*options);
    GameHost& host = *g_host;
    if (!host.Boot(error)) {
        std::cerr << "airroutes: " << error << "\n";
        return 1;
    }
    engine::WindowOptions wo;
    wo.screenshotDir = host.DataDir();
    wo.frameStats = options->frameStats;
    engine::WindowCallbacks cb;
    cb.beforeStep = [] {
        if (ResetProgress::Pending()) g_host->StartOver();
        g_host->DispatchInput();
    };
    cb.onFocus = [](bool focus) { g_host->FocusChanged(focus); };
    cb.onQuit = [] { g_host->Quit(); };
    cb.onScreenshotSaved = [](const std::string&, bool saved) {
        MsgTipWindow::Show(saved ? "Screenshot saved" : "Screenshot failed");
    };
    // Sound through SDL_mixer on the page's audio context (silent until the
    // browser lets the page play sound).
    engine::AudioDevice::Set(std::make_unique<engine::SdlAudioDevice>());
    if (!engine::RunInPage(wo, std::move(cb), &error)) {
        std::cerr << "airroutes: " << error << "\n";
        return 1;
    }
    return 0;
}
