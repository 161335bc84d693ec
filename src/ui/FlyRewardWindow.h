// The flying bonus offer: free cash, five minutes of double money or five
// minutes of double experience, each paid only after a rewarded ad. The
// flying bonus pickup opens it through the hook that Register installs.
#pragma once
#include "core/GameEnums.h"
#include "platform/tween/Tweener.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class ComponentRegistry;
class Image;
class Text;
class Transform;
}  // namespace engine

class FlyRewardWindow : public BaseWindowWrapper<FlyRewardWindow> {
    AR_COMPONENT(FlyRewardWindow)
public:
    static constexpr float POP_TIME = 0.3f;
    static constexpr const char* AD_NAME_PREFIX = "FlyReword_";

    // Registers the window component and makes a tap on the flying bonus come here.
    static void Register(engine::ComponentRegistry& registry);

    engine::Transform* bg = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Text* txtTitle = nullptr;
    engine::Image* imgIcon = nullptr;
    engine::Text* txtDesc = nullptr;
    engine::Text* txtReward = nullptr;
    engine::Button* btnCollect = nullptr;
    engine::Button* btnBoost = nullptr;
    engine::Button* btnAutoCollect = nullptr;
    double reward = 0.0;
    FlyRewardType curRewardType = FlyRewardType::Coin;

    // Fills the card for `type` (`reward` is the cash of a Coin offer) and opens.
    void OpenWindow(FlyRewardType type, double reward = 0.0);
    // The ad that pays this offer: "FlyReword_" and the type's name.
    std::string AdName() const;
    // Gives the offer (after its ad) and closes.
    void GiveReward();

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void OnPreClose() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnRewardClick();
    engine::Text* imgGlyph = nullptr;
    engine::Tweener popTW;
};
