#include "ui/UiComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "ui/UIRootTwoD.h"
#include "ui/WindowInfo.h"

void RegisterUiComponents() {
    auto& r = engine::ComponentRegistry::Get();
    r.Register<WindowInfo>();
    r.Register<UIRootTwoD>();
}
