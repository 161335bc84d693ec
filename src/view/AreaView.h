// One area's scene object: its airport points, its airport views (in the
// area's airport order) and the root of its world-space panel.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "view/AirportView.h"

class AreaInfo;
class AreaUI;
class AirportInfo;

class AreaView {
public:
    AreaView(engine::GameObject* go, AreaInfo* info);
    ~AreaView();
    AreaView(const AreaView&) = delete;
    AreaView& operator=(const AreaView&) = delete;

    AirportInfo* GetAirportByGO(const engine::GameObject* go) const;
    engine::Transform* GetAirportPointByIndex(int index) const;
    // Redraws the airports and the area panel.
    void RefreshUI();
    void EnableAirportUI(bool enable);
    bool CheckNew() const;
    AirportView* GetNewLinePoint() const;
    // The area's world-space panel, or none.
    AreaUI* GetAreaUI() const { return areaUI.get(); }

    AreaInfo& info() const { return *m_info; }
    const std::vector<std::unique_ptr<AirportView>>& airportList() const { return m_airports; }

    engine::GameObject* itemGO = nullptr;
    engine::Transform* pointRoot = nullptr;
    engine::GameObject* areaUIRoot = nullptr;
    std::unique_ptr<AreaUI> areaUI;

private:
    AreaInfo* m_info = nullptr;
    std::vector<std::unique_ptr<AirportView>> m_airports;
};
