// One area's scene object: its airport points, its airport views (in the
// area's airport order) and the root of its world-space panel.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "view/AirportView.h"

class AreaInfo;
class AirportInfo;

class AreaView {
public:
    AreaView(engine::GameObject* go, AreaInfo* info);
    AreaView(const AreaView&) = delete;
    AreaView& operator=(const AreaView&) = delete;

    AirportInfo* GetAirportByGO(const engine::GameObject* go) const;
    engine::Transform* GetAirportPointByIndex(int index) const;
    // The area panel's refresh; the panel class hooks in through areaUIRefresh.
    void RefreshUI();
    void EnableAirportUI(bool enable);
    bool CheckNew() const;
    AirportView* GetNewLinePoint() const;
    // Root of the area's world-space panel (the panel class binds to it).
    engine::GameObject* GetAreaUI() const { return areaUIRoot; }

    AreaInfo& info() const { return *m_info; }
    const std::vector<std::unique_ptr<AirportView>>& airportList() const { return m_airports; }

    engine::GameObject* itemGO = nullptr;
    engine::Transform* pointRoot = nullptr;
    engine::GameObject* areaUIRoot = nullptr;
    // Hook for the area panel's redraw (set by the panel class).
    std::function<void()> areaUIRefresh;

private:
    AreaInfo* m_info = nullptr;
    std::vector<std::unique_ptr<AirportView>> m_airports;
};
