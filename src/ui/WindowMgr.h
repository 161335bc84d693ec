// Opens and closes windows by class name. Each window is created from
// "ui/Win_" + name the first time it is asked for and kept for the run; it
// hangs under one of the four canvases by its WindowType. Keeps the list of
// open windows in opening order and lends out dimming masks.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class BaseWindow;
class MaskItemView;

class WindowMgr : public Singleton<WindowMgr> {
public:
    WindowMgr();
    ~WindowMgr() override;

    template <class T>
    void OpenWindow() {
        OpenWindow(T::kTypeName);
    }
    template <class T>
    void CloseWindow() {
        CloseWindow(T::kTypeName);
    }
    void OpenWindow(std::string_view name);
    void CloseWindow(std::string_view winName);
    void CloseGroupWindow(int group);
    // The named window, created on first request; nullptr when it cannot be created.
    BaseWindow* GetWindow(std::string_view name);
    MaskItemView* GetMaskView(engine::Transform* windowTrans);
    // Esc / back: the top-most open pop-up (a Modal window) closes as its X
    // closes it. False when no pop-up is open (the main screen stays as it is).
    bool CloseTopPopup();

    void Init() {}
    void Clear() {}

    // Class name -> window; a name whose creation failed maps to nullptr.
    std::map<std::string, BaseWindow*, std::less<>> allList;
    // Names of the open windows, in opening order.
    std::vector<std::string> openList;
    // Every mask ever created, lent out first-free-first.
    std::vector<std::unique_ptr<MaskItemView>> maskItemViewList;
};
