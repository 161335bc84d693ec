// Clips everything drawn below this object to its rect (and keeps the
// pointer from hitting what lies outside it).
#pragma once
#include "platform/ui/UiComponent.h"

namespace engine {

class RectMask2D : public UiComponent {
    AR_COMPONENT(RectMask2D)
public:
    UiKind uiKind() const override { return UiKind::RectMask; }
};

}  // namespace engine
