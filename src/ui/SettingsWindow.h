// The settings pop-up, opened from the gear on the main screen: the music
// and sound switches (and vibration, where the device can vibrate), the
// game's version, and "Reset progress" behind a confirmation. A switch takes
// effect at once and is kept in the save store.
#pragma once
#include "core/SettingsMgr.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class SettingsWindow : public BaseWindowWrapper<SettingsWindow> {
    AR_COMPONENT(SettingsWindow)
public:
    static constexpr const char* GAME_VERSION = "1.0.0";

    SettingsWindow() = default;
    // Bindings belong to the live window; a copy starts unbound.
    SettingsWindow(const SettingsWindow& o) : BaseWindowWrapper<SettingsWindow>(o) {}

    // One switch: its row, its button and the button's "ON"/"OFF".
    struct Toggle {
        engine::GameObject* row = nullptr;
        engine::Button* button = nullptr;
        engine::Image* image = nullptr;
        engine::Text* text = nullptr;
    };
    Toggle music, sound, vibrate;
    engine::Text* txtVersion = nullptr;
    engine::Button* btnReset = nullptr;
    engine::Button* btnClose = nullptr;

    // The switches as saved.
    void Refresh();

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    void Flip(bool (SettingsMgr::*get)() const, void (SettingsMgr::*set)(bool));
};
