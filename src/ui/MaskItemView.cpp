/*
 * Puts the mask into the window's parent and layer, and hides it again when released.
 */
#include "ui/MaskItemView.h"

#include "platform/scene/GameObject.h"

void MaskItemView::SetData(engine::Transform* windowTrans) {
    engine::GameObject* window = windowTrans->gameObject();
    itemGO_->SetLayer(window->layer());
    itemGO_->SetName("Mask");
    itemGO_->transform().SetParent(windowTrans->parent(), false);
    // Read after reparenting. With the window at 3, the mask takes 3 and the window 4.
    const int index = windowTrans->GetSiblingIndex();
    itemGO_->transform().SetSiblingIndex(index);
    windowTrans->SetSiblingIndex(index + 1);
    state_ = UIMaskState::Use;
    itemGO_->SetActive(true);
}

void MaskItemView::ClearData() {
    state_ = UIMaskState::None;
    itemGO_->SetActive(false);
}
