// The card of one CEO, opened from the CEO strip of the main screen:
// portrait, name, description, skills at the current level and the button
// that buys the next level (hidden at the top level).
#pragma once
#include <string>

#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class CEOInfo;

class CEOUpgradeWindow : public BaseWindowWrapper<CEOUpgradeWindow> {
    AR_COMPONENT(CEOUpgradeWindow)
public:
    CEOUpgradeWindow() = default;
    // Bindings and the CEO belong to the live window; a copy starts unbound.
    CEOUpgradeWindow(const CEOUpgradeWindow& o) : BaseWindowWrapper<CEOUpgradeWindow>(o) {}

    static constexpr const char* MAX_TEXT = "Max";

    engine::Button* btnClose = nullptr;
    engine::Text* txtTitle = nullptr;
    engine::Image* imgIcon = nullptr;
    engine::Text* txtDesc = nullptr;
    engine::Text* txtSkillDesc = nullptr;
    engine::Button* btnHire = nullptr;
    engine::Text* txtCost = nullptr;
    CEOInfo* ceoInfo = nullptr;

    // Shows this CEO (callers open the window first).
    void SetData(CEOInfo* info);
    void Refresh();

protected:
    void InitCtrl() override;
    void OnPreOpen() override {}
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnLevelUpClick();
};

// `text` broken at spaces into lines that fit `width` at `fontSize` (by the
// text's own width estimate); a single long word stays whole.
std::string WrapToWidth(const std::string& text, float fontSize, float width);
