// The offline earnings offer: income per second times the paid seconds away
// (raised by the CEOs' away-profit skills). An ad pays it twice, 50 diamonds
// three times; closing the window forfeits it. The offline manager opens it
// through the hook that Register installs.
#pragma once
#include <cstdint>

#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class ComponentRegistry;
class Text;
}  // namespace engine

class OfflineWindow : public BaseWindowWrapper<OfflineWindow> {
    AR_COMPONENT(OfflineWindow)
public:
    static constexpr int AD_MUL = 2;
    static constexpr int DIAMOND_MUL = 3;
    static constexpr const char* AD_NAME = "Offline";

    // Registers the window component and makes OfflineMgr::OpenOfflineWindow
    // come here with its seconds.
    static void Register(engine::ComponentRegistry& registry);

    engine::Button* btnClose = nullptr;
    engine::Text* txtCount = nullptr;
    engine::Button* btnAD = nullptr;
    engine::Button* btnDiamond = nullptr;
    engine::Text* txtCost = nullptr;
    int diamondCost = 50;
    double reward = 0.0;

    // Works out the offer for `_offlineTime` seconds and opens with it; an
    // offer of 0 or less opens nothing.
    void OpenWindow(int64_t _offlineTime);
    // Pays the offer times `mul` (the caller closes).
    void Collect(int mul);

protected:
    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnAdClick();
    void OnDiamondClick();
};
