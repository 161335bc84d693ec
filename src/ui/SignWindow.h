// The daily sign-in calendar: one day view per sign-in row, each showing its
// reward and whether it is claimed, claimable today or still locked. No
// control of the game opens it yet.
#pragma once
#include <memory>
#include <vector>

#include "core/MsgArg.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class SignInfo;

// One day of the calendar. Its buttons are attached once, when it is made.
class SignItemView {
public:
    explicit SignItemView(engine::GameObject* go);
    SignItemView(const SignItemView&) = delete;
    SignItemView& operator=(const SignItemView&) = delete;

    engine::GameObject* signGo = nullptr;
    SignInfo* signInfo = nullptr;
    engine::Image* imgGet = nullptr;
    engine::Button* btnCanGet = nullptr;
    engine::Button* btnLock = nullptr;
    engine::Text* txtDay = nullptr;
    engine::Text* txtReward = nullptr;

    // Keeps the row, shows the view and refreshes it.
    void SetData(SignInfo* info);
    // Forgets the row and hides the view.
    void ClearData();
    // The claim button while claimable, the lock while locked, the tick once claimed; the day and reward.
    void Refresh();

private:
    void OnCanGetClick();
};

class SignWindow : public BaseWindowWrapper<SignWindow> {
    AR_COMPONENT(SignWindow)
public:
    SignWindow() = default;
    SignWindow(const SignWindow& o) : BaseWindowWrapper<SignWindow>(o) {}
    ~SignWindow() override;

    std::vector<std::unique_ptr<SignItemView>> signProxyList;
    engine::GameObject* dayPrefab = nullptr;
    engine::Transform* transListParent = nullptr;
    engine::Button* btnClose = nullptr;

    void RefreshList();

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnSignDayChange(MsgArgs _objs);
};
