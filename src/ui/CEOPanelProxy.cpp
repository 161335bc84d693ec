#include "ui/CEOPanelProxy.h"

#include "core/Send.h"
#include "core/Util.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progression/CEOInfo.h"
#include "progression/CEOMgr.h"
#include "ui/CEOUpgradeWindow.h"
#include "ui/WindowMgr.h"

using engine::GameObject;

namespace {
constexpr int kOpenListSlot = 1;
constexpr int kUpgradeSlot = 1;
void Show(GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

CEOPanelBtnView::CEOPanelBtnView(GameObject* itemGO) : ItemGO(itemGO) {
    btnClick = Util::GetChildControl<engine::Button>(ItemGO, "BtnCeo");
    imgIcon = Util::GetChildControl<engine::Image>(ItemGO, "BtnCeo/Image");
    if (btnClick) btnClick->AddListener([this] { OnClick(); });
}

void CEOPanelBtnView::SetData(CEOInfo* _info) {
    info = _info;
    if (info && info->refCEO) Util::SetSprite(imgIcon, info->refCEO->Icon, "UI");
    Show(ItemGO, true);
}

void CEOPanelBtnView::Clear() { Show(ItemGO, false); }

void CEOPanelBtnView::OnClick() {
    WindowMgr::Instance().OpenWindow<CEOUpgradeWindow>();
    if (CEOUpgradeWindow* window = CEOUpgradeWindow::Instance()) window->SetData(info);
}

CEOPanelProxy::CEOPanelProxy(GameObject* itemGO) : ItemGO(itemGO) {
    if (!ItemGO) return;
    rectTr = ItemGO->GetComponent<engine::RectTransform>();
    gridLayout = ItemGO->GetComponent<engine::GridLayoutGroup>();
    btnCEO = Util::GetChildControl<engine::Button>(ItemGO, "Ceo00/BtnCeo");
    templateGO = ItemGO->Find("Ceo01");
    Show(templateGO, false);
}

CEOPanelProxy::~CEOPanelProxy() {
    if (m_listening) Send::UnregisterMsg(SendType::CEOUpgrade, BroadcastCallBack::Of(this, &CEOPanelProxy::OnCEOUpgrade, kUpgradeSlot));
}

void CEOPanelProxy::SetData() {
    Refresh();
    if (btnCEO) btnCEO->AddListener(this, kOpenListSlot, [this] { OpenCEOList(); });
    Send::RegisterMsg(SendType::CEOUpgrade, BroadcastCallBack::Of(this, &CEOPanelProxy::OnCEOUpgrade, kUpgradeSlot));
    m_listening = true;
    Show(ItemGO, true);
}

void CEOPanelProxy::ClearData() {
    if (btnCEO) btnCEO->RemoveListener(this, kOpenListSlot);
    Send::UnregisterMsg(SendType::CEOUpgrade, BroadcastCallBack::Of(this, &CEOPanelProxy::OnCEOUpgrade, kUpgradeSlot));
    m_listening = false;
    Show(ItemGO, false);
}

void CEOPanelProxy::SetEnable(bool enable) { Show(ItemGO, enable); }

void CEOPanelProxy::OpenCEOList() { WindowMgr::Instance().OpenWindow("CEOWindow"); }

void CEOPanelProxy::OnCEOUpgrade(MsgArgs) { Refresh(); }

void CEOPanelProxy::Refresh() {
    std::vector<CEOInfo*> hired;
    for (const auto& info : CEOMgr::Instance().infoList)
        if (info && info->Lv() >= 1) hired.push_back(info.get());

    for (size_t i = 0; i < hired.size(); ++i) {
        if (i >= viewList.size()) {
            if (!templateGO) break;
            GameObject* copy = engine::Engine::Get().scene().Instantiate(*templateGO, templateGO->transform().parent());
            viewList.push_back(std::make_unique<CEOPanelBtnView>(copy));
        }
        viewList[i]->SetData(hired[i]);
    }
    for (size_t i = hired.size(); i < viewList.size(); ++i) viewList[i]->Clear();

    const int n = static_cast<int>(hired.size());
    if (n == ceoCount) return;
    ceoCount = n;
    // The list button takes one cell above the portraits.
    if (rectTr && gridLayout)
        rectTr->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                          (gridLayout->cellSize.y + gridLayout->spacing.y) * static_cast<float>(n + 1));
}
