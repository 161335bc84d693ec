// The level-up reward: shows twenty seconds of income and pays it as the
// player level goes up by one; watching an ad pays five times as much, held
// to an advert gift's share of the next purchase (WorldMgr::AdvertGift) but
// never less than collecting. The ad button shows what it pays.
// Opened by the top bar's level-up button; closing it pays nothing.
#pragma once
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class UpgradeWindow : public BaseWindowWrapper<UpgradeWindow> {
    AR_COMPONENT(UpgradeWindow)
public:
    static constexpr double INCOME_SECONDS = 20.0;
    static constexpr int AD_MUL = 5;
    static constexpr const char* AD_NAME = "LevelUp";

    engine::Text* txtCollect = nullptr;
    engine::Text* txtAD = nullptr;  // the ad button's label
    engine::Button* btnAD = nullptr;
    engine::Button* btnCollect = nullptr;
    engine::Button* btnClose = nullptr;

    // Pays twenty seconds of the income of this moment (times `mul`, held as
    // above, for the advert), raises the level once and closes.
    void Collect(int mul);
    // What Collect(mul) would pay now.
    static double Reward(int mul);

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnAdClick();

    // Where the collect button sits with the ad button above it, and alone.
    engine::Vector2 collectWithAd_{}, collectAlone_{};
};
