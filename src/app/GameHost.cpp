#include "app/GameHost.h"

#include "app/DumpSections.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "ads/AdOverlay.h"
#include "ads/AdsComponents.h"
#include "core/GameComponents.h"
#include "progression/MissionOfflineDump.h"
#include "progression/ProgressionDump.h"
#include "progression/ShopSpinDump.h"
#include "routes/RouteComponents.h"
#include "refdata/RefDataDump.h"
#include "view/CameraDump.h"
#include "view/CameraMgr.h"
#include "view/ViewComponents.h"
#include "world/WorldDump.h"
#include "core/GameStateMgr.h"
#include "core/Launch.h"
#include "core/LocalSave.h"
#include "core/ResetProgress.h"
#include "core/ScenarioHooks.h"
#include "core/SettingsMgr.h"
#include "core/Send.h"
#include "core/Singleton.h"
#include "platform/EngineModules.h"
#include "platform/backend/sdl/DataDir.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/PrefText.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/time/Time.h"
#include "platform/tween/RoutineRunner.h"
#include "platform/ui/EventSystem.h"
#include "ui/MsgTipWindow.h"
#include "ui/UiComponents.h"
#include "ui/WindowMgr.h"

using engine::Engine;
using engine::Log;
using nlohmann::ordered_json;

std::string PrepareDataDir(const std::string& requested, std::string& error) {
    std::string dir = requested;
    if (dir.empty()) dir = engine::DefaultDataDir();
    if (dir.empty()) {
        error = "cannot find a folder for the save data; pass --data-dir DIR";
        return {};
    }
    // Every folder made here is the owner's alone, like the files in it; a
    // folder that already exists keeps its mode (the default one is ours).
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = std::filesystem::absolute(dir); !p.empty() && !std::filesystem::exists(p);
         p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    std::error_code ec;
    for (auto it = missing.rbegin(); it != missing.rend() && !ec; ++it) {
        if (::mkdir(it->c_str(), 0700) == 0) {
            ::chmod(it->c_str(), 0700);  // whatever the umask
        } else if (errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
        }
    }
    if (ec || !std::filesystem::is_directory(dir)) {
        error = fmt::format("cannot create the data folder {}: {}", dir, ec ? ec.message() : "not a folder");
        return {};
    }
    if (requested.empty()) ::chmod(dir.c_str(), 0700);
    return std::filesystem::absolute(dir).string();
}

namespace {

// Texts from the store and the log as the dump can hold them: valid UTF-8
// unchanged, every byte that is not part of it written as "\xNN".
std::string DumpText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok && len > 1) {
            // No overlong forms, no surrogates, nothing past U+10FFFF.
            uint32_t cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (!ok) {
            out += fmt::format("\\x{:02x}", c);
            ++i;
            continue;
        }
        out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

GameHost::GameHost(const Options& options) : options_(options) {}

GameHost::~GameHost() {
    if (commitSystem_) Engine::Get().RemoveSystem(commitSystem_);
    Send::SetObserver(nullptr);
    // The scene's windows and views go first, while the managers they listen
    // to are still there; then the managers, newest first. A game booted
    // after this one in the same process starts from nothing of this run
    // (no window list naming windows that are gone, no listener on the bus
    // from a freed panel). What they save on the way out still reaches this
    // run's store.
    if (store_) {
        Engine::Get().Reset();
        Singletons::ResetAll();
        store_->Commit();
    }
    // The store closes with this host: later saves fall back to memory
    // instead of writing through a pointer to it.
    if (store_) LocalSave::SetStore(nullptr);
}

bool GameHost::Boot(std::string& error) {
    dataDir_ = PrepareDataDir(options_.dataDir, error);
    if (dataDir_.empty()) return false;

    const bool scripted = options_.headless;
    Log::SetStderr(!scripted || options_.verbose);
    Log::OpenFile((std::filesystem::path(dataDir_) / "airroutes.log").string());

    store_ = std::make_unique<engine::PreferenceStore>(
        engine::PreferenceStore::OpenFile((std::filesystem::path(dataDir_) / "prefs.sqlite").string()));
    LocalSave::SetStore(store_.get());
    // Headless play that cannot be saved is refused at once; the window plays
    // on from what could be read and says so on screen.
    if (options_.headless && !store_->SaveProblem().empty()) {
        error = "progress cannot be saved: " + store_->SaveProblem();
        return false;
    }

    engine::Resources::SetRoot(options_.resourcesDir);  // empty: the folder next to the binary
    if (options_.seed) engine::Random::InitState(*options_.seed);

    engine::InstallEngineModules();
    // A routine that throws stops alone; the frame loop carries on and the log says why.
    engine::RoutineRunner::Get().SetErrorHandler([](const std::string& name, std::exception_ptr e) {
        std::string what = "unknown error";
        try {
            if (e) std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        Log::Error("routine " + (name.empty() ? std::string("(unnamed)") : name) + " stopped: " + what);
    });
    RegisterCoreComponents();
    RegisterRouteComponents();
    RegisterViewComponents();
    RegisterUiComponents();
    RegisterAdsComponents();
    RegisterGameDumpSections();
    RegisterProgressionDump();
    RegisterMissionOfflineDump();
    RegisterShopSpinDump();
    RegisterRefDataDump();
    RegisterWorldDump();
    RegisterCameraDump();

    // Every frame's writes reach the disk in one transaction at its end.
    // Removed with the host: a host freed while the engine lives on (a second
    // run in the same process) must not leave its commit behind.
    commitSystem_ = Engine::Get().AddSystem(engine::FramePhase::EndOfFrame, 100, [this] {
        store_->Commit();
        ShowSaveProblem();
        // A word from the start of this run, once its windows are up.
        if (!tipAtStart_.empty() && engine::Time::frameCount > 1) {
            MsgTipWindow::Show(tipAtStart_);
            tipAtStart_.clear();
        }
    });
    // Every known type has its entry from the start, so that counting a post
    // in play never allocates (a type first sent late in a session included).
    for (int32_t t = kSendTypeFirst; t <= kSendTypeLast; ++t)
        messageCounts_.try_emplace(std::string(SendTypeName(static_cast<SendType>(t))), 0);
    Send::SetObserver([this](SendType t, MsgArgs) {
        const std::string_view name = SendTypeName(t);
        if (auto it = messageCounts_.find(name); it != messageCounts_.end()) ++it->second;
        else messageCounts_.emplace(std::string(name), 1);
    });

    if (options_.headless) {
        // Headless, the screen is the layout's own size unless --size asks for a phone's or a window's.
        engine::Screen::width = options_.sizeGiven ? options_.width : static_cast<int>(engine::Screen::kReferenceWidth);
        engine::Screen::height = options_.sizeGiven ? options_.height : static_cast<int>(engine::Screen::kReferenceHeight);
    }
    StartRun();
    return true;
}

void GameHost::StartRun() {
    engine::AnalyticsSink::Get().Open(dataDir_);
    if (auto mode = engine::ParseAdMode(options_.ads)) engine::AdNetwork::Get().SetMode(*mode);
    // The mouse wheel zooms with the same steps as a pinch (headless runs
    // hear the wheel only from a script's `wheel` lines).
    CameraMgr::Instance().wheelZoom = true;
    BuildFirstScene();
}

bool GameHost::StartOver() {
    ResetProgress::Clear();
    // A store that is not being saved cannot be kept as a backup either.
    if (store_->Path().empty() || !store_->IsPersistent() || store_->ReadOnly() || !store_->Checkpoint()) {
        const std::string why = store_->SaveProblemCause().empty() ? "progress is not being saved" : store_->SaveProblemCause();
        Log::Error("prefs: cannot reset progress: " + why);
        MsgTipWindow::Show("Cannot reset: " + why);
        return false;
    }
    // This game ends here: its scene, managers, tweens and routines. Then the
    // store closes (the last writes go into it) and is set aside whole.
    Engine::Get().Reset();
    Singletons::ResetAll();
    LocalSave::SetStore(nullptr);
    // The player's switches are settings, not progress: they carry over.
    std::vector<std::pair<std::string, engine::PrefValue>> switches;
    for (const char* key : {SettingsMgr::MUSIC_KEY, SettingsMgr::SOUND_KEY, SettingsMgr::VIRATE_KEY})
        if (const engine::PrefValue* v = store_->Find(key)) switches.emplace_back(key, *v);
    const std::string path = store_->Path();
    store_.reset();
    std::string aside, error;
    const bool moved = engine::PreferenceStore::SetAside(path, "backup", aside, error);
    // A store that could not be moved is opened again as it was: nothing is lost.
    store_ = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::OpenFile(path));
    LocalSave::SetStore(store_.get());
    if (moved)
        for (const auto& [key, value] : switches) store_->Set(key, value);
    if (moved) {
        Log::Info("prefs: progress reset; the old save is kept as " + aside);
        tipAtStart_ = "A new game! Your old save is kept as a backup";
    } else {
        Log::Error("prefs: cannot reset progress: cannot set the store aside: " + error);
        tipAtStart_ = "Cannot reset: " + error;
    }
    StartRun();
    return moved;
}

void GameHost::BuildFirstScene() {
    engine::Scene& scene = Engine::Get().scene();
    // The first scene: the camera over the map and the entry object.
    engine::GameObject* cam = nullptr;
    if (const engine::GameObject* tmpl = engine::Resources::LoadPrefab("Prefab/MainCamera")) {
        cam = scene.Instantiate(*tmpl, nullptr);
    } else {
        Log::Error("Failed Load_Prefab from Prefab/MainCamera");
        cam = scene.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
    }
    cam->dontDestroyOnLoad = true;
    engine::GameObject* entry = scene.CreateGameObject("Launch");
    launch_ = entry->AddComponent<Launch>();
    // The ad facade lives for the whole run; its overlay shows simulated adverts.
    VormelGames::AdManager::Instance();
    AdOverlay::Ensure();
}

void GameHost::DispatchInput() {
    engine::EventSystem::Process();
    // Esc and the back button close the top-most pop-up; an advert on screen keeps the pop-up under it.
    if ((engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetKeyDown(engine::KeyCode::Back)) &&
        !engine::AdNetwork::Get().IsShowing())
        WindowMgr::Instance().CloseTopPopup();
}

void GameHost::Frame(float dt) {
    if (ResetProgress::Pending()) StartOver();
    DispatchInput();
    Engine::Get().Step(dt);
}

void GameHost::ShowSaveProblem() {
    const std::string& problem = store_->SaveProblem();
    if (problem.empty()) {
        saveProblemSince_ = -1.0;
        return;
    }
    const double now = engine::Time::unscaledTime;
    if (saveProblemSince_ < 0.0) saveProblemSince_ = now;
    if (now - saveProblemSince_ < 1.0) return;
    if (saveProblemShown_ >= saveProblemSince_ && now - saveProblemShown_ < 30.0) return;
    saveProblemShown_ = now;
    MsgTipWindow::Show("Not saving: " + store_->SaveProblemCause());
}

void GameHost::FocusChanged(bool focus) {
    if (Launch* l = launch_.Get()) l->OnApplicationFocus(focus);
    if (!focus) store_->Checkpoint();
}

void GameHost::Quit() {
    if (quit_) return;
    quit_ = true;
    if (Launch* l = launch_.Get()) l->OnApplicationQuit();
    if (!store_->Checkpoint()) {
        unsavedAtQuit_ = store_->SaveProblem().empty() ? "the last changes could not be saved" : store_->SaveProblem();
        Log::Error("prefs: quitting with changes that are not saved: " + unsavedAtQuit_);
    }
    engine::AnalyticsSink::Get().Close();
}

int GameHost::MessageCount(const std::string& name) const {
    auto it = messageCounts_.find(name);
    return it == messageCounts_.end() ? 0 : it->second;
}

nlohmann::ordered_json GameHost::Dump() const {
    ordered_json d;
    d["state"] = std::string(EnumName(GameStateMgr::Instance().curState));
    d["windows"] = WindowMgr::Instance().openList;
    ordered_json prefs = ordered_json::object();
    for (const auto& [key, value] : store_->Entries()) {
        switch (value.kind) {
            case engine::PrefKind::Int: prefs[DumpText(key)] = value.i; break;
            case engine::PrefKind::Float: prefs[DumpText(key)] = value.f; break;
            case engine::PrefKind::String: prefs[DumpText(key)] = DumpText(value.s); break;
        }
    }
    d["prefs"] = std::move(prefs);
    ordered_json log = ordered_json::array();
    for (const auto& line : Log::Captured()) log.push_back(DumpText(line.Tagged()));
    d["log"] = std::move(log);
    if (auto tip = MsgTipWindow::ShownText())
        d["tip"] = *tip;
    else
        d["tip"] = nullptr;
    ordered_json messages = ordered_json::object();
    for (const auto& [name, count] : messageCounts_)
        if (count > 0) messages[name] = count;
    d["messages"] = std::move(messages);
    d["time"] = {{"frames", engine::Time::frameCount}, {"game", engine::Time::time}};
    for (const auto& [name, section] : ScenarioHooks::DumpSections()) d[name] = section();
    return d;
}

bool GameHost::Screenshot(const std::string& path, std::string& error) {
    static engine::DrawList drawList;
    Engine::Get().Render(drawList);
    return engine::RenderToPng(drawList, engine::Screen::width, engine::Screen::height, path, &error);
}
