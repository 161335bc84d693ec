// The top bar over the map during play: player level with its experience bar,
// cash and diamonds with their icons, income per second, and the level-up
// button that appears once the experience bar is full. Reward bursts fly
// their coins and diamonds to the matching icon here.
#pragma once
#include "core/MsgArg.h"
#include "core/NumberText.h"
#include "core/SendType.h"
#include "platform/math/Vector3.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
}  // namespace engine

class TopDataWindow : public BaseWindowWrapper<TopDataWindow> {
    AR_COMPONENT(TopDataWindow)
public:
    // Icons a burst flies, from the "UI" atlas.
    static constexpr const char* kCoinIcon = "coin_02";
    static constexpr const char* kDiamondIcon = "diamond_11";
    static constexpr float kFlySpread = 0.75f;
    static constexpr float kFlySize = 1.0f;

    engine::Text* txtLevel = nullptr;
    engine::Image* imgPercent = nullptr;
    engine::Text* txtMoney = nullptr;
    engine::Image* imgMoney = nullptr;
    engine::Text* txtDiamond = nullptr;
    engine::Image* imgDiamond = nullptr;
    engine::Button* btnUpgrade = nullptr;
    engine::Text* txtIncome = nullptr;
    engine::Animator* incomAnim = nullptr;

    // Sends `count` icons of `kind` from the world position `start` to its
    // counter on the bar.
    void ShowFlyCoin(MsgArgs _objs);

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override {}
    void InitMsg() override;
    void ClearMsg() override;

private:
    using Handler = void (TopDataWindow::*)(MsgArgs);
    template <class Fn>
    static void ForEachHandler(Fn fn);

    void RefreshMoney();
    void RefreshDiamond();
    void RefreshExp();
    void RefreshLevel();
    void RefreshUpgradeBtn();
    void RefreshIncome();
    void OnUpgrade();

    // The counters, formatted again only when their amounts change.
    NumberText m_money;
    NumberText m_diamond;
    NumberText m_income;

    void OnGoldChange(MsgArgs) { RefreshMoney(); }
    void OnDiamondChange(MsgArgs) { RefreshDiamond(); }
    void OnExpChange(MsgArgs) { RefreshExp(); }
    void OnGradeChange(MsgArgs) { RefreshLevel(); }
    void OnEnableUpgradeBtn(MsgArgs) { RefreshUpgradeBtn(); }
    void OnRefreshIncomeUI(MsgArgs);
};
