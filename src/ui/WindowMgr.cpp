/*
 * Creates windows on demand, caches them by name and tracks which are open. Opening and closing
 * both go through GetWindow, which loads, instantiates and sorts a window the first time and
 * answers from allList after that. OpenWindow appends to openList and CloseWindow removes from it,
 * so CloseTopPopup can search from the newest end. Masks are a separate pool, reused when idle.
 */
#include "ui/WindowMgr.h"

#include <fmt/format.h>

#include "core/LocalAssetMgr.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "ui/BaseWindow.h"
#include "ui/MaskItemView.h"
#include "ui/UIRootTwoD.h"

using engine::Log;

WindowMgr::WindowMgr() = default;
WindowMgr::~WindowMgr() = default;

BaseWindow* WindowMgr::GetWindow(std::string_view name) {
    // A stored nullptr counts as a hit too, so a name that failed once is not loaded again.
    if (auto it = allList.find(name); it != allList.end()) return it->second;
    const std::string key(name);
    const engine::GameObject* tmpl = LocalAssetMgr::Instance().Load_UI(name);
    if (!tmpl) {
        Log::Error(fmt::format("无法获得窗口{0}资源！", name));
        allList[key] = nullptr;
        return nullptr;
    }
    engine::GameObject* go = engine::Engine::Get().scene().Instantiate(*tmpl, nullptr);
    go->SetName("Win_" + key);
    // Asking for a window must not show it; it stays inactive until it is opened.
    go->SetActive(false);
    auto* window = go->GetComponent<BaseWindow>();
    if (!window) {
        Log::Error("预制上没有挂对应的脚本:" + key);
        allList[key] = nullptr;
        return nullptr;
    }
    UIRootTwoD::Instance()->SortWindow(&go->transform(), window->windowInfo()->windowType);
    allList[key] = window;
    return window;
}

void WindowMgr::OpenWindow(std::string_view name) {
    BaseWindow* window = GetWindow(name);
    if (!window) {
        Log::Error("open window fail window is null " + std::string(name));
        return;
    }
    if (window->hasOpen) return;
    // Group 0 means no group. Opening a window of group 2 first closes the open ones of group 2;
    // the new name is not in openList yet, so it is not among them.
    if (const int group = window->windowInfo()->group; group != 0) CloseGroupWindow(group);
    openList.emplace_back(name);
    window->transform().SetAsLastSibling();
    window->DoOpen();
}

bool WindowMgr::CloseTopPopup() {
    // Modal windows are raised to the top of their canvas as they open, so
    // the last one opened is the one drawn on top.
    for (auto it = openList.rbegin(); it != openList.rend(); ++it) {
        // A plain lookup, because GetWindow would create a window that is missing.
        const auto found = allList.find(*it);
        BaseWindow* window = found == allList.end() ? nullptr : found->second;
        if (!window || !window->hasOpen || window->windowInfo()->windowType != WindowType::Modal) continue;
        window->PlayerClose();
        return true;
    }
    return false;
}

void WindowMgr::CloseWindow(std::string_view winName) {
    BaseWindow* window = GetWindow(winName);
    if (!window) {
        Log::Error("open window fail window is null " + std::string(winName));
        return;
    }
    if (!window->hasOpen) return;
    for (auto it = openList.begin(); it != openList.end(); ++it)
        if (*it == winName) {
            // Erasing invalidates the iterator, so the loop must stop here. The name leaves the
            // list before DoClose runs.
            openList.erase(it);
            break;
        }
    window->DoClose(true);
}

void WindowMgr::CloseGroupWindow(int group) {
    // Works on a copy: closing a window can lead back to CloseWindow, which erases from openList
    // and would break a loop over the list itself.
    const std::vector<std::string> names = openList;
    for (const auto& name : names) {
        auto it = allList.find(name);
        if (it == allList.end() || !it->second) continue;
        if (it->second->windowInfo()->group == group) it->second->CloseWindow();
    }
}

// Takes the first mask whose state is None and creates one only when all are in use. Returns
// nullptr if the mask prefab cannot be loaded. The list holds pointers, so masks already lent out
// stay valid when it grows.
MaskItemView* WindowMgr::GetMaskView(engine::Transform* windowTrans) {
    MaskItemView* view = nullptr;
    for (auto& m : maskItemViewList)
        if (m->State() == UIMaskState::None) {
            view = m.get();
            break;
        }
    if (!view) {
        const engine::GameObject* tmpl = LocalAssetMgr::Instance().Load_UIPrefab("WindowMask");
        if (!tmpl) return nullptr;
        engine::GameObject* go = engine::Engine::Get().scene().Instantiate(*tmpl, nullptr);
        maskItemViewList.push_back(std::make_unique<MaskItemView>(go));
        view = maskItemViewList.back().get();
    }
    view->SetData(windowTrans);
    return view;
}
