// The rate-us question, opened by the rating prompt at an airport milestone:
// "yes" hands over to the store's rating flow; "no" and the X close it.
#pragma once
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
}  // namespace engine

class RateWindow : public BaseWindowWrapper<RateWindow> {
    AR_COMPONENT(RateWindow)
public:
    RateWindow() = default;
    RateWindow(const RateWindow& o) : BaseWindowWrapper<RateWindow>(o) {}

    engine::Button* btnYes = nullptr;
    engine::Button* btnNo = nullptr;
    engine::Button* btnClose = nullptr;

protected:
    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;
};
