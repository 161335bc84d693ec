/*
 * Moves the saved tutorial step forward and announces it with SetGuide. NextGuide raises and saves
 * the index before SwitchGuide looks at it; StartBattle announces the current step without moving
 * it.
 */
#include "progression/GuideMgr.h"

#include "core/LocalSave.h"
#include "core/Send.h"

void GuideMgr::Init() {
    m_guideIndex = LocalSave::GetInt(GUIDE_INDEX_KEY, 0);
    // A saved index of 4 means the tutorial is done, so SwitchGuide stays silent from the start.
    canGuide = m_guideIndex < maxGuide;
    // The route step needs the route view: a restart there starts again at the view switch.
    if (m_guideIndex == 2) SetGuideIndex(1);
    Send::RegisterMsg(SendType::NextGuide, BroadcastCallBack::Of(this, &GuideMgr::OnNextGuide, 1));
    Send::RegisterMsg(SendType::StartBattle, BroadcastCallBack::Of(this, &GuideMgr::OnStartBattle, 2));
}

void GuideMgr::Clear() {
    Send::UnregisterMsg(SendType::NextGuide, BroadcastCallBack::Of(this, &GuideMgr::OnNextGuide, 1));
    Send::UnregisterMsg(SendType::StartBattle, BroadcastCallBack::Of(this, &GuideMgr::OnStartBattle, 2));
}

void GuideMgr::SetGuideIndex(int v) {
    m_guideIndex = v;
    LocalSave::SetInt(GUIDE_INDEX_KEY, v);
}

void GuideMgr::SwitchGuide() {
    if (!canGuide) return;
    if (m_guideIndex >= 0 && m_guideIndex < maxGuide) {
        Send::SendMsg(SendType::SetGuide);
    } else if (m_guideIndex == maxGuide) {
        // Cleared before the last SetGuide, so a listener that checks canGuide sees the guide
        // already over.
        canGuide = false;
        Send::SendMsg(SendType::SetGuide);
    }
}

void GuideMgr::OnStartBattle(MsgArgs) { SwitchGuide(); }

void GuideMgr::OnNextGuide(MsgArgs) {
    SetGuideIndex(m_guideIndex + 1);
    SwitchGuide();
}
