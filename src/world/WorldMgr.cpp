/*
 * Owns the areas, keeps the summed income, runs the two boost timers and turns bus messages into
 * calls on the area they name. Init builds the areas and registers the handlers; Clear unregisters
 * the same handlers. Changes to pay that arrive here end in RefreshIncome, which stores both
 * income figures and then announces them, so readers use the stored sums instead of adding up the
 * routes themselves. Update moves the boosts on before the areas.
 */
#include "world/WorldMgr.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "core/Send.h"
#include "core/TimeMgr.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "refdata/RefArea.h"

// Registration order; a handler's slot is its place here (from 1).
void WorldMgr::ForEachHandler(const std::function<void(SendType, Method, int)>& fn) {
    struct Handler {
        SendType type;
        Method method;
    };
    // Init and Clear both walk this table, so a handler added here is registered and unregistered
    // without further code.
    static constexpr Handler handlers[] = {
        {SendType::AddLine, &WorldMgr::OnAddLine},
        {SendType::SaveGame, &WorldMgr::OnSaveGame},
        {SendType::AirportUnlock, &WorldMgr::OnAirportUnlock},
        {SendType::AirportUpgrade, &WorldMgr::OnAirportUpgrade},
        {SendType::OpenBoost, &WorldMgr::OnOpenBoost},
        {SendType::AreaUnlock, &WorldMgr::OnAreaUnlock},
        {SendType::RefreshIncome, &WorldMgr::OnRefreshIncome},
        {SendType::OpenDoubleGain, &WorldMgr::OnOpenDoubleGain},
        {SendType::ClearLine, &WorldMgr::OnClearLine},
        {SendType::UnlockAll, &WorldMgr::OnUnlockAll},
        // A prestige reset changes what the airport's flights pay.
        {SendType::AirportPrestigeUpgrade, &WorldMgr::OnGainChange},
    };
    // Incremented before use: OnAddLine gets slot 1 and OnGainChange, the last, slot 11.
    int slot = 0;
    for (const Handler& h : handlers) fn(h.type, h.method, ++slot);
}

void WorldMgr::Init() {
    // Emptying the map first makes a second Init start from fresh areas. Each area is keyed by its
    // row's Index, not by the cache key, so of two rows with the same Index the later would
    // replace the earlier.
    areaInfoDic.clear();
    for (const auto& [key, row] : RefArea::cacheMap) areaInfoDic[row->Index] = std::make_unique<AreaInfo>(row.get());
    // Run before anything is registered, so both income figures are already computed when the
    // income source below is first asked.
    RefreshIncome();

    ForEachHandler([this](SendType type, Method method, int slot) {
        Send::RegisterMsg(type, BroadcastCallBack::Of(this, method, slot));
    });

    // The play-time minute counter runs only while the world earns.
    TimeMgr::SetIncomeSource([] { return WorldMgr::Instance().SecondIncome(); });
}

// Only the message handlers go. The areas stay in the map until the next Init replaces them, and
// the income source stays set.
void WorldMgr::Clear() {
    ForEachHandler([this](SendType type, Method method, int slot) {
        // Built from the same object, method and slot as in Init, so that it names the callback
        // registered there.
        Send::UnregisterMsg(type, BroadcastCallBack::Of(this, method, slot));
    });
}

void WorldMgr::Update() {
    const float dt = engine::Time::deltaTime;
    if (m_boostCoin) {
        boostTime += dt;
        // The flag drops before RefreshIncome, so whatever asks BoostCoin() during the
        // recalculation already finds the boost off.
        if (boostTime >= MAX_BOOST_TIME) {
            boostTime = 0.0f;
            m_boostCoin = false;
            RefreshIncome();
            Send::Post(SendType::SpeedBoostOpen, false);
        }
        Send::Post(SendType::RefreshBoostUI, static_cast<float>(MAX_BOOST_TIME - boostTime));
    }
    // Unlike the cash boost, the end of this one recalculates no income: it doubles experience per
    // arrival, not money.
    if (m_boostExp) {
        boostExpTime += dt;
        if (boostExpTime >= MAX_BOOST_EXP_TIME) {
            boostExpTime = 0.0f;
            m_boostExp = false;
            Send::Post(SendType::ExpBoostOpen, false);
        }
        Send::Post(SendType::RefreshBoostExpUI, static_cast<float>(MAX_BOOST_EXP_TIME - boostExpTime));
    }
    // The areas come last, so in the frame a boost runs out they already see it as off.
    for (const auto& [index, area] : areaInfoDic) area->Update();
}

AreaInfo* WorldMgr::GetArea(int areaIndex) const {
    auto it = areaInfoDic.find(areaIndex);
    return it == areaInfoDic.end() ? nullptr : it->second.get();
}

// Airport numbers are unique across the world, so the first area that knows the number settles it.
AirportInfo* WorldMgr::GetAirportByIndex(int airportIndex) const {
    for (const auto& [index, area] : areaInfoDic)
        if (AirportInfo* airport = area->GetAirportByIndex(airportIndex)) return airport;
    return nullptr;
}

LineProxy* WorldMgr::GetLineByAirports(int areaIndex, int startIndex, int finishIndex, bool& isSameDir) const {
    if (AreaInfo* area = GetArea(areaIndex)) return area->GetLineByAirports(startIndex, finishIndex, isSameDir);
    isSameDir = true;
    return nullptr;
}

// Two passes: airports first, then areas. With airports at 500 and 200 left in owned areas the
// answer is 200, even if the next area costs only 100. Airports in areas not yet owned are
// skipped, since they can't be bought. In the second pass the lowest area index wins, not the
// lowest price.
double WorldMgr::NextPurchasePrice() const {
    double airport = std::numeric_limits<double>::infinity();
    for (const auto& [index, area] : areaInfoDic) {
        if (area->State() != UnlockState::Unlock) continue;
        for (const auto& a : area->AirportList())
            if (a->State() != UnlockState::Unlock) airport = std::min(airport, a->GetUnlockCost());
    }
    if (airport < std::numeric_limits<double>::infinity()) return airport;
    for (const auto& [index, area] : areaInfoDic)
        if (area->State() != UnlockState::Unlock) return area->GetUnlockCost();
    return airport;
}

// With a next price of 1000 the cap is 150: a gift of 400 pays 150 and one of 90 stays 90. Once
// everything is bought the price is infinite, so is the cap, and the amount passes unchanged.
double WorldMgr::AdvertGift(double amount) const { return std::min(amount, ADVERT_GIFT_SHARE * NextPurchasePrice()); }

int WorldMgr::GetUnlockCount() const {
    int count = 0;
    for (const auto& [index, area] : areaInfoDic) count += area->GetUnlockCount();
    return count;
}

// The sums are built in locals and stored together before the message goes out. The message
// carries no figures, so a listener that asks SecondIncome() must already find the new one.
void WorldMgr::RefreshIncome() {
    double sum = 0.0;
    double unboosted = 0.0;
    for (const auto& [index, area] : areaInfoDic) {
        const AreaInfo::Incomes income = area->GetIncomes();
        sum += income.shown;
        unboosted += income.unboosted;
    }
    m_secondIncome = sum;
    m_unboostedIncome = unboosted;
    Send::SendMsg(SendType::RefreshIncomeUI);
}

AreaInfo* WorldMgr::AreaOfMessage(int areaIndex, const char* message) const {
    AreaInfo* area = GetArea(areaIndex);
    if (!area) engine::Log::Error(fmt::format("WorldMgr {}: no area {}", message, areaIndex));
    return area;
}

void WorldMgr::OnAddLine(MsgArgs args) {
    // Taken over first, so that the route is freed whatever goes wrong after.
    std::unique_ptr<LineProxy> line(ArgAt(args, 1).As<LineProxy*>());
    const int areaIndex = ArgAt(args, 0).As<int32_t>();
    // The area takes ownership only on this path; otherwise `line` still holds the route and
    // deletes it on return.
    if (AreaInfo* area = AreaOfMessage(areaIndex, "AddLine")) area->AddLine(std::move(line));
}

void WorldMgr::OnSaveGame(MsgArgs) {
    for (const auto& [index, area] : areaInfoDic) area->SaveGame();
}

void WorldMgr::OnAirportUnlock(MsgArgs args) {
    const int areaIndex = ArgAt(args, 0).As<int32_t>();
    const int place = ArgAt(args, 1).As<int32_t>();
    // The place passed on is one past the message's: an unlock at place 3 sets place 4 to wait.
    if (AreaInfo* area = AreaOfMessage(areaIndex, "AirportUnlock")) area->SetAirportToWait(place + 1);
}

void WorldMgr::OnAirportUpgrade(MsgArgs) { RefreshIncome(); }

// Starting the timer again replaces the time left instead of adding to it: reopened after 200 s,
// the boost has 300 s to run, not 400. The flag is set before RefreshIncome so that the new figure
// includes the boost.
void WorldMgr::OnOpenBoost(MsgArgs) {
    boostTime = 0.0f;
    m_boostCoin = true;
    RefreshIncome();
    Send::Post(SendType::SpeedBoostOpen, true);
}

void WorldMgr::OnAreaUnlock(MsgArgs args) {
    const int index = ArgAt(args, 0).As<int32_t>();
    // Plain GetArea, not AreaOfMessage: after the last area there is no next one, which is normal
    // and not worth an error in the log.
    if (AreaInfo* next = GetArea(index + 1)) next->SetToWait();
}

void WorldMgr::OnRefreshIncome(MsgArgs) { RefreshIncome(); }

// Restarts the full time just as OnOpenBoost does, but leaves the income alone.
void WorldMgr::OnOpenDoubleGain(MsgArgs) {
    boostExpTime = 0.0f;
    m_boostExp = true;
    Send::Post(SendType::ExpBoostOpen, true);
}

void WorldMgr::OnClearLine(MsgArgs args) {
    const int areaIndex = ArgAt(args, 0).As<int32_t>();
    const int airportIndex = ArgAt(args, 1).As<int32_t>();
    if (AreaInfo* area = AreaOfMessage(areaIndex, "ClearLine")) area->ClearLine(airportIndex);
}

void WorldMgr::OnUnlockAll(MsgArgs) {
    for (const auto& [index, area] : areaInfoDic) area->UnlockAll();
}

void WorldMgr::OnGainChange(MsgArgs) { RefreshIncome(); }
