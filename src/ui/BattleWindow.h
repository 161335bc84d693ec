// The main screen over the map during play: shop, missions, spin and the CEO
// strip at the sides, the boost count-downs under the top bar, the view
// switch and the button that glides the camera to the next purchase.
#pragma once
#include <memory>

#include "core/MsgArg.h"
#include "core/SendType.h"
#include "ui/BaseWindowWrapper.h"

class CEOPanelProxy;
class FlyRewardProxy;
namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class BattleWindow : public BaseWindowWrapper<BattleWindow> {
    AR_COMPONENT(BattleWindow)
public:
    BattleWindow();
    // Bindings are per object: a copy binds its own controls in Awake.
    BattleWindow(const BattleWindow& o);
    ~BattleWindow() override;

    engine::Button* btnShop = nullptr;
    engine::Button* btnMission = nullptr;
    engine::Transform* missionTipTR = nullptr;
    engine::Text* txtMissionTip = nullptr;
    engine::Button* btnSpin = nullptr;
    engine::Button* btnCEO = nullptr;
    engine::Button* btnChangeView = nullptr;
    engine::Image* imgChangeView = nullptr;
    engine::GameObject* boost = nullptr;
    engine::Text* txtBoost = nullptr;
    engine::GameObject* doubleGain = nullptr;
    engine::Text* txtDoubleGain = nullptr;
    engine::GameObject* profit = nullptr;
    engine::GameObject* guideScale = nullptr;
    engine::GameObject* guideClick = nullptr;
    engine::Button* btnNew = nullptr;
    // The gear at the bottom right: opens the settings.
    engine::Button* btnSettings = nullptr;
    std::unique_ptr<CEOPanelProxy> ceoPanelProxy;
    engine::GameObject* flyReward = nullptr;
    std::unique_ptr<FlyRewardProxy> flyRewardProxy;

    // The flying bonus moves on its own clock while the screen is up.
    void Update() override;

    void RefreshMissionTip();
    // Side buttons once the world earns anything; the view switch from the second airport on.
    void RefreshButton();
    void RefreshViewIcon();
    // `isInit`: the first refresh after opening, which leaves the first few airports to the tutorial.
    void RefreshBtnNew(bool isInit);
    void SetGuide();

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    using Handler = void (BattleWindow::*)(MsgArgs);
    template <class Fn>
    static void ForEachHandler(Fn fn);
    void OnMissionTip(MsgArgs);
    void OnSpeedBoostOpen(MsgArgs args);
    void OnRefreshBoostUI(MsgArgs args);
    void OnExpBoostOpen(MsgArgs args);
    void OnRefreshBoostExpUI(MsgArgs args);
    void OnRefreshButton(MsgArgs);
    void OnSetGuide(MsgArgs);
    void OnRefreshNewButton(MsgArgs);
    void OnViewChanged(MsgArgs);
    void OnEnableProfitUI(MsgArgs args);
    void OnChangeView();
    void OnNew();
};
