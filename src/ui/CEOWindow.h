// The CEO list: one row per CEO of the table with portrait, level, name,
// skill lines and the price of the next level, a cover over those not yet
// hired, and the offer to hire a random one for diamonds while any is left.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/MsgArg.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class CEOInfo;

// One row of the list, a copy of the window's row template.
class CEOView {
public:
    explicit CEOView(engine::GameObject* itemGO);
    CEOView(const CEOView&) = delete;
    CEOView& operator=(const CEOView&) = delete;


    engine::GameObject* go = nullptr;
    engine::Image* imgIcon = nullptr;
    engine::Text* txtLv = nullptr;
    engine::Text* txtTitle = nullptr;
    engine::Text* txtDesc = nullptr;
    engine::Text* txtCost = nullptr;
    engine::Button* btnUpgrade = nullptr;
    engine::Image* imgLock = nullptr;
    CEOInfo* ceoInfo = nullptr;

    void SetData(CEOInfo* info);
    void Refresh();
    void Clear();
    // One level for diamonds, or the tip when they do not reach.
    void OnUpgradeClick();

    // Each skill's description with its bonus at the CEO's level ("+20",
    // "-8"), one line per skill.
    static std::string SkillLines(const CEOInfo& info);
};

class CEOWindow : public BaseWindowWrapper<CEOWindow> {
    AR_COMPONENT(CEOWindow)
public:
    CEOWindow() = default;
    // Rows and bindings belong to the live window; a copy starts without them.
    CEOWindow(const CEOWindow& o) : BaseWindowWrapper<CEOWindow>(o) {}

    engine::Button* btnClose = nullptr;
    engine::GameObject* hire = nullptr;
    engine::Text* txtHireCost = nullptr;
    engine::Button* btnHire = nullptr;
    // The diamond beside the hire price; a free hire shows the word alone.
    engine::GameObject* hireDiamond = nullptr;
    engine::GameObject* ceoTemplate = nullptr;
    std::vector<std::unique_ptr<CEOView>> viewList;

    // Every CEO's row, and the hire offer while some CEO is not hired.
    void RefreshList();

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override {}
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnCEOUpgrade(MsgArgs);
    void OnHireClick();
};
