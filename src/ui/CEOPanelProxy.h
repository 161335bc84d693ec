// The CEO strip on the left of the main screen: the button that opens the CEO
// list, followed by one portrait per hired CEO. Entries are copied from a
// hidden template on demand and reused; the strip grows down to fit them and,
// where it would reach the control it must keep clear of (the view button),
// wraps into further columns to the right instead.
#pragma once
#include <memory>
#include <vector>

#include "core/MsgArg.h"

class CEOInfo;
namespace engine {
class Button;
class GameObject;
class GridLayoutGroup;
class Image;
class RectTransform;
}  // namespace engine

// One portrait of the strip; a press opens that CEO's upgrade window.
class CEOPanelBtnView {
public:
    explicit CEOPanelBtnView(engine::GameObject* itemGO);
    CEOPanelBtnView(const CEOPanelBtnView&) = delete;
    CEOPanelBtnView& operator=(const CEOPanelBtnView&) = delete;

    // Shows the entry with this CEO's icon.
    void SetData(CEOInfo* _info);
    void Clear();
    void OnClick();

    engine::GameObject* ItemGO = nullptr;
    engine::Button* btnClick = nullptr;
    engine::Image* imgIcon = nullptr;
    CEOInfo* info = nullptr;
};

class CEOPanelProxy {
public:
    explicit CEOPanelProxy(engine::GameObject* itemGO);
    ~CEOPanelProxy();
    CEOPanelProxy(const CEOPanelProxy&) = delete;
    CEOPanelProxy& operator=(const CEOPanelProxy&) = delete;

    // Rebuilds the strip, listens for CEO level changes and shows it.
    void SetData();
    // Stops listening and hides the strip.
    void ClearData();
    void SetEnable(bool enable);
    // One entry per hired CEO, in table order.
    void Refresh();
    // Keeps the strip above `keepClear` on the screen (once a frame; writes
    // the layout only when the screen or the number of CEOs changed it).
    void FitAbove(const engine::RectTransform* keepClear);

    engine::GameObject* ItemGO = nullptr;
    engine::RectTransform* rectTr = nullptr;
    engine::Button* btnCEO = nullptr;
    engine::GameObject* templateGO = nullptr;
    std::vector<std::unique_ptr<CEOPanelBtnView>> viewList;
    int ceoCount = 0;
    engine::GridLayoutGroup* gridLayout = nullptr;

private:
    void OnCEOUpgrade(MsgArgs);
    void OpenCEOList();
    bool m_listening = false;
    const engine::RectTransform* m_keepClear = nullptr;
    int m_rows = 0;  // rows and columns of the strip as laid out now
    int m_cols = 0;
    // The screen (size, safe insets) and CEO count the strip was last fitted to.
    float m_fitFor[7] = {-1.0f, 0, 0, 0, 0, 0, 0};
};
