// Relay for the gain label's float-up animation: its last frame fires
// "FxGainRecycle", which runs every callback the label registered.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/render/AnimationEventListener.h"
#include "platform/scene/Component.h"

class EventMgr : public engine::Component, public engine::IAnimationEventListener {
    AR_COMPONENT(EventMgr)
public:
    static constexpr std::string_view FX_GAIN_RECYCLE = "FxGainRecycle";

    void FxGainRecycle();
    void OnAnimationEvent(std::string_view clip, std::string_view eventName) override;

    std::vector<std::function<void()>> recycleFx;
};
