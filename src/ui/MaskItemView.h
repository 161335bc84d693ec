// A dimming mask lent to a window while it is open; placed directly behind it.
#pragma once
#include "ui/WindowInfo.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class MaskItemView {
public:
    explicit MaskItemView(engine::GameObject* item) : itemGO_(item) {}
    engine::GameObject* ItemGO() const { return itemGO_; }
    UIMaskState State() const { return state_; }

    void SetData(engine::Transform* windowTrans);
    void ClearData();

private:
    engine::GameObject* itemGO_;
    UIMaskState state_ = UIMaskState::None;
};
