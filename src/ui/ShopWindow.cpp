/*
 * Fills the shop page from the rows of ShopMgr, sells a row when its card is tapped, and keeps the
 * cards current while the page is in use. InitCtrl finds the controls and builds the two groups,
 * OnPreOpen fills them, and InitMsg hooks up the messages that refill them later. A refill runs
 * from window to group to card and ends in LayoutGroups, which measures the grids once their cards
 * are set. Gold and diamond messages take a shorter path that redoes only the look of the buy
 * buttons.
 */
#include "ui/ShopWindow.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/log/Log.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/BoostInfo.h"
#include "progression/BoostMgr.h"
#include "progression/ShopMgr.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"
#include "world/WorldMgr.h"

namespace {
// The same owner and slot go into the matching add and remove calls, so a number changed on one
// side must change on the other. kBuy is used with a card as owner, the rest with the window.
enum Slot { kUseItemChange = 1, kUnLockItemSuccess, kClose, kBuy, kGoldChange, kDiamondChange };
constexpr int kFlyCoins = 20;

// Accepts null, so callers can pass an object that was not found, and leaves an object alone when
// it is already in the wanted state.
void Show(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

// --- cards ------------------------------------------------------------------

GroupItemView::GroupItemView(engine::GameObject* go) : m_go(go) {
    txtTitle = Util::GetChildControl<engine::Text>(go, "BG/txtCount");
    imgIcon = Util::GetChildControl<engine::Image>(go, "BG/bg/icon (1)");
    txtMul = Util::GetChildControl<engine::Text>(go, "BG/bg/txtMul");
    button = Util::GetChildControl<engine::Button>(go, "BG/btnBuy");
    txtCost = Util::GetChildControl<engine::Text>(go, "BG/btnBuy/txtCount");
    imgCurrency = Util::GetChildControl<engine::Image>(go, "BG/btnBuy/imgCurrency");
    // The call to OnClick is resolved at the tap, when the card is complete, so a TimeWarpView
    // runs its own override. Capturing this holds because the card cannot be copied and the group
    // keeps it by pointer, so its address stays put as viewList grows.
    if (button) button->AddListener(this, kBuy, [this] { OnClick(); });
}

engine::Transform* GroupItemView::Trans() const { return m_go ? &m_go->transform() : nullptr; }

void GroupItemView::SetData(ShopItemInfo* _info) {
    info = _info;
    Show(m_go, true);
}

// The row stays in info after hiding, which is why FindCard also tests that the card is active.
void GroupItemView::Clear() { Show(m_go, false); }

void GroupItemView::ShowCost() {
    if (!info) return;
    if (txtCost) txtCost->text = ToolMgr::Instance().ACNum(info->refShop->Param);
    // Only cash and diamond prices have a coin to show.
    if (imgCurrency) {
        const UnLockType t = info->refShop->UnLockType;
        Show(imgCurrency->gameObject(), t == UnLockType::Gold || t == UnLockType::Diamond);
        if (t == UnLockType::Gold) Util::SetSprite(imgCurrency, "coin_02", "UI");
        if (t == UnLockType::Diamond) Util::SetSprite(imgCurrency, "diamond_11", "UI");
    }
    RefreshAffordable();
}

// Runs at the end of a refill and also alone when the wallet changes, so it must cope with a card
// that has no row yet.
void GroupItemView::RefreshAffordable() {
    if (!info) return;
    const UnLockType t = info->refShop->UnLockType;
    if (t == UnLockType::Gold || t == UnLockType::Diamond) Util::SetAffordableLook(button, info->CanUnLock());
}

// The condition is tested afresh at the tap, whatever look the button has. Nothing reads info
// after UnLock, since that call can refill the page and give this card another row.
bool GroupItemView::TryBuy() {
    if (!info) return false;
    if (info->CanUnLock()) {
        info->UnLock();
        return true;
    }
    if (info->refShop->UnLockType == UnLockType::Diamond) MsgTipWindow::Show(MsgTipWindow::NO_DIAMOND_TIP);
    if (info->refShop->UnLockType == UnLockType::Gold) MsgTipWindow::Show(MsgTipWindow::NO_MONEY_TIP);
    return false;
}

void GroupItemView::OnClick() { TryBuy(); }

void TimeWarpView::SetData(ShopItemInfo* _info) {
    GroupItemView::SetData(_info);
    Refresh();
}

// With an unboosted income of 50 a second and a Value of 3600, the title is ACNum of 180000. The
// income is read here, so the amount is as fresh as the last refresh.
void TimeWarpView::Refresh() {
    if (!info) return;
    if (txtMul) txtMul->text = info->refShop->Desc;
    // What the warp pays: its seconds of income without the timed boosts.
    if (txtTitle)
        txtTitle->text = ToolMgr::Instance().ACNum(WorldMgr::Instance().UnboostedSecondIncome() * info->refShop->Value);
    ShowCost();
}

void TimeWarpView::OnClick() {
    // The purchase refreshes the page first (UnLockItemSuccess), then the coins fly from the card.
    engine::Transform* from = Trans();
    // A refill hides or reuses cards without destroying them, so the transform outlives the
    // purchase. Its position is read after TryBuy, which gives the card's place in the new layout.
    if (TryBuy() && from) Send::Post(SendType::ShowFlyCoin, CurrencyType::Gold, Util::UiWorldPosition(from), kFlyCoins);
}

void BoostView::SetData(ShopItemInfo* _info) {
    GroupItemView::SetData(_info);
    // Value selects the boost here, while a time warp multiplies by it. The lookup comes before
    // Refresh so that a reused card does not show the multiple of its former row.
    boostInfo = BoostMgr::Instance().GetInfo(_info->refShop->Value);
    if (!boostInfo) {
        engine::Log::Error("BoostInfo is null!");
        return;
    }
    Refresh();
}

void BoostView::Refresh() {
    if (!info || !boostInfo) return;
    if (txtMul) txtMul->text = fmt::format("x{}", boostInfo->refBoost->Multiple);
    if (txtTitle) txtTitle->text = info->refShop->Desc;
    ShowCost();
}

// --- groups -----------------------------------------------------------------

ShopGroupView::ShopGroupView(engine::GameObject* go) : m_go(go) {
    txtTitle = Util::GetChildControl<engine::Text>(go, "title/Text");
    itemTemplate = go ? go->Find("plane/item") : nullptr;
    // The template only serves as a source of copies and is not in viewList, so it stays hidden
    // and ShownCount leaves it out.
    Show(itemTemplate, false);
}

// The size of viewList would count too many, because hidden cards stay in it for reuse.
int ShopGroupView::ShownCount() const {
    return static_cast<int>(std::count_if(viewList.begin(), viewList.end(),
                                          [](const auto& v) { return v->ItemGO() && v->ItemGO()->activeSelf(); }));
}

// Row i always goes to card i. After 5 rows shrink to 3, cards 0 to 2 are refilled and cards 3 and
// 4 hidden; a later fourth row reuses card 3 without a new copy.
template <class View>
void ShopGroupView::RefreshCards(ItemType type) {
    const std::vector<ShopItemInfo*> list = ShopMgr::Instance().GetTypeList(type);
    for (size_t i = 0; i < list.size(); ++i) {
        if (i >= viewList.size()) {
            // Getting here means i has passed the last card, so every existing card is already
            // refilled and none is left over to hide.
            if (!itemTemplate) return;
            // The copy goes under the template's own parent, so it sits among the cards that the
            // grid arranges. SetData below then makes it visible.
            engine::GameObject* card =
                engine::Engine::Get().scene().Instantiate(*itemTemplate, itemTemplate->transform().parent());
            viewList.push_back(std::make_unique<View>(card));
        }
        viewList[i]->SetData(list[i]);
    }
    for (size_t i = list.size(); i < viewList.size(); ++i) viewList[i]->Clear();
}

void TimeWarpGroup::RefreshList() { RefreshCards<TimeWarpView>(ItemType::TimeWarp); }
void BoostGroup::RefreshList() { RefreshCards<BoostView>(ItemType::Boost); }

// --- window -----------------------------------------------------------------

ShopWindow::~ShopWindow() = default;

void ShopWindow::InitCtrl() {
    engine::GameObject* go = gameObject();
    groupParent = Util::GetChildControl<engine::RectTransform>(go, "Root/Scroll/groups");
    timeWarpGO = go->Find("Root/Scroll/groups/TimeWarp");
    boostGO = go->Find("Root/Scroll/groups/Boost");
    btnClose = Util::GetChildControl<engine::Button>(go, "Root/btnClose");
    // The groups exist only when their objects were found, so the other methods test both
    // pointers. No card is made until the first RefreshList.
    if (timeWarpGO) timeWarpGroup = std::make_unique<TimeWarpGroup>(timeWarpGO);
    if (boostGO) boostGroup = std::make_unique<BoostGroup>(boostGO);
}

void ShopWindow::OnPreOpen() {
    // The page starts at its top (a fling from the last visit stopped when the page was hidden).
    if (groupParent) groupParent->SetAnchoredPosition({0.0f, 0.0f});
    RefreshList();
}

void ShopWindow::RefreshList() {
    if (timeWarpGroup) timeWarpGroup->RefreshList();
    if (boostGroup) boostGroup->RefreshList();
    LayoutGroups();
}

// Searches the time warps before the boosts. The casts give both pointers one type, which the
// braced list needs.
GroupItemView* ShopWindow::FindCard(int itemId) const {
    for (const ShopGroupView* group : {static_cast<const ShopGroupView*>(timeWarpGroup.get()),
                                       static_cast<const ShopGroupView*>(boostGroup.get())}) {
        if (!group) continue;
        for (const auto& card : group->viewList)
            if (card->info && card->info->refShop->ItemId == itemId && card->ItemGO()->activeSelf()) return card.get();
    }
    return nullptr;
}

void ShopWindow::LayoutGroups() {
    // Each group is its title over a grid of cards that sizes itself to its rows.
    auto groupHeight = [](engine::GameObject* group) {
        if (!group) return 0.0f;
        auto* rt = group->GetComponent<engine::RectTransform>();
        engine::GameObject* plane = group->Find("plane");
        auto* grid = plane ? plane->GetComponent<engine::GridLayoutGroup>() : nullptr;
        auto* planeRt = plane ? plane->GetComponent<engine::RectTransform>() : nullptr;
        // Without a grid to measure, the group keeps the height it already has; a missing group
        // counts as 0.
        if (!rt || !grid || !planeRt) return rt ? rt->sizeDelta.y : 0.0f;
        grid->SetLayout();
        // The plane hangs below the title, so its y is negative and its negation is the title's
        // space. A plane at -60 with a grid 340 high gives a group height of 400.
        const float h = -planeRt->anchoredPosition().y + grid->PreferredHeight();
        rt->sizeDelta.y = h;
        return h;
    };
    // Both heights are needed before placing anything, as the boosts start where the time warps
    // end. Heights of 400 and 300 put the boosts at y -424 and make the page 724 high.
    const float warp = groupHeight(timeWarpGO);
    const float boost = groupHeight(boostGO);
    if (auto* rt = timeWarpGO ? timeWarpGO->GetComponent<engine::RectTransform>() : nullptr)
        rt->SetAnchoredPosition({0.0f, 0.0f});
    if (auto* rt = boostGO ? boostGO->GetComponent<engine::RectTransform>() : nullptr)
        rt->SetAnchoredPosition({0.0f, -(warp + GROUP_GAP)});
    if (groupParent) groupParent->sizeDelta.y = warp + GROUP_GAP + boost;
}

// Item messages can change which rows are listed, so they refill the page; wallet messages change
// only what can be paid for.
void ShopWindow::InitMsg() {
    Send::RegisterMsg(SendType::UseItemChange, BroadcastCallBack::Of(this, &ShopWindow::OnItemChange, kUseItemChange));
    Send::RegisterMsg(SendType::UnLockItemSuccess,
                      BroadcastCallBack::Of(this, &ShopWindow::OnItemChange, kUnLockItemSuccess));
    if (btnClose) btnClose->AddListener(this, kClose, [] { WindowMgr::Instance().CloseWindow<ShopWindow>(); });
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of(this, &ShopWindow::OnWalletChange, kGoldChange));
    Send::RegisterMsg(SendType::DiamondChange, BroadcastCallBack::Of(this, &ShopWindow::OnWalletChange, kDiamondChange));
}

// Mirrors InitMsg entry by entry, so a message added there needs its removal here. The cards' buy
// buttons are not touched, as they stay attached between openings.
void ShopWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::UseItemChange, BroadcastCallBack::Of(this, &ShopWindow::OnItemChange, kUseItemChange));
    Send::UnregisterMsg(SendType::UnLockItemSuccess,
                        BroadcastCallBack::Of(this, &ShopWindow::OnItemChange, kUnLockItemSuccess));
    if (btnClose) btnClose->RemoveListener(this, kClose);
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of(this, &ShopWindow::OnWalletChange, kGoldChange));
    Send::UnregisterMsg(SendType::DiamondChange, BroadcastCallBack::Of(this, &ShopWindow::OnWalletChange, kDiamondChange));
}

void ShopWindow::OnItemChange(MsgArgs) { RefreshList(); }

void ShopWindow::OnWalletChange(MsgArgs) {
    for (const ShopGroupView* group : {static_cast<const ShopGroupView*>(timeWarpGroup.get()),
                                       static_cast<const ShopGroupView*>(boostGroup.get())})
        if (group)
            for (const auto& card : group->viewList) card->RefreshAffordable();
}
