/*
 * Builds an area's airports and panel and answers lookups over them. The constructor takes an
 * airport object from the pool for each point, wraps it in an AirportView and subscribes to the
 * area's refresh event, which redraws everything through RefreshUI.
 */
#include "view/AreaView.h"

#include "core/GameEnums.h"
#include "core/ObjectPool.h"
#include "view/AreaUI.h"
#include "world/AirportInfo.h"
#include "world/AreaInfo.h"

using engine::GameObject;
using engine::Transform;

AreaView::AreaView(GameObject* go, AreaInfo* info) : itemGO(go), m_info(info) {
    if (GameObject* p = go ? go->Find("PointRoot") : nullptr) pointRoot = &p->transform();
    areaUIRoot = go ? go->Find("AreaUI") : nullptr;
    if (areaUIRoot) areaUI = std::make_unique<AreaUI>(areaUIRoot, info);
    if (pointRoot) {
        const auto& airports = info->AirportList();
        // Point i belongs to airport i, and the shorter list sets the limit: 6 points and 4
        // airports give 4 views.
        for (int i = 0; i < pointRoot->childCount() && i < static_cast<int>(airports.size()); ++i) {
            GameObject* airportGO = ObjectPool::Instance().Get("Airport", "Airport1");
            // Only this airport is skipped, so a position in m_airports need not match one in the
            // model's list; lookups compare the airport's own index instead.
            if (!airportGO) continue;
            airportGO->transform().SetPosition(pointRoot->GetChild(i)->position());
            m_airports.push_back(std::make_unique<AirportView>(airportGO, airports[static_cast<size_t>(i)].get()));
        }
    }
    RefreshUI();
    m_info->refreshWorldUI.Add([this] { RefreshUI(); });
}

AreaView::~AreaView() = default;

AirportInfo* AreaView::GetAirportByGO(const GameObject* go) const {
    for (const auto& a : m_airports)
        if (a->CheckGO(go)) return &a->info();
    return nullptr;
}

Transform* AreaView::GetAirportPointByIndex(int index) const {
    for (const auto& a : m_airports)
        if (a->CheckIndex(index)) return a->GetPoint();
    return nullptr;
}

void AreaView::RefreshUI() {
    // Every cash change lands here: the airports' hints and panels follow it.
    for (const auto& a : m_airports) a->Refresh();
    if (areaUI) areaUI->Refresh();
}

void AreaView::EnableAirportUI(bool enable) {
    for (const auto& a : m_airports) a->EnableAirportUI(enable);
}

bool AreaView::CheckNew() const { return GetNewLinePoint() != nullptr; }

// The first airport still for sale, in list order, or nullptr. This is not the "New" badge, which
// AirportView shows on owned airports.
AirportView* AreaView::GetNewLinePoint() const {
    for (const auto& a : m_airports)
        if (a->info().State() == UnlockState::WaitToUnlock) return a.get();
    return nullptr;
}
