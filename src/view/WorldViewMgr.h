// Binds the world model to the scene: one view per area and per airport,
// refreshed on level and airport changes at once and on cash changes at the
// end of the frame they happen in, plus the tutorial hand.
// Answers which airport a scene object is and where an airport stands.
#pragma once
#include <map>
#include <memory>

#include "core/MsgArg.h"
#include "core/Singleton.h"
#include "view/AreaView.h"

class WorldViewMgr : public Singleton<WorldViewMgr> {
public:
    static constexpr float guideMoveSpeed = 20.0f;

    WorldViewMgr() = default;
    ~WorldViewMgr() override;

    // After the world manager has built its areas.
    void Init();
    // The frame-end system that brings the panels up to a frame's cash
    // changes: one for the process, as the engine's own systems are (the
    // views come and go with each game run); safe to call repeatedly.
    static void InstallFrameEndRefresh();
    void Clear();

    AirportInfo* GetAirportByGO(const engine::GameObject* go) const;
    engine::Transform* GetAirportPointByIndex(int areaIndex, int index) const;
    AirportView* GetNewLinePoint() const;
    // The panel of the first area for sale, or none.
    AreaUI* GetNextAreaUI() const;
    // The view of airport number `airportIndex` (across the world), or none.
    AirportView* GetAirportView(int airportIndex) const;

    const std::map<int, std::unique_ptr<AreaView>>& areaViewDic() const { return m_areas; }
    engine::GameObject* levelGO = nullptr;
    engine::Transform* areaRoot = nullptr;
    engine::Transform* guide = nullptr;
    bool canGuideMove = false;

private:
    void OnRefresh(MsgArgs args);
    void OnGoldChange(MsgArgs args);
    void RefreshAll();
    void OnSetGuide(MsgArgs args);
    void OnEnableAirportUI(MsgArgs args);
    void GuideLoop();
    void SetGuideRings(bool on);

    std::map<int, std::unique_ptr<AreaView>> m_areas;
    bool m_registered = false;
    // Cash changed during this frame; the panels follow at its end.
    bool m_refreshDue = false;
};
