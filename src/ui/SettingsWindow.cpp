/*
 * Binds three on/off switches to the saved settings and lays the pop-up out for the device. The
 * switches hold no state of their own: a tap goes through Flip, which changes the setting and then
 * has Refresh redraw the faces from the settings manager. OnPreOpen calls the same Refresh, so
 * changes made elsewhere show at the next opening. The reset button opens a confirmation window
 * and changes nothing itself.
 */
#include "ui/SettingsWindow.h"

#include <fmt/format.h>

#include "core/SoundMgr.h"
#include "core/Util.h"
#include "platform/math/Color.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/services/Vibration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ResetProgressWindow.h"
#include "ui/WindowMgr.h"

namespace {
enum Slot { kMusic = 1, kSound, kVibrate, kReset, kClose };

// The switch faces: green when on, slate when off (the colours of the other
// pop-ups' main and secondary buttons).
const engine::Color kOnColor{0.184f, 0.702f, 0.420f, 1.0f};   // #2FB36B
const engine::Color kOffColor{0.227f, 0.294f, 0.376f, 1.0f};  // #3A4B60

// A missing row gives a Toggle full of nulls, which ShowToggle, InitMsg and ClearMsg all test for.
// Button and image are looked up on the same child, so the button's own picture takes the on or
// off colour.
SettingsWindow::Toggle BindToggle(engine::GameObject* window, const char* row) {
    SettingsWindow::Toggle t;
    t.row = window->Find(fmt::format("Root/BG/{}", row));
    if (!t.row) return t;
    t.button = Util::GetChildControl<engine::Button>(t.row, "btnToggle");
    t.image = Util::GetChildControl<engine::Image>(t.row, "btnToggle");
    t.text = Util::GetChildControl<engine::Text>(t.row, "btnToggle/txtState");
    return t;
}

void ShowToggle(const SettingsWindow::Toggle& t, bool on) {
    if (t.image) t.image->color = on ? kOnColor : kOffColor;
    if (t.text) t.text->text = on ? "ON" : "OFF";
}

// The rows below the vibration row move up into its place when it is hidden.
constexpr float kRowStep = 110.0f;
}  // namespace

void SettingsWindow::InitCtrl() {
    engine::GameObject* go = gameObject();
    music = BindToggle(go, "Music");
    sound = BindToggle(go, "Sound");
    vibrate = BindToggle(go, "Vibrate");
    txtVersion = Util::GetChildControl<engine::Text>(go, "Root/BG/txtVersion");
    btnReset = Util::GetChildControl<engine::Button>(go, "Root/BG/btnReset");
    btnClose = Util::GetChildControl<engine::Button>(go, "Root/BG/btnClose");
    if (txtVersion) txtVersion->text = fmt::format("Version {}", GAME_VERSION);
    // Only a device that can vibrate has the vibration switch; without it the
    // pop-up is one row shorter: what is above the row keeps its place under
    // the top edge, what is below it under the bottom edge.
    auto* bg = Util::GetChildControl<engine::RectTransform>(go, "Root/BG");
    auto* row = vibrate.row ? vibrate.row->GetComponent<engine::RectTransform>() : nullptr;
    // The shrink and the shifts are relative to the present layout, so this block must run once
    // per window object; a second pass would take off another 110.
    if (bg && row && !engine::Vibration::Available()) {
        vibrate.row->SetActive(false);
        const float rowY = row->anchoredPosition().y;
        bg->sizeDelta.y -= kRowStep;
        engine::Transform& t = bg->gameObject()->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            auto* rt = t.GetChild(i)->gameObject()->GetComponent<engine::RectTransform>();
            // The hidden row stays where it is, and children without a RectTransform have no
            // anchored position to shift.
            if (!rt || rt == row) continue;
            const engine::Vector2 p = rt->anchoredPosition();
            // Half a step each way closes the gap. With the row at y 0, a neighbour at 110 drops
            // to 55 and one at -110 rises to -55, so they end 110 apart, one normal row step.
            rt->SetAnchoredPosition({p.x, p.y + (p.y > rowY ? -0.5f : 0.5f) * kRowStep});
        }
    }
}

void SettingsWindow::OnPreOpen() { Refresh(); }

void SettingsWindow::Refresh() {
    const SettingsMgr& s = SettingsMgr::Instance();
    ShowToggle(music, s.OpenMusic());
    ShowToggle(sound, s.OpenSound());
    ShowToggle(vibrate, s.OpenVirate());
}

// Takes the getter and setter of one setting as member pointers, so the three switches share one
// path: read the saved value, store its opposite, apply it, redraw.
void SettingsWindow::Flip(bool (SettingsMgr::*get)() const, void (SettingsMgr::*set)(bool)) {
    SettingsMgr& s = SettingsMgr::Instance();
    (s.*set)(!(s.*get)());
    // The setting is stored even when there is no sound manager; applying it is then skipped.
    if (SoundMgr::HasInstance()) SoundMgr::Instance()->ApplySettings();
    Refresh();
}

void SettingsWindow::InitMsg() {
    if (music.button)
        music.button->AddListener(this, kMusic, [this] { Flip(&SettingsMgr::OpenMusic, &SettingsMgr::SetOpenMusic); });
    if (sound.button)
        sound.button->AddListener(this, kSound, [this] { Flip(&SettingsMgr::OpenSound, &SettingsMgr::SetOpenSound); });
    if (vibrate.button)
        vibrate.button->AddListener(this, kVibrate,
                                    [this] { Flip(&SettingsMgr::OpenVirate, &SettingsMgr::SetOpenVirate); });
    if (btnReset) btnReset->AddListener(this, kReset, [] { WindowMgr::Instance().OpenWindow<ResetProgressWindow>(); });
    if (btnClose) btnClose->AddListener(this, kClose, [] { WindowMgr::Instance().CloseWindow<SettingsWindow>(); });
}

void SettingsWindow::ClearMsg() {
    // Takes off whatever InitMsg added for this window, whichever slot it used; buttons that were
    // not found are skipped.
    for (engine::Button* b : {music.button, sound.button, vibrate.button, btnReset, btnClose})
        if (b) b->RemoveListeners(this);
}
