#include "app/ScenarioActs.h"

#include <charconv>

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
#include "platform/ui/Button.h"
#include "ui/MsgTipWindow.h"
#include "ui/TopDataWindow.h"
#include "ui/UpgradeWindow.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"
#include "world/WorldActions.h"
#include "world/WorldMgr.h"

namespace {

bool Number(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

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

// The mission row's collect button.
bool CollectMission(int slot, std::string& why) {
    MissionInfo* info = MissionMgr::Instance().GetMissionInfo(slot);
    if (!info) {
        why = fmt::format("there is no mission slot {}", slot);
        return false;
    }
    // The row ignores the press until the mission is done.
    if (!info->CanComplete()) return true;
    Send::Post(SendType::ShowFlyCoin, CurrencyType::Diamond, engine::Vector3{0, 0, 0}, int32_t{info->Reward()});
    info->CompleteMission();
    return true;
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
    top->btnUpgrade->Click();
    UpgradeWindow* window = UpgradeWindow::Instance();
    if (!window || !window->hasOpen) {
        why = "the level-up window did not open";
        return false;
    }
    window->Collect(1);
    return true;
}

}  // namespace

bool RunGive(const std::vector<std::string>& w, std::string& why) {
    double n = 0;
    if (w.size() != 2 || !Number(w[1], n)) {
        why = "give takes gold|diamond|exp N";
        return false;
    }
    if (w[0] == "gold") {
        CurrencyMgr::Instance().SetGold(CurrencyMgr::Instance().Gold() + n);
    } else if (w[0] == "diamond") {
        CurrencyMgr::Instance().SetDiamond(CurrencyMgr::Instance().Diamond() + n);
    } else if (w[0] == "exp") {
        GradeMgr::Instance().SetCurExp(GradeMgr::Instance().CurExp() + static_cast<float>(n));
    } else {
        why = "give takes gold|diamond|exp N";
        return false;
    }
    return true;
}

bool RunAct(const std::vector<std::string>& w, std::string& why) {
    if (w.empty()) {
        why = "act takes an action name";
        return false;
    }
    const std::string& name = w[0];
    int n = 0;
    auto refused = [&](bool ok) {
        if (!ok) why = fmt::format("act {}: that button is not available now", name);
        return ok;
    };
    if (name == "unlock-airport") return Whole(w, 1, n, why) && refused(ActUnlockAirport(n));
    if (name == "upgrade-airport") return Whole(w, 1, n, why) && refused(ActUpgradeAirport(n));
    if (name == "prestige-airport") return Whole(w, 1, n, why) && refused(ActPrestigeAirport(n));
    if (name == "unlock-area") return Whole(w, 1, n, why) && refused(ActUnlockArea(n));
    if (name == "buy") return Whole(w, 1, n, why) && refused(ActBuy(n));
    if (name == "spin") return refused(ActSpin());
    if (name == "collect") return Whole(w, 1, n, why) && CollectMission(n, why);
    if (name == "hire") {
        // The CEO window's hire button.
        if (CEOMgr::Instance().CanHire())
            CEOMgr::Instance().RandomHire(false);
        else
            MsgTipWindow::Show("Not enough diamonds");
        return true;
    }
    if (name == "upgrade-ceo") {
        if (!Whole(w, 1, n, why)) return false;
        CEOInfo* info = CEOMgr::Instance().GetInfo(n);
        if (!info) {
            why = fmt::format("there is no CEO {}", n);
            return false;
        }
        // A CEO row's upgrade button.
        if (info->CanUpgrade())
            info->Upgrade();
        else
            MsgTipWindow::Show("Not enough diamonds");
        return true;
    }
    if (name == "level-up") return LevelUp(why);
    why = "unknown action '" + name + "'";
    return false;
}
