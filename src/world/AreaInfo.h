// One area of the world: its table row, the airports it spans, the routes
// drawn between them and its own unlock state. Builds its airports and brings
// its saved routes back when constructed; sells itself once the player level
// allows.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameEnums.h"
#include "routes/LineProxy.h"
#include "world/AirportInfo.h"
#include "world/ModelEvent.h"

class RefArea;

class AreaInfo {
public:
    // Save-key names under "Area_<index>_<name>".
    static constexpr std::string_view UNLOCK_STATE = "UNLOCK_STATE";
    static constexpr std::string_view LINE_LIST = "LINE_LIST";
    // Where a route list that cannot be read at all is kept aside.
    static constexpr std::string_view LINE_LIST_UNREADABLE = "LINE_LIST_UNREADABLE";
    // Points of one airport in the completion figure: one for owning it, one per level.
    static constexpr int AIRPORT_POINTS = 26;

    explicit AreaInfo(const RefArea* _refArea);
    AreaInfo(const AreaInfo&) = delete;
    AreaInfo& operator=(const AreaInfo&) = delete;

    const RefArea* refArea() const { return m_refArea; }
    int Index() const;
    UnlockState State() const { return m_state; }
    void SetState(UnlockState value);
    const std::vector<std::unique_ptr<AirportInfo>>& AirportList() const { return airportList; }
    const std::vector<std::unique_ptr<LineProxy>>& LineList() const { return lineList; }

    // The airport with that world-wide number, or null.
    AirportInfo* GetAirportByIndex(int index) const;
    // The first route joining the two airports either way; `isSameDir` says
    // whether it runs from `startIndex` to `finishIndex` (true when none).
    LineProxy* GetLineByAirports(int startIndex, int finishIndex, bool& isSameDir) const;

    // Takes the route over, writes the route list, clears the new markers it
    // touches and has the world recompute its income.
    void AddLine(std::unique_ptr<LineProxy> line);
    // Stops every route touching that airport (they stay in the list) and
    // writes the route list.
    void ClearLine(int airportIndex);

    // Income per second of the routes, with the timed boosts.
    double GetIncome() const;
    // The same and without the timed boosts, in one walk of the routes.
    struct Incomes {
        double shown = 0.0;
        double unboosted = 0.0;
    };
    Incomes GetIncomes() const;
    double GetUnlockCost() const;
    float GetPercent() const;
    int GetUnlockCount() const;

    // Buys the area (level first, then cash; a tip when refused).
    void Unlock();
    void UnlockAll();
    void SetToWait();
    // `index` is a 0-based place in the area; past the end does nothing.
    void SetAirportToWait(int index);

    // Writes the route list: every route but the cleared ones. On every
    // SaveGame, and at once whenever a route is added, redrawn or cleared.
    void SaveGame();
    void Update();

    // "Area_<index>_<name>".
    std::string SaveKey(std::string_view name) const;

    int baseCost = 10;
    // An area costs 2 x baseCostMul x 10^(StartAirport + 2): 400M for the
    // second, which steady play earns in about 35 minutes, so cash rather
    // than the player level decides when the second area opens.
    int baseCostMul = 2;
    ModelEvent<> refreshWorldUI;

private:
    // The saved route records that can be read, one by one; each unreadable
    // one is logged and dropped. Text that is no route list at all is kept
    // aside under LINE_LIST_UNREADABLE.
    std::vector<LineProxy> ReadSavedLines() const;
    // Why a saved record cannot fly here (empty when it can): another area,
    // an airport outside this one or not owned, both ends the same airport,
    // fewer than two points, a coordinate that is not finite or far off the map.
    std::string WhyNotFlyable(const LineProxy& record) const;
    void CheckAirportNew();
    int GetTotalLevel() const;

    const RefArea* m_refArea = nullptr;
    std::vector<std::unique_ptr<AirportInfo>> airportList;
    std::vector<std::unique_ptr<LineProxy>> lineList;
    UnlockState m_state = UnlockState::Lock;
};
