// A number label that counts towards each new value instead of jumping,
// unless the change is tiny or the label was out of sight. It is the label
// itself: a Text whose text is `headStr` followed by the current value.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/Text.h"

class AnimText : public engine::Text {
    AR_COMPONENT(AnimText)
public:
    void SetHeadStr(std::string head);
    void SetAnimTime(float seconds);
    // Shows `v` at once when it is within `skipNumLimit` of the shown value
    // or the label has just come back into view; otherwise counts from the
    // shown value to `v` over `animTime` seconds.
    void SetTarget(int32_t v);

    void Update() override;
    // The next target after the label comes back is shown at once.
    void OnDisable() override;
    // The Text fields plus "headStr", "animTime" and "skipNumLimit".
    void LoadFields(const nlohmann::json& j) override;

    std::string headStr;
    float animTime = 0.5f;
    float curAnimTime = 0.0f;
    int32_t targetValue = 0;
    int32_t curValue = 0;
    int32_t lastValue = 0;
    bool skipAnim = true;
    int32_t skipNumLimit = 3;

private:
    void RefreshText();
};
