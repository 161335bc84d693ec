// The shop: a scrolling page of two groups, time warps and boosts, one buy
// card per shop row of that kind. The cards are made the first time a row
// needs one and reused (hidden when there are fewer rows) on every refresh.
#pragma once
#include <memory>
#include <vector>

#include "core/GameEnums.h"
#include "core/MsgArg.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class BoostInfo;
class ShopItemInfo;

// One buy card: the amount, the multiplier line, the card icon and the price
// button. Its button is attached once, when the card is made.
class GroupItemView {
public:
    explicit GroupItemView(engine::GameObject* go);
    virtual ~GroupItemView() = default;
    GroupItemView(const GroupItemView&) = delete;
    GroupItemView& operator=(const GroupItemView&) = delete;

    engine::GameObject* ItemGO() const { return m_go; }
    engine::Transform* Trans() const;

    engine::Text* txtTitle = nullptr;
    engine::Text* txtMul = nullptr;
    engine::Text* txtCost = nullptr;
    engine::Image* imgIcon = nullptr;
    engine::Button* button = nullptr;
    // The small coin or diamond beside the price, after what the row asks for.
    engine::Image* imgCurrency = nullptr;
    ShopItemInfo* info = nullptr;

    // Keeps the row and shows the card.
    virtual void SetData(ShopItemInfo* _info);
    // Hides the card.
    virtual void Clear();
    virtual void Refresh() {}
    // Fades the buy button while the wallet cannot pay the price.
    void RefreshAffordable();
    // Grants the row when its condition holds; a refused Diamond row tips
    // "Not enough diamonds", a refused Gold row "Not enough money!", any
    // other refused row does nothing.
    virtual void OnClick();

protected:
    // The price's currency icon and text.
    void ShowCost();
    // Grants when allowed (true), else the refusal tip; false when refused.
    bool TryBuy();

private:
    engine::GameObject* m_go = nullptr;
};

// A time warp: the cash it would pay at the current income; flying coins after a purchase.
class TimeWarpView : public GroupItemView {
public:
    using GroupItemView::GroupItemView;
    void SetData(ShopItemInfo* _info) override;
    void Refresh() override;
    void OnClick() override;
};

// A boost: "x" and the boost's multiple, with the row's name.
class BoostView : public GroupItemView {
public:
    using GroupItemView::GroupItemView;
    BoostInfo* boostInfo = nullptr;
    void SetData(ShopItemInfo* _info) override;
    void Refresh() override;
};

// One group of the page: its title and the cards made from the template "plane/item".
class ShopGroupView {
public:
    explicit ShopGroupView(engine::GameObject* go);
    virtual ~ShopGroupView() = default;
    ShopGroupView(const ShopGroupView&) = delete;
    ShopGroupView& operator=(const ShopGroupView&) = delete;

    engine::GameObject* ItemGO() const { return m_go; }
    engine::Text* txtTitle = nullptr;
    engine::GameObject* itemTemplate = nullptr;
    std::vector<std::unique_ptr<GroupItemView>> viewList;

    virtual void RefreshList() {}
    // The cards shown now.
    int ShownCount() const;

protected:
    // One card of class View per item of `type` in table order, copied from
    // the template when the list has none at that place yet; the rest hidden.
    template <class View>
    void RefreshCards(ItemType type);

private:
    engine::GameObject* m_go = nullptr;
};

class TimeWarpGroup : public ShopGroupView {
public:
    using ShopGroupView::ShopGroupView;
    void RefreshList() override;
};

class BoostGroup : public ShopGroupView {
public:
    using ShopGroupView::ShopGroupView;
    void RefreshList() override;
};

class ShopWindow : public BaseWindowWrapper<ShopWindow> {
    AR_COMPONENT(ShopWindow)
public:
    // The gap between the two groups, in page units.
    static constexpr float GROUP_GAP = 24.0f;

    ShopWindow() = default;
    // Bindings and cards belong to the live window; a copy starts unbound.
    ShopWindow(const ShopWindow& o) : BaseWindowWrapper<ShopWindow>(o) {}
    ~ShopWindow() override;

    engine::RectTransform* groupParent = nullptr;
    std::unique_ptr<TimeWarpGroup> timeWarpGroup;
    std::unique_ptr<BoostGroup> boostGroup;
    engine::GameObject* timeWarpGO = nullptr;
    engine::GameObject* boostGO = nullptr;
    engine::Button* btnClose = nullptr;

    // Both groups, then the page stacked to their new heights.
    void RefreshList();
    // The card showing the row `itemId`, or null.
    GroupItemView* FindCard(int itemId) const;

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnItemChange(MsgArgs _objs);
    void OnWalletChange(MsgArgs);
    // Stacks the boosts under the time warps and sizes the page to both.
    void LayoutGroups();
};
