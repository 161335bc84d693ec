#include "core/Launch.h"

#include <clocale>
#include <locale>

#include "core/CoDelegator.h"
#include "core/GameStateMgr.h"
#include "core/ObjectPool.h"
#include "core/Send.h"
#include "core/SettingsMgr.h"
#include "core/SoundMgr.h"
#include "core/TimeMgr.h"
#include "platform/log/Log.h"
#include "platform/render/Screen.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "progression/BoostMgr.h"
#include "progression/CEOMgr.h"
#include "progression/GuideMgr.h"
#include "progression/MissionMgr.h"
#include "progression/OfflineMgr.h"
#include "progression/RateMgr.h"
#include "progression/ShopMgr.h"
#include "progression/SignMgr.h"
#include "progression/SpinMgr.h"
#include "progression/TaskMgr.h"
#include "refdata/RefDataMgr.h"
#include "routes/PlayerMgr.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"
#include "view/CameraMgr.h"
#include "view/FlightEffects.h"
#include "view/WorldViewMgr.h"
#include "world/WorldMgr.h"

using engine::Log;

void Launch::Awake() {
    Log::Info(" Launch Awake Begin......");
    Log::Info(" VormelFrameWork Version:0.1.5");
    // The game's culture is "en-US": a point as decimal separator and no
    // grouping, everywhere, whatever the machine's locale says.
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    if (!gameObject()->GetComponent<CoDelegator>()) gameObject()->AddComponent<CoDelegator>();
    if (!gameObject()->GetComponent<SoundMgr>()) gameObject()->AddComponent<SoundMgr>();
    // Every tap on a button is heard.
    engine::EventSystem::SetClickObserver([](engine::Button&) { SoundMgr::Play(SoundMgr::SOUND_CLICK); });
    engine::Screen::sleepTimeoutNever = true;
    engine::Screen::vSyncCount = 0;
    gameObject()->dontDestroyOnLoad = true;
}

void Launch::Start() { InitClient(); }

void Launch::InitClient() {
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    RefDataMgr::Instance().InitBasic();
    InitLogic();
    // The music loops from the first frame, at the level the settings saved.
    SoundMgr* sound = SoundMgr::Instance();
    sound->ApplySettings();
    sound->PlayMusic(SoundMgr::MUSIC_BGM);
}

void Launch::InitLogic() {
    // The order is binding: later managers read the state of earlier ones.
    ObjectPool::Instance().Init();
    TimeMgr::Instance().Init();
    GradeMgr::Instance().Init();
    CurrencyMgr::Instance().Init();
    ScoreMgr::Instance().Init();
    BoostMgr::Instance().Init();
    MissionMgr::Instance().InitList();
    MissionMgr::Instance().InitMsg();
    RateMgr::Instance().Init();
    SpinMgr::Instance().Init();
    CEOMgr::Instance().Init();
    ShopMgr::Instance().Init();
    TaskMgr::Instance().Init();
    SignMgr::Instance().Init();
    GuideMgr::Instance().Init();
    SettingsMgr::Instance().Init();
    OfflineMgr::Instance().Init();
    WorldMgr::Instance().Init();
    WorldViewMgr::Instance().Init();
    CameraMgr::Instance().Init();
    PlayerMgr::Instance().Init();
    // Crashes and landings take their effects from pools made over the next
    // frames, a few objects a frame, for the most routes the map holds.
    warmer_ = FlightEffects::PoolWarmer(FlightEffects::MostRoutes());
    bootFrame_ = engine::Time::frameCount;
    GameStateMgr::Instance().SwitchState(GameState::Battle);
}

void Launch::Update() {
    if (engine::Time::frameCount > bootFrame_) warmer_.Step();
    PlayerMgr::Instance().OnUpdate();
    WorldMgr::Instance().Update();
    BoostMgr::Instance().Update();
    // The play-time minute clock: PlayTime missions count minutes while the world earns.
    TimeMgr::Instance().Update();
    // The offline date follows the clock while the world runs live.
    OfflineMgr::Instance().Update();
}

void Launch::LateUpdate() { CameraMgr::Instance().Update(); }

void Launch::OnApplicationFocus(bool focus) {
    // Offline accounting pauses on focus loss and resumes on focus gain. The
    // world keeps running behind an unfocused window and the date follows it
    // there, so the resume finds only time the world did not run.
    OfflineMgr::Instance().OnPause(!focus);
    if (!focus) SaveData();
}

void Launch::OnApplicationQuit() {
    OfflineMgr::Instance().OnPause(true);
    SaveData();
}

void Launch::SaveData() { Send::SendMsg(SendType::SaveGame); }
