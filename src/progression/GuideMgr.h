// The four-step tutorial: unlock an airport, switch the view, draw a route,
// zoom. Holds the saved step and announces it; the parts that do what a step
// asks post NextGuide while that step is current.
#pragma once
#include "core/MsgArg.h"
#include "core/Singleton.h"

class GuideMgr : public Singleton<GuideMgr> {
public:
    static constexpr const char* GUIDE_INDEX_KEY = "GUIDE_INDEX";
    static constexpr int maxGuide = 4;

    // Reads the step (a restart during step 2 goes back to 1) and listens for
    // StartBattle and NextGuide.
    void Init();
    void Clear();

    int GuideIndex() const { return m_guideIndex; }
    void SetGuideIndex(int v);
    bool canGuide = true;

private:
    void SwitchGuide();
    void OnStartBattle(MsgArgs);
    void OnNextGuide(MsgArgs);
    int m_guideIndex = 0;
};
