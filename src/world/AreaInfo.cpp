/*
 * Builds one area from its table row and the save, then keeps its routes and its own unlock state
 * in step with the save. The constructor reads the route records, settles the area's state,
 * creates the airports and only then checks each record against them, because a route may fly only
 * between owned airports of this area. Afterwards AddLine and ClearLine change the routes and
 * write them back through SaveGame, while the income and completion figures are summed afresh on
 * each call. Changes reach the views through refreshWorldUI and Send messages.
 */
#include "world/AreaInfo.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "core/LocalSave.h"
#include "core/Send.h"
#include "core/SoundMgr.h"
#include "platform/log/Log.h"
#include "progression/GuideMgr.h"
#include "refdata/RefArea.h"
#include "ui/MsgTipWindow.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"
#include "world/WorldMgr.h"
#include "world/UnlockStateSave.h"

namespace {

// Far beyond any point of the map (a drawing records only points on it).
constexpr float MAX_COORDINATE = 10000.0f;

// The finite test is needed besides the limit because a NaN compares false with it and would
// otherwise pass. An empty list passes, and so does exactly 10000 or -10000.
bool InRange(const std::vector<engine::Vector3>& list) {
    for (const engine::Vector3& v : list)
        for (float c : {v.x, v.y, v.z})
            if (!std::isfinite(c) || std::fabs(c) > MAX_COORDINATE) return false;
    return true;
}

}  // namespace

// Works in two stages: text that does not parse, or parses without a "target" array, fails as a
// whole and is copied aside, while inside a good array each record is converted alone, so one bad
// entry costs only itself.
std::vector<LineProxy> AreaInfo::ReadSavedLines() const {
    const std::string key = SaveKey(LINE_LIST);
    const std::string text = LocalSave::GetString(key, "");
    if (text.empty()) return {};
    std::string why;
    nlohmann::ordered_json j;
    try {
        j = nlohmann::ordered_json::parse(text);
        if (!j.is_object() || !j.contains("target") || !j.at("target").is_array()) why = "no \"target\" list";
    } catch (const nlohmann::json::exception& e) {
        why = e.what();
    }
    if (!why.empty()) {
        // Nothing in it can be trusted, but it is the player's: it is kept
        // aside, since the next write of the route list replaces this key.
        const std::string aside = SaveKey(LINE_LIST_UNREADABLE);
        LocalSave::SetString(aside, text);
        engine::Log::Error(fmt::format("{} unreadable, no routes loaded, the text is kept as {}: {}", key, aside, why));
        return {};
    }
    std::vector<LineProxy> records;
    int number = 0;
    for (const auto& item : j.at("target")) {
        // Counted before the conversion, so the number in the warning is the record's 1-based
        // place in the saved array even after earlier ones were dropped.
        ++number;
        try {
            records.push_back(item.get<LineProxy>());
        } catch (const nlohmann::json::exception& e) {
            engine::Log::Warning(fmt::format("{} record {} unreadable, dropped: {}", key, number, e.what()));
        }
    }
    return records;
}

// The checks run in order and the first failure is returned; the null test on both airports must
// stay ahead of the State() calls. Ownership is read from the airports' current state, so they
// have to be loaded before this is called.
std::string AreaInfo::WhyNotFlyable(const LineProxy& record) const {
    if (record.areaIndex != Index()) return fmt::format("names area {}", record.areaIndex);
    const AirportInfo* start = GetAirportByIndex(record.startIndex);
    const AirportInfo* finish = GetAirportByIndex(record.finishIndex);
    // The area table changed since the route was drawn: there is no airport to fly to.
    if (!start || !finish) return "names an airport outside the area";
    if (start == finish) return "joins an airport to itself";
    if (start->State() != UnlockState::Unlock || finish->State() != UnlockState::Unlock)
        return "names an airport that is not owned";
    if (record.points.size() < 2) return "has fewer than two points";
    if (!InRange(record.points) || !InRange(record.dotPosList) || !InRange(record.dotEulerList))
        return "has a coordinate that is not finite or out of range";
    return {};
}

AreaInfo::AreaInfo(const RefArea* _refArea) : m_refArea(_refArea) {
    std::vector<LineProxy> saved = ReadSavedLines();

    m_state = ReadUnlockState(SaveKey(UNLOCK_STATE));

    // Only a locked first area is opened, and SetState saves that, so the mission credit is posted
    // on the first start and not on later ones.
    if (Index() == 1 && m_state == UnlockState::Lock) {
        SetState(UnlockState::Unlock);
        Send::Post(SendType::MissionValueAdd, MissionType::UnlockFactory, 1.0, 1);
    }
    if (Index() == 2 && m_state == UnlockState::Lock) SetState(UnlockState::WaitToUnlock);

    if (m_refArea) {
        // g is the 1-based place in the area while the airport number is world-wide: a row from 4
        // to 6 builds airports 4, 5 and 6 with g 1, 2 and 3. g is passed on as the grind rate,
        // which caps the prestige stage.
        for (int g = 1; m_refArea->StartAirport + g - 1 <= m_refArea->FinishAirport; ++g)
            airportList.push_back(std::make_unique<AirportInfo>(Index(), m_refArea->StartAirport + g - 1, g));
    }

    if (!saved.empty()) {
        for (LineProxy& record : saved) {
            // Each record stands alone: one that cannot fly is dropped, the
            // others are kept.
            if (const std::string why = WhyNotFlyable(record); !why.empty()) {
                engine::Log::Warning(fmt::format("{} route {}-{} {}, dropped", SaveKey(LINE_LIST), record.startIndex,
                                                 record.finishIndex, why));
                continue;
            }
            AirportInfo* start = GetAirportByIndex(record.startIndex);
            AirportInfo* finish = GetAirportByIndex(record.finishIndex);
            // One route per pair of airports, as drawing keeps it: a later
            // record of a pair already flying (a hand-edited save) is dropped.
            const LineProxy* same = nullptr;
            for (const auto& kept : lineList)
                if ((kept->startAirport() == start && kept->finishAirport() == finish) ||
                    (kept->startAirport() == finish && kept->finishAirport() == start))
                    same = kept.get();
            if (same) {
                engine::Log::Warning(fmt::format("{} route {}-{} joins the same airports as route {}-{}, dropped",
                                                 SaveKey(LINE_LIST), record.startIndex, record.finishIndex,
                                                 same->startIndex, same->finishIndex));
                continue;
            }
            auto line = std::make_unique<LineProxy>(std::move(record));
            line->RebuildLine(start, finish);
            lineList.push_back(std::move(line));
        }
        CheckAirportNew();
    }
}

int AreaInfo::Index() const { return m_refArea ? m_refArea->Index : 0; }

std::string AreaInfo::SaveKey(std::string_view name) const { return fmt::format("Area_{0}_{1}", Index(), name); }

void AreaInfo::SetState(UnlockState value) {
    m_state = value;
    LocalSave::SetString(SaveKey(UNLOCK_STATE), EnumName(value));
}

AirportInfo* AreaInfo::GetAirportByIndex(int index) const {
    for (const auto& airport : airportList)
        if (airport->airportIndex == index) return airport.get();
    return nullptr;
}

// Cleared routes are still in lineList and are found too. With a route from 3 to 5, asking for 5
// and 3 returns it with isSameDir false.
LineProxy* AreaInfo::GetLineByAirports(int startIndex, int finishIndex, bool& isSameDir) const {
    for (const auto& line : lineList) {
        if (line->startIndex == startIndex && line->finishIndex == finishIndex) {
            isSameDir = true;
            return line.get();
        }
        if (line->startIndex == finishIndex && line->finishIndex == startIndex) {
            isSameDir = false;
            return line.get();
        }
    }
    isSameDir = true;
    return nullptr;
}

void AreaInfo::CheckAirportNew() {
    for (const auto& line : lineList) {
        for (AirportInfo* airport : {line->startAirport(), line->finishAirport()}) {
            // Tested first so that an airport with several routes is saved and refreshed once, not
            // again with every added route.
            if (airport && airport->IsNew()) {
                airport->SetIsNew(false);
                airport->Refresh();
            }
        }
    }
}

void AreaInfo::AddLine(std::unique_ptr<LineProxy> line) {
    if (!line) return;
    lineList.push_back(std::move(line));
    // Written at once: a crash or a kill must not lose a route the player drew.
    SaveGame();
    CheckAirportNew();
    refreshWorldUI.Invoke();
    // Read before RefreshIncome goes out, since the question below is whether the world earned
    // anything until now; the buttons are refreshed only when it did not.
    const double incomeBefore = WorldMgr::Instance().SecondIncome();
    Send::SendMsg(SendType::RefreshIncome);
    if (!(incomeBefore > 0.0)) Send::SendMsg(SendType::RefreshButton);
    if (GuideMgr::Instance().GuideIndex() == 2) Send::SendMsg(SendType::NextGuide);
}

void AreaInfo::ClearLine(int airportIndex) {
    for (auto it = lineList.rbegin(); it != lineList.rend(); ++it) (*it)->ClearLine(airportIndex);
    // SaveGame leaves out stopped routes, so writing after the loop is what makes the clearing
    // last beyond this session.
    SaveGame();
}

double AreaInfo::GetIncome() const {
    double sum = 0.0;
    for (const auto& line : lineList) sum += line->GetIncome();
    return sum;
}

AreaInfo::Incomes AreaInfo::GetIncomes() const {
    Incomes sum;
    for (const auto& line : lineList) {
        sum.shown += line->GetIncome();
        sum.unboosted += line->GetUnboostedIncome();
    }
    return sum;
}

double AreaInfo::GetUnlockCost() const {
    const int start = m_refArea ? m_refArea->StartAirport : 0;
    // A row starting at airport 6 costs 10^8 x 2 x 2 = 400M, and each step up in the starting
    // number multiplies the price by ten.
    return std::pow(static_cast<double>(baseCost), start + 2) * baseCostMul * 2;
}

int AreaInfo::GetUnlockCount() const {
    int count = 0;
    for (const auto& airport : airportList) count += airport->State() == UnlockState::Unlock ? 1 : 0;
    return count;
}

int AreaInfo::GetTotalLevel() const {
    int total = 0;
    for (const auto& airport : airportList)
        if (airport->State() == UnlockState::Unlock) total += airport->Level();
    return total;
}

float AreaInfo::GetPercent() const {
    // A row spanning no airport has nothing to complete.
    if (airportList.empty()) return 0.0f;
    // With 5 airports, two of them owned at levels 10 and 1, this is (2 + 11) / (5 x 26) = 0.1.
    // Owning all of them at level 25 gives 1.
    return static_cast<float>(GetUnlockCount() + GetTotalLevel()) /
           static_cast<float>(static_cast<int>(airportList.size()) * AIRPORT_POINTS);
}

// Does not look at the area's own state: the caller makes sure it is for sale, or an owned area
// would be paid for again.
void AreaInfo::Unlock() {
    if (GradeMgr::Instance().CurGrade() < (m_refArea ? m_refArea->UnlockLevel : 0)) {
        MsgTipWindow::Show("Not enough level!");
        return;
    }
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    const double cost = GetUnlockCost();
    if (wallet.Gold() < cost) {
        MsgTipWindow::Show("Not enough money!");
        return;
    }
    wallet.SetGold(wallet.Gold() - cost);
    SetState(UnlockState::Unlock);
    SoundMgr::Play(SoundMgr::SOUND_UNLOCK);
    refreshWorldUI.Invoke();
    // The first airport comes with the area's price, hence the free unlock.
    if (!airportList.empty()) airportList[0]->Unlock(true);
    Send::Post(SendType::AreaUnlock, Index());
    Send::Post(SendType::MissionValueAdd, MissionType::UnlockFactory, 1.0, Index());
    Send::SendMsg(SendType::RefreshButton);
    Send::SendMsg(SendType::RefreshNewButton);
}

void AreaInfo::UnlockAll() {
    SetState(UnlockState::Unlock);
    for (const auto& airport : airportList) airport->UnlockAll();
    refreshWorldUI.Invoke();
}

void AreaInfo::SetToWait() {
    SetState(UnlockState::WaitToUnlock);
    refreshWorldUI.Invoke();
}

// Takes a place in the list, not the world-wide number GetAirportByIndex wants: in an area
// starting at airport 4, index 1 is airport 5.
void AreaInfo::SetAirportToWait(int index) {
    if (index < 0 || index >= static_cast<int>(airportList.size())) return;
    airportList[static_cast<size_t>(index)]->SetState(UnlockState::WaitToUnlock);
    airportList[static_cast<size_t>(index)]->Refresh();
}

void AreaInfo::SaveGame() {
    std::vector<LineRecordRef> records;
    records.reserve(lineList.size());
    // A cleared route stays in the list for the rest of the session (drawing
    // the connection again brings it back), but what the player cleared is
    // not flown again after a restart.
    for (const auto& line : lineList)
        if (!line->stopFly()) records.push_back({line.get()});
    LocalSave::SetList(SaveKey(LINE_LIST), records);
}

void AreaInfo::Update() {
    for (const auto& line : lineList) line->Update();
}
