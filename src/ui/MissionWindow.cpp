/*
 * Shows the current missions in rows that are reused by position and plays the change when one is
 * completed. A collect tap posts the flying diamonds and completes the mission; on a
 * MissionComplete message the matching row slides out, and its end calls CheckAnim, which refills
 * the list and lets the row slide in with its new content. From the message until CheckAnim,
 * inAnim blocks both refilling and closing.
 */
#include "ui/MissionWindow.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/GameEnums.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/MissionInfo.h"
#include "progression/MissionMgr.h"
#include "ui/WindowMgr.h"

namespace {
enum Slot { kValueChange = 1, kComplete, kClose, kCollect };

void Show(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

// Replaces {n} by argument n and leaves anything else as it stands: with arguments 5 and 20, "{1}
// of {0}" gives "20 of 5", while "{2}" and "{}" stay. Inserted text is not scanned again.
std::string FormatIndexed(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const size_t close = format.find('}', i + 1);
            if (close != std::string::npos && close > i + 1) {
                const std::string digits = format.substr(i + 1, close - i - 1);
                // At most three digits, so stoul cannot go out of range. A brace that fails a test
                // is copied alone and scanning goes on behind it: "{a{0}" with 5 gives "{a5".
                if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                    digits.size() < 4) {
                    const size_t n = std::stoul(digits);
                    if (n < args.size()) {
                        out += args[n];
                        // The loop's own step then moves past the closing brace.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += format[i];
    }
    return out;
}

// --- one row ---------------------------------------------------------------

MissionView::MissionView(MissionWindow* window, engine::GameObject* itemGO) : ItemGO(itemGO), m_window(window) {
    if (!ItemGO) return;
    if (engine::GameObject* b = ItemGO->Find("BG")) bg = &b->transform();
    txtDesc = Util::GetChildControl<engine::Text>(ItemGO, "BG/Text");
    imgFill = Util::GetChildControl<engine::Image>(ItemGO, "BG/fillBg/fill");
    txtReward = Util::GetChildControl<engine::Text>(ItemGO, "BG/btnCollect/txtCount");
    imgBtnLock = Util::GetChildControl<engine::Image>(ItemGO, "BG/btnCollect/btnCollectUnactive");
    btnComplete = Util::GetChildControl<engine::Button>(ItemGO, "BG/btnCollect");
}

void MissionView::KillSlide() {
    tweener.Kill();
    tweener = {};
}

// refreshX is set by PlayOut, so the slide in from -offsetBgX plays once after a row has slid out;
// other refreshes put the card at 0. The row only borrows the pointer to the mission.
void MissionView::SetData(MissionInfo* info) {
    if (bg) {
        if (refreshX) {
            refreshX = false;
            KillSlide();
            bg->SetLocalPosition({-offsetBgX, 0, 0});
            tweener = engine::DOLocalMove(*bg, {0, 0, 0}, SLIDE_TIME).OnComplete([this] { tweener = {}; });
        } else {
            bg->SetLocalPosition({0, 0, 0});
        }
    }
    missionInfo = info;
    Refresh();
    if (btnComplete) btnComplete->AddListener(this, kCollect, [this] { OnCollect(); });
    Show(ItemGO, info && info->MissionType() != MissionType::Null);
}

void MissionView::Refresh() {
    if (!missionInfo) return;
    const MissionInfo& m = *missionInfo;
    ToolMgr& tool = ToolMgr::Instance();
    if (txtDesc) {
        const std::string target = tool.ACNum(m.TargetValue(), false, 3);
        // The factor shifts the numbering: with factor 3 and target 20, {0} is 3 and {1} is 20;
        // with factor 0, {0} is the target.
        if (m.missionData && m.missionData->refMission && m.missionData->refMission->FactorId != 0)
            txtDesc->text = FormatIndexed(m.GetDesc(), {std::to_string(m.missionData->refMission->FactorId), target});
        else
            txtDesc->text = FormatIndexed(m.GetDesc(), {target});
    }
    if (txtReward) txtReward->text = tool.ACNum(m.Reward(), false, 3);
    // An empty slot (target 0) shows an empty bar rather than a division by zero.
    if (imgFill)
        imgFill->fillAmount =
            m.TargetValue() > 0 ? static_cast<float>(std::clamp(m.CurValue() / m.TargetValue(), 0.0, 1.0)) : 0.0f;
    // The same test as in OnCollect, so the lock covers a button whose tap would be refused.
    if (imgBtnLock) Show(imgBtnLock->gameObject(), m.CurValue() < m.TargetValue() || m.TargetValue() <= 0);
}

void MissionView::Clear() {
    if (btnComplete) btnComplete->RemoveListener(this, kCollect);
    Show(ItemGO, false);
}

void MissionView::OnCollect() {
    if (!missionInfo || Sliding()) return;
    if (missionInfo->CurValue() < missionInfo->TargetValue() || missionInfo->TargetValue() <= 0) return;
    // Button position and reward are read before CompleteMission, so nothing it changes can alter
    // the flying diamonds.
    const engine::Vector3 from = btnComplete ? Util::UiWorldPosition(&btnComplete->transform()) : engine::Vector3{0, 0, 0};
    Send::Post(SendType::ShowFlyCoin, CurrencyType::Diamond, from, int32_t{missionInfo->Reward()});
    missionInfo->CompleteMission();
}

void MissionView::PlayOut() {
    // Set before CheckAnim can run, as that refills this row and SetData then looks at the flag.
    refreshX = true;
    KillSlide();
    if (!bg) {
        if (m_window) m_window->CheckAnim();
        return;
    }
    const engine::Vector3 p = bg->localPosition();
    tweener = engine::DOLocalMove(*bg, {offsetBgX, p.y, p.z}, SLIDE_TIME).OnComplete([this] {
        // Cleared before CheckAnim, whose refresh may store the slide-in tween here; clearing
        // afterwards would lose that handle.
        tweener = {};
        if (m_window) m_window->CheckAnim();
    });
}

// --- the window ------------------------------------------------------------

void MissionWindow::InitCtrl() {
    btnClose = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnClose");
    missionTemplate = gameObject()->Find("Root/BG/missions/mission");
    // Stays hidden as the source of the copies; a copy is shown by its SetData.
    Show(missionTemplate, false);
}

void MissionWindow::OnPreOpen() { RefreshList(); }

void MissionWindow::InitMsg() {
    Send::RegisterMsg(SendType::MissionValueChange,
                      BroadcastCallBack::Of(this, &MissionWindow::OnMissionValueChange, kValueChange));
    Send::RegisterMsg(SendType::MissionComplete, BroadcastCallBack::Of(this, &MissionWindow::OnMissionComplete, kComplete));
    if (btnClose) btnClose->AddListener(this, kClose, [this] { OnCloseClick(); });
}

void MissionWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::MissionValueChange,
                        BroadcastCallBack::Of(this, &MissionWindow::OnMissionValueChange, kValueChange));
    Send::UnregisterMsg(SendType::MissionComplete,
                        BroadcastCallBack::Of(this, &MissionWindow::OnMissionComplete, kComplete));
    if (btnClose) btnClose->RemoveListener(this, kClose);
}

void MissionWindow::CheckAnim() {
    inAnim = false;
    RefreshList();
}

void MissionWindow::RefreshList() {
    // SetData on a row sliding out would see refreshX and kill the tween that is to call
    // CheckAnim, leaving inAnim set.
    if (inAnim) return;
    const auto& missions = MissionMgr::Instance().CurMissionList;
    for (size_t i = 0; i < missions.size(); ++i) {
        // Rows are added as needed and kept: with 3 missions and 5 rows, rows 3 and 4 are cleared
        // below and stay for reuse.
        if (i >= viewList.size()) {
            if (!missionTemplate) break;
            engine::GameObject* copy =
                engine::Engine::Get().scene().Instantiate(*missionTemplate, missionTemplate->transform().parent());
            viewList.push_back(std::make_unique<MissionView>(this, copy));
        }
        viewList[i]->SetData(missions[i].get());
    }
    for (size_t i = missions.size(); i < viewList.size(); ++i) viewList[i]->Clear();
}

void MissionWindow::OnMissionValueChange(MsgArgs) { RefreshList(); }

void MissionWindow::OnMissionComplete(MsgArgs _objs) {
    if (_objs.empty()) return;
    const int32_t index = _objs[0].As<int32_t>();
    // Set before PlayOut, since a row without a card calls CheckAnim at once; set afterwards, the
    // flag would stay on with no slide to clear it.
    inAnim = true;
    bool sliding = false;
    for (const auto& view : viewList) {
        // Matches the mission's own index, not the row's place in viewList.
        if (!view->missionInfo || view->missionInfo->MissionIndex != index) continue;
        view->PlayOut();
        sliding = true;
    }
    // No row of that slot is on screen: nothing will end the animation, so
    // the list must not stay frozen (and the window unclosable).
    if (!sliding) CheckAnim();
}

void MissionWindow::OnCloseClick() {
    if (inAnim) return;
    WindowMgr::Instance().CloseWindow<MissionWindow>();
}
