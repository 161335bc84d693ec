/*
 * Fills the strip with one portrait per hired CEO and fits it into the free height. SetData runs
 * Refresh and subscribes to CEOUpgrade, which runs Refresh again on each message until ClearData.
 * Refresh reuses the portraits in viewList and, when their number changes, sets the one-column
 * height and hands over to FitAbove. FitAbove also runs every frame from the owning window, and
 * compares the screen shape and CEO count with the last fit to skip needless layout work.
 */
#include "ui/CEOPanelProxy.h"

#include <algorithm>
#include <cmath>

#include "core/Send.h"
#include "core/Util.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/render/Screen.h"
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

// The listener is added once per portrait. OnClick reads info at the moment of the press, so a
// portrait reused for another CEO needs no rewiring.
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

// Only hides the entry; the object stays in viewList for the next SetData.
void CEOPanelBtnView::Clear() { Show(ItemGO, false); }

// The window is opened before it gets its CEO, because opening it does not fill the card: SetData
// does.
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

// Covers a strip destroyed without ClearData, so that Send does not keep a callback to a dead
// object.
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

// Hired means level 1 or higher. The pointers in the local list are borrowed; the CEO objects
// belong to CEOMgr's infoList.
void CEOPanelProxy::Refresh() {
    std::vector<CEOInfo*> hired;
    for (const auto& info : CEOMgr::Instance().infoList)
        if (info && info->Lv() >= 1) hired.push_back(info.get());

    // Portrait i always shows hired CEO i. The pool grows by copying the template, and without a
    // template the loop stops at the portraits it already has.
    for (size_t i = 0; i < hired.size(); ++i) {
        if (i >= viewList.size()) {
            if (!templateGO) break;
            GameObject* copy = engine::Engine::Get().scene().Instantiate(*templateGO, templateGO->transform().parent());
            viewList.push_back(std::make_unique<CEOPanelBtnView>(copy));
        }
        viewList[i]->SetData(hired[i]);
    }
    // Portraits beyond the current number are hidden, not destroyed.
    for (size_t i = hired.size(); i < viewList.size(); ++i) viewList[i]->Clear();

    const int n = static_cast<int>(hired.size());
    // The strip's size depends only on the number of portraits, so a plain level-up ends here.
    if (n == ceoCount) return;
    ceoCount = n;
    // The list button takes one cell above the portraits.
    if (rectTr && gridLayout)
        rectTr->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                          (gridLayout->cellSize.y + gridLayout->spacing.y) * static_cast<float>(n + 1));
    // Records the single column just set, so that FitAbove can tell whether it has to wrap. The
    // changed ceoCount also makes its comparison with the last fit fail.
    m_rows = n + 1;
    m_cols = 1;
    FitAbove(m_keepClear);
}

// Stores the control even when it cannot fit yet, because Refresh passes m_keepClear back in
// later.
void CEOPanelProxy::FitAbove(const engine::RectTransform* keepClear) {
    m_keepClear = keepClear;
    if (!rectTr || !gridLayout || !keepClear) return;
    // The layout only moves when the screen changes shape or the strip's length changes.
    const engine::SafeInsets& in = engine::Screen::safeInsets;
    const float shape[] = {static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height),
                           in.top, in.bottom, in.left, in.right, static_cast<float>(ceoCount)};
    // The first entry starts at -1, which marks that no fit has been made yet.
    if (m_fitFor[0] >= 0.0f && std::equal(std::begin(shape), std::end(shape), std::begin(m_fitFor))) return;
    std::copy(std::begin(shape), std::end(shape), std::begin(m_fitFor));
    const int cells = ceoCount + 1;
    const float rowH = gridLayout->cellSize.y + gridLayout->spacing.y;
    const engine::UiSpace sp = rectTr->ComputeSpace();
    const float perUnit = sp.toScreen.ScaleY();
    // Both values are divisors below.
    if (rowH <= 0.0f || perUnit <= 0.0f) return;
    // The strip hangs from its top edge; a row's spacing is kept above the button too.
    const float top = sp.toScreen.Apply({0.0f, sp.rect.yMax()}).y;
    const float bottom = keepClear->GetScreenRect().yMax() + gridLayout->spacing.y * perUnit;
    // The last row needs no gap after it, so one spacing is added to the room. With 250 units
    // free, cells of 90 and spacing 10, (250 + 10) / 100 gives 2 rows, which take 190; a third
    // would need 290.
    const int fit = static_cast<int>(std::floor(((top - bottom) / perUnit + gridLayout->spacing.y) / rowH));
    // At least one row remains even when there is no room at all, and there are never more rows
    // than cells.
    const int rows = std::clamp(fit, 1, cells);
    // Rounds up: 7 cells in 3 rows give (7 + 2) / 3 = 3 columns.
    const int cols = (cells + rows - 1) / rows;
    if (rows == m_rows && cols == m_cols) return;
    m_rows = rows;
    m_cols = cols;
    if (cols == 1) {
        gridLayout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
        gridLayout->constraintCount = 1;
    } else {
        // Down the first column, then the next one to its right.
        gridLayout->constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
        gridLayout->constraintCount = rows;
    }
    gridLayout->startAxis = engine::GridLayoutGroup::StartAxis::Vertical;
    rectTr->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, rowH * static_cast<float>(cols == 1 ? cells : rows));
    // Gaps lie only between columns: 3 columns of 80 with spacing 10 are 260 wide.
    rectTr->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                      gridLayout->cellSize.x * static_cast<float>(cols) +
                                          gridLayout->spacing.x * static_cast<float>(cols - 1));
    gridLayout->SetLayout();
}
