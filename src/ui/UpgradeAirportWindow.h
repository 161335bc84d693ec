// The detail card of one owned airport: level, progress toward the next
// model, prestige badge, income and experience multipliers and the price of
// the next level. Buys one level, or leads to the prestige window at the top.
#pragma once
#include <string>
#include <string_view>

#include "core/MsgArg.h"
#include "platform/tween/Tweener.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Shadow;
class Text;
class Transform;
}  // namespace engine

class AirportInfo;

class UpgradeAirportWindow : public BaseWindowWrapper<UpgradeAirportWindow> {
    AR_COMPONENT(UpgradeAirportWindow)
public:
    static constexpr std::string_view LIGHT_STAR_COLOR = "#FFFF00FF";
    static constexpr std::string_view DARK_STAR_COLOR = "#0000007F";
    static constexpr std::string_view ENABLE_IMG_COLOR = "#00DDFFFF";
    static constexpr std::string_view ENABLE_SHA_COLOR = "#00B3FFFF";
    static constexpr std::string_view DISABLE_IMG_COLOR = "#CCCCCCFF";
    static constexpr std::string_view DISABLE_SHA_COLOR = "#B2B2B2FF";
    // Seconds of game time the card takes to pop in or out.
    static constexpr float POP_TIME = 0.2f;
    // Seconds the upgrade burst takes to grow and fade.
    static constexpr float FX_TIME = 0.5f;

    UpgradeAirportWindow() = default;
    // Bindings and the airport belong to the live window; a copy starts unbound.
    UpgradeAirportWindow(const UpgradeAirportWindow& o) : BaseWindowWrapper<UpgradeAirportWindow>(o) {}

    engine::Transform* root = nullptr;
    engine::Text* txtLevel = nullptr;
    engine::Image* imgPrestige = nullptr;
    engine::Transform* starRoot = nullptr;
    engine::Image* imgStarFill = nullptr;
    engine::Text* txtIncomePlus = nullptr;
    engine::Text* txtExpPlus = nullptr;
    engine::Button* btnReset = nullptr;
    engine::Button* btnUpgrade = nullptr;
    engine::Image* imgUpgrade = nullptr;
    engine::Shadow* shaUpgrade = nullptr;
    engine::Text* txtCost = nullptr;
    engine::Button* btnClose = nullptr;
    // A gold ring that bursts out of the level badge on every upgrade; its
    // group's alpha is 0 at rest.
    engine::CanvasGroup* upgradeFX = nullptr;
    engine::GameObject* max = nullptr;
    AirportInfo* info = nullptr;

    // `v` with `decimals` decimals, halves rounded away from zero (1.25 ->
    // "1.3"), as every multiplier and percentage on the airport cards reads.
    static std::string DecimalText(double v, int decimals);

    // Every text, badge, star and button of the card from `info`.
    void Refresh();
    // The upgrade button's colours from the cash against the next price.
    void RefreshAffordability();

protected:
    void InitCtrl() override;
    void OnPreOpen() override {}
    void OnOpen() override;
    // Shrinks the card first; the window hides once it has gone.
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnSetUpgrade(MsgArgs _objs);
    void OnGoldChange(MsgArgs _objs);
    void OnAirportUpgrade(MsgArgs _objs);
    void OnAirportPrestigeUpgrade(MsgArgs _objs);
    void OnUpgradeClick();
    void OnResetClick();
    void OnCloseClick();
    void KillPop();
    void PlayUpgradeFX();

    engine::Tweener m_pop;
};
