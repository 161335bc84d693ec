// The mission list: one row per mission slot with its text, a progress bar
// and a collect button worth the mission's diamonds. Collecting slides the
// row out to the right, pays through the mission model and slides the
// slot's next mission in from the left; the window cannot be closed and does
// not rebuild while a row is on its way out.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/MsgArg.h"
#include "platform/tween/Tweener.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class MissionInfo;
class MissionWindow;

// One row of the list, a copy of the window's row template.
class MissionView {
public:
    MissionView(MissionWindow* window, engine::GameObject* itemGO);
    MissionView(const MissionView&) = delete;
    MissionView& operator=(const MissionView&) = delete;

    // Seconds a row takes to slide out or in.
    static constexpr float SLIDE_TIME = 0.5f;

    engine::GameObject* ItemGO = nullptr;
    engine::Transform* bg = nullptr;
    engine::Text* txtDesc = nullptr;
    engine::Image* imgFill = nullptr;
    engine::Text* txtReward = nullptr;
    engine::Image* imgBtnLock = nullptr;
    engine::Button* btnComplete = nullptr;
    MissionInfo* missionInfo = nullptr;
    engine::Tweener tweener;
    float offsetBgX = 750.0f;
    bool refreshX = false;

    // Shows `info` (sliding in from the left when the row was just collected).
    void SetData(MissionInfo* info);
    // Text, reward, bar and lock cover from the mission.
    void Refresh();
    // Unbinds the collect button and hides the row.
    void Clear();
    // The collect button: pays a finished mission, ignored otherwise.
    void OnCollect();
    // Slides the row out to the right; the window rebuilds when it is gone.
    void PlayOut();
    bool Sliding() const { return tweener.IsActive(); }

private:
    void KillSlide();
    MissionWindow* m_window = nullptr;
};

class MissionWindow : public BaseWindowWrapper<MissionWindow> {
    AR_COMPONENT(MissionWindow)
public:
    MissionWindow() = default;
    // Rows and bindings belong to the live window; a copy starts without them.
    MissionWindow(const MissionWindow& o) : BaseWindowWrapper<MissionWindow>(o) {}

    engine::Button* btnClose = nullptr;
    engine::GameObject* missionTemplate = nullptr;
    std::vector<std::unique_ptr<MissionView>> viewList;
    bool inAnim = false;

    // A tap outside, Esc and back close it as its X does (not while it animates).
    void PlayerClose() override { OnCloseClick(); }
    // Ends the collect animation and rebuilds the list.
    void CheckAnim();
    // One row per mission slot, reusing the rows there are (skipped while a
    // collect animation runs).
    void RefreshList();

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override {}
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnMissionValueChange(MsgArgs);
    void OnMissionComplete(MsgArgs _objs);
    void OnCloseClick();
};

// "{0}", "{1}", ... of a table text replaced by `args`; other braces stay as written.
std::string FormatIndexed(const std::string& format, const std::vector<std::string>& args);
