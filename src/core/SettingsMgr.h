// The persisted player switches: music, sounds and vibration (all on by
// default). Vibration is offered only where the platform can vibrate.
#pragma once
#include "core/LocalSave.h"
#include "core/Singleton.h"

class SettingsMgr : public Singleton<SettingsMgr> {
public:
    static constexpr const char* MUSIC_KEY = "OpenMusic";
    static constexpr const char* VIRATE_KEY = "OpenVirate";
    static constexpr const char* SOUND_KEY = "OpenSound";

    bool OpenMusic() const { return LocalSave::GetBool(MUSIC_KEY, true); }
    void SetOpenMusic(bool on) { LocalSave::SetBool(MUSIC_KEY, on); }
    bool OpenVirate() const { return LocalSave::GetBool(VIRATE_KEY, true); }
    void SetOpenVirate(bool on) { LocalSave::SetBool(VIRATE_KEY, on); }
    bool OpenSound() const { return LocalSave::GetBool(SOUND_KEY, true); }
    void SetOpenSound(bool on) { LocalSave::SetBool(SOUND_KEY, on); }

    void Init() {}
    void Clear() {}
};
