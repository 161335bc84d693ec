#include "app/DumpSections.h"

#include "app/UiDump.h"

#include "core/ScenarioHooks.h"
#include "core/SettingsMgr.h"
#include "core/SoundMgr.h"
#include "platform/render/Screen.h"
#include "platform/services/AudioClip.h"
#include "platform/services/AudioSource.h"
#include "platform/services/NullAudioDevice.h"
#include "progression/GuideMgr.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"

using nlohmann::ordered_json;

namespace {

// Each clip of the game, and any other started so far (headless runs play
// on the null device, which counts them): how often it started, and how often
// heard or muted.
ordered_json SoundsSection() {
    ordered_json out = ordered_json::object();
    for (const std::string_view name : SoundMgr::CLIPS) out[std::string(name)] = {{"count", 0}, {"heard", 0}, {"muted", 0}};
    const auto* device = dynamic_cast<const engine::NullAudioDevice*>(&engine::AudioDevice::Get());
    if (!device) return out;
    for (const auto& [path, tally] : device->tallies()) {
        const std::string_view name = std::string_view(path).starts_with("Sound/") ? std::string_view(path).substr(6)
                                                                                    : std::string_view(path);
        out[std::string(name)] = {{"count", tally.count}, {"heard", tally.count - tally.muted}, {"muted", tally.muted}};
    }
    return out;
}

// The music player now: its clip, whether it plays and at what level.
ordered_json MusicSection() {
    const engine::AudioSource* music = SoundMgr::HasInstance() ? SoundMgr::Instance()->MusicSource() : nullptr;
    if (!music) return nullptr;
    return {{"clip", music->clip ? ordered_json(music->clip->resourcePath) : ordered_json(nullptr)},
            {"playing", music->isPlaying()},
            {"loop", music->loop},
            {"volume", music->mute() ? 0.0f : music->volume()}};
}

}  // namespace

void RegisterGameDumpSections() {
    ScenarioHooks::AddDumpSection("gold", [] { return ordered_json(CurrencyMgr::Instance().Gold()); });
    ScenarioHooks::AddDumpSection("diamond", [] { return ordered_json(CurrencyMgr::Instance().Diamond()); });
    ScenarioHooks::AddDumpSection("grade", [] { return ordered_json(GradeMgr::Instance().CurGrade()); });
    ScenarioHooks::AddDumpSection("exp", [] { return ordered_json(GradeMgr::Instance().CurExp()); });
    ScenarioHooks::AddDumpSection("expCap", [] { return ordered_json(GradeMgr::Instance().MaxExp()); });
    ScenarioHooks::AddDumpSection("guide", [] { return ordered_json(GuideMgr::Instance().GuideIndex()); });
    ScenarioHooks::AddDumpSection("sounds", SoundsSection);
    ScenarioHooks::AddDumpSection("music", MusicSection);
    // The screen in pixels and the margins a notch or home bar take from it.
    ScenarioHooks::AddDumpSection("screen", [] {
        const engine::SafeInsets& m = engine::Screen::safeInsets;
        return ordered_json{{"size", {engine::Screen::width, engine::Screen::height}},
                            {"safeArea", {{"top", m.top}, {"bottom", m.bottom}, {"left", m.left}, {"right", m.right}}}};
    });
    ScenarioHooks::AddDumpSection("ui", UiSection);
    ScenarioHooks::AddDumpSection("settings", [] {
        const SettingsMgr& s = SettingsMgr::Instance();
        return ordered_json{{"music", s.OpenMusic()}, {"sound", s.OpenSound()}, {"vibrate", s.OpenVirate()}};
    });
}
