// The two persisted player switches: music and vibration (both on by default).
#pragma once
#include "core/LocalSave.h"
#include "core/Singleton.h"

class SettingsMgr : public Singleton<SettingsMgr> {
public:
    static constexpr const char* MUSIC_KEY = "OpenMusic";
    static constexpr const char* VIRATE_KEY = "OpenVirate";

    bool OpenMusic() const { return LocalSave::GetBool(MUSIC_KEY, true); }
    void SetOpenMusic(bool on) { LocalSave::SetBool(MUSIC_KEY, on); }
    bool OpenVirate() const { return LocalSave::GetBool(VIRATE_KEY, true); }
    void SetOpenVirate(bool on) { LocalSave::SetBool(VIRATE_KEY, on); }

    void Init() {}
    void Clear() {}
};
