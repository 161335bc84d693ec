/*
 * Carries out the give and act commands of a scenario: it checks the words, then changes a balance
 * or takes the action behind a player's button. RunGive and RunAct are the entry points, and both
 * report failure by returning false with a reason. They set the caller's flag only when the words
 * are wrong and leave it alone when the game refuses. Some acts call the world's action functions;
 * the mission and CEO acts open a window if needed, find the button, press it and close what they
 * opened. No frame is run here, so the caller must run one for the game to move on.
 */
#include "app/ScenarioActs.h"

#include "platform/compat/FromChars.h"
#include <cmath>

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "ads/SDKBundle.h"
#include "core/GameEnums.h"
#include "core/Send.h"
#include "progression/CEOInfo.h"
#include "progression/CEOMgr.h"
#include "progression/MissionInfo.h"
#include "progression/MissionMgr.h"
#include "progression/ShopActions.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiModule.h"
#include "ui/CEOWindow.h"
#include "ui/MissionWindow.h"
#include "ui/MsgTipWindow.h"
#include "ui/TopDataWindow.h"
#include "ui/UpgradeWindow.h"
#include "ui/WindowMgr.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"
#include "world/WorldActions.h"
#include "world/WorldMgr.h"

namespace {

// Accepts "nan" and "inf" as well, which is why RunGive tests for a finite value afterwards.
bool Number(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Opens window T unless it is open; true when it had to.
template <class T>
bool OpenIfClosed() {
    // An instance can exist while its window is closed, so both are tested. True means only that
    // opening was asked for; callers look at hasOpen again before they use the window.
    T* window = T::Instance();
    if (window && window->hasOpen) return false;
    WindowMgr::Instance().OpenWindow<T>();
    return true;
}

// The message uses w[0], so the list must not be empty; RunAct has made sure of that. Text such as
// "5.0" or "3x" is refused because part of it is left over.
bool Whole(const std::vector<std::string>& w, size_t i, int& out, std::string& why) {
    if (i >= w.size()) {
        why = fmt::format("act {} needs a number", w[0]);
        return false;
    }
    auto r = std::from_chars(w[i].data(), w[i].data() + w[i].size(), out);
    if (r.ec != std::errc() || r.ptr != w[i].data() + w[i].size()) {
        why = fmt::format("'{}' is not a whole number", w[i]);
        return false;
    }
    return true;
}

// The mission window's row for that slot, its collect button pressed (the
// row itself ignores the press until the mission is done). A window the act
// had to open is closed again, as the player would.
bool CollectMission(int slot, std::string& why) {
    // Tested before the window is touched, so a wrong slot number opens nothing.
    if (!MissionMgr::Instance().GetMissionInfo(slot)) {
        why = fmt::format("there is no mission slot {}", slot);
        return false;
    }
    const bool opened = OpenIfClosed<MissionWindow>();
    MissionWindow* window = MissionWindow::Instance();
    if (!window || !window->hasOpen) {
        why = "the mission window did not open";
        return false;
    }
    // Laid out as the player sees it, so the diamonds fly from the button's place.
    engine::UpdateUiLayout();
    MissionView* row = nullptr;
    // Views without a mission, without an object or with an inactive object are passed over. If
    // several match, the last one is used.
    for (const auto& view : window->viewList)
        if (view->missionInfo && view->missionInfo->MissionIndex == slot && view->ItemGO && view->ItemGO->activeSelf())
            row = view.get();
    if (!row || !row->btnComplete) {
        why = fmt::format("the mission window shows no row for slot {} (the slot is empty)", slot);
        if (opened) WindowMgr::Instance().CloseWindow<MissionWindow>();
        return false;
    }
    // True from here means the button was pressed, not that a reward was paid. A script that needs
    // to know must check the result with expect.
    row->btnComplete->Click();
    if (opened) WindowMgr::Instance().CloseWindow<MissionWindow>();
    return true;
}

// The CEO window's hire button, while the window offers a hire.
bool HireCEO(std::string& why) {
    const bool opened = OpenIfClosed<CEOWindow>();
    CEOWindow* window = CEOWindow::Instance();
    if (!window || !window->hasOpen) {
        why = "the CEO window did not open";
        return false;
    }
    // Taken once, before the click and the close, so the result tells what was offered when the
    // button was pressed and not what the window shows afterwards.
    const bool offered = window->hire && window->hire->activeInHierarchy() && window->btnHire;
    if (offered)
        window->btnHire->Click();
    else
        why = "the CEO window offers no hire (every CEO is hired)";
    if (opened) WindowMgr::Instance().CloseWindow<CEOWindow>();
    return offered;
}

// The upgrade button of that CEO's row in the CEO window, while the row shows it.
bool UpgradeCEO(int index, std::string& why) {
    // This pointer is also the key for finding the row: views are matched by address, so GetInfo
    // and the window must hand out the same CEOInfo object.
    CEOInfo* info = CEOMgr::Instance().GetInfo(index);
    if (!info) {
        why = fmt::format("there is no CEO {}", index);
        return false;
    }
    const bool opened = OpenIfClosed<CEOWindow>();
    CEOWindow* window = CEOWindow::Instance();
    if (!window || !window->hasOpen) {
        why = "the CEO window did not open";
        return false;
    }
    CEOView* row = nullptr;
    for (const auto& view : window->viewList)
        if (view->ceoInfo == info) row = view.get();
    // The failures below set a reason and fall through instead of returning, so a window opened
    // here is closed on those paths too.
    bool pressed = false;
    if (!row)
        why = fmt::format("the CEO window shows no row for CEO {}", index);
    else if (!row->btnUpgrade || !row->btnUpgrade->gameObject()->activeInHierarchy())
        why = fmt::format("CEO {} has no upgrade button (not hired or at the top level)", index);
    else {
        row->btnUpgrade->Click();
        pressed = true;
    }
    if (opened) WindowMgr::Instance().CloseWindow<CEOWindow>();
    return pressed;
}

// The HUD's level-up button, then the level-up window's collect button.
bool LevelUp(std::string& why) {
    if (!GradeMgr::Instance().CheckExpMax()) {
        why = "the level-up button is not shown (experience is below the cap)";
        return false;
    }
    TopDataWindow* top = TopDataWindow::Instance();
    if (!top || !top->hasOpen || !top->btnUpgrade) {
        why = "the top bar is not open";
        return false;
    }
    // The click has to open the window at once, since it is looked for on the next line with no
    // frame in between.
    top->btnUpgrade->Click();
    UpgradeWindow* window = UpgradeWindow::Instance();
    if (!window || !window->hasOpen) {
        why = "the level-up window did not open";
        return false;
    }
    // Collects through the window's method instead of a button click. Unlike the mission and CEO
    // acts, this one closes nothing itself.
    window->Collect(1);
    return true;
}

}  // namespace

// N may be negative, which takes away: with 100 gold, `give gold -30` calls SetGold(70).
bool RunGive(const std::vector<std::string>& w, std::string& why, bool* unreadable) {
    double n = 0;
    const bool known = !w.empty() && (w[0] == "gold" || w[0] == "diamond" || w[0] == "exp");
    // Every test on the words is done before a balance changes. The known test guards w[0] against
    // an empty list, and NaN or infinity never reaches a setter.
    if (w.size() != 2 || !known || !Number(w[1], n) || !std::isfinite(n)) {
        why = "give takes gold|diamond|exp N";
        if (unreadable) *unreadable = true;
        return false;
    }
    if (w[0] == "gold") {
        CurrencyMgr::Instance().SetGold(CurrencyMgr::Instance().Gold() + n);
    } else if (w[0] == "diamond") {
        CurrencyMgr::Instance().SetDiamond(CurrencyMgr::Instance().Diamond() + n);
    } else {
        // Experience is a float, so a large N is rounded: 16777217 is added as 16777216.
        GradeMgr::Instance().SetCurExp(GradeMgr::Instance().CurExp() + static_cast<float>(n));
    }
    return true;
}

bool RunAct(const std::vector<std::string>& w, std::string& why, bool* unreadable) {
    // Returns false so that a caller can set the reason, set the flag and leave in one return
    // statement.
    auto badWords = [&](std::string text) {
        why = std::move(text);
        if (unreadable) *unreadable = true;
        return false;
    };
    if (w.empty()) return badWords("act takes an action name");
    const std::string& name = w[0];
    int n = 0;
    // Passes ok through and writes a reason only when it is false. The flag stays untouched, since
    // the words were fine.
    auto refused = [&](bool ok) {
        if (!ok) why = fmt::format("act {}: that button is not available now", name);
        return ok;
    };
    // Whole writes the reason and badWords then marks it as a fault in the words.
    auto number = [&] { return Whole(w, 1, n, why) || badWords(why); };
    // The && matters: without a readable number the action is not called, where it would otherwise
    // act on n's starting value of 0.
    if (name == "unlock-airport") return number() && refused(ActUnlockAirport(n));
    if (name == "upgrade-airport") return number() && refused(ActUpgradeAirport(n));
    if (name == "prestige-airport") return number() && refused(ActPrestigeAirport(n));
    if (name == "unlock-area") return number() && refused(ActUnlockArea(n));
    if (name == "buy") return number() && refused(ActBuy(n));
    if (name == "spin") return refused(ActSpin());
    // The window acts write their own reasons, so their results are not passed through refused.
    if (name == "collect") return number() && CollectMission(n, why);
    if (name == "hire") return HireCEO(why);
    if (name == "upgrade-ceo") return number() && UpgradeCEO(n, why);
    if (name == "level-up") return LevelUp(why);
    return badWords("unknown action '" + name + "'");
}
