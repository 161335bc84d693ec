// Base of the UI components. The kind tag lets the canvas walk sort an
// object's components with one virtual call per component instead of a cast
// per type.
#pragma once
#include "platform/scene/Component.h"

namespace engine {

enum class UiKind { RectTransform, Canvas, CanvasGroup, Graphic, Shadow, Button, Layout, ScrollRect, RectMask };

class UiComponent : public Component {
public:
    virtual UiKind uiKind() const = 0;
    UiComponent* AsUiComponent() final { return this; }
};

}  // namespace engine
