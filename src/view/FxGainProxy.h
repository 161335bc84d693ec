// The floating plus (or minus) amount over an airport or a crash. Its
// template animation floats it up; the animation's end hands it back to the
// pool through the EventMgr on the same object.
#pragma once
#include <string_view>

#include "core/NumberText.h"
#include "platform/scene/Component.h"

class EventMgr;

namespace engine {
class Text;
}

class FxGainProxy : public engine::Component {
    AR_COMPONENT(FxGainProxy)
public:
    static constexpr std::string_view GAIN_COLOR = "#00FF00FF";
    static constexpr std::string_view LOSE_COLOR = "#FF3636FF";

    void Awake() override;
    // Green "+amount" for a gain above 0, otherwise red "-amount"; "  X2"
    // while the world's double-cash boost is on.
    void SetData(double gain);
    void Recycle();

    EventMgr* animEvent = nullptr;
    engine::Text* txtGain = nullptr;

private:
    NumberText m_text;
};
