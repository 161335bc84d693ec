#include "app/BalanceBot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/ScenarioActs.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/physics/SphereCollider.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/services/AdNetwork.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"
#include "platform/ui/Button.h"
#include "progression/BoostMgr.h"
#include "progression/CEOInfo.h"
#include "progression/CEOMgr.h"
#include "progression/GuideMgr.h"
#include "progression/MissionInfo.h"
#include "progression/MissionMgr.h"
#include "progression/ShopActions.h"
#include "refdata/RefArea.h"
#include "refdata/RefCEO.h"
#include "routes/LineProxy.h"
#include "routes/PlaneProxy.h"
#include "routes/PlayerMgr.h"
#include "ui/BattleWindow.h"
#include "ui/FlyRewardProxy.h"
#include "ui/FlyRewardWindow.h"
#include "ui/OfflineWindow.h"
#include "ui/TopDataWindow.h"
#include "ui/UpgradeWindow.h"
#include "ui/WindowMgr.h"
#include "view/AirportView.h"
#include "view/WorldViewMgr.h"
#include "world/AirportInfo.h"
#include "world/AreaInfo.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"
#include "world/WorldActions.h"
#include "world/WorldMgr.h"

using engine::Vector3;

const std::vector<std::string>& BalanceStrategies() {
    static const std::vector<std::string> names{"steady", "active", "idle", "greedy-upgrade"};
    return names;
}

std::optional<double> BalanceResult::AreaTime(int area) const {
    const std::string name = fmt::format("area {}", area);
    for (const auto& m : areas)
        if (m.name == name) return m.at;
    return std::nullopt;
}

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The player looks at the game and acts about once a second.
constexpr double kThinkEvery = 1.0;
constexpr double kSampleEvery = 10.0;
// The idle player's rhythm.
constexpr double kIdlePlay = 5.0 * 60.0;
constexpr double kIdleAway = 60.0 * 60.0;
// The active player turns the wheel (one advert a turn) at most this often:
// the wheel itself has no limit, a player has.
constexpr double kWheelEvery = 5.0 * 60.0;
// A fixed start on the wall clock, so that runs repeat exactly.
constexpr double kClockStart = 1'767'225'600.0;  // 2026-01-01 00:00 UTC
// The bands the steady player's area purchases aim at (minutes from the
// start), shaded on the curve: the second area between 30 and 45 minutes,
// the last between 4 and 6 hours; areas 3 and 4 only have to come in order.
struct TargetBand {
    int area;
    double fromMinutes, toMinutes;
};
constexpr std::array<TargetBand, 2> kTargetBands{{{2, 30.0, 45.0}, {5, 240.0, 360.0}}};
constexpr std::array<int, 6> kLevelMarks{5, 10, 20, 45, 80, 120};

enum class Strategy { Steady, Active, Idle, Greedy };

bool AdvertReady() {
    const VormelGames::AdManager* ads = VormelGames::AdManager::Instance();
    return ads && ads->IsRewardADReady();
}

std::optional<Strategy> ParseStrategy(const std::string& name) {
    if (name == "steady") return Strategy::Steady;
    if (name == "active") return Strategy::Active;
    if (name == "idle") return Strategy::Idle;
    if (name == "greedy-upgrade") return Strategy::Greedy;
    return std::nullopt;
}

std::string Clock(double seconds) {
    const long s = std::lround(seconds);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

struct XZ {
    double x = 0, z = 0;
};
XZ Flat(const Vector3& v) { return {v.x, v.z}; }
double Dist(XZ a, XZ b) { return std::hypot(a.x - b.x, a.z - b.z); }
double DistToSegment(XZ p, XZ a, XZ b) {
    const double dx = b.x - a.x, dz = b.z - a.z;
    const double len2 = dx * dx + dz * dz;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Dist(p, {a.x + t * dx, a.z + t * dz});
}

// Points along a polyline every `step`, each with its distance to the nearer end.
struct PathPoint {
    XZ p;
    double fromEnds = 0;
};
std::vector<PathPoint> Sample(const std::vector<XZ>& poly, double step) {
    std::vector<PathPoint> out;
    double total = 0;
    for (size_t i = 1; i < poly.size(); ++i) total += Dist(poly[i - 1], poly[i]);
    double along = 0;
    for (size_t i = 1; i < poly.size(); ++i) {
        const double len = Dist(poly[i - 1], poly[i]);
        for (double s = 0; s < len; s += step) {
            const double t = len > 0 ? s / len : 0;
            const XZ p{poly[i - 1].x + t * (poly[i].x - poly[i - 1].x), poly[i - 1].z + t * (poly[i].z - poly[i - 1].z)};
            const double at = along + s;
            out.push_back({p, std::min(at, total - at)});
        }
        along += len;
    }
    if (!poly.empty()) out.push_back({poly.back(), 0.0});
    return out;
}

class Bot {
public:
    Bot(GameHost& host, Strategy strategy, BalanceResult& result, std::ostream& log, bool quiet)
        : host_(host), strategy_(strategy), result_(result), log_(log), quiet_(quiet) {}

    bool Run(double seconds, std::ofstream& csv);

private:
    // --- the world as the player sees it
    static std::vector<AreaInfo*> Areas() {
        std::vector<AreaInfo*> out;
        for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList()) out.push_back(area.get());
        return out;
    }
    static int UnlockLevel(const AreaInfo& area) { return area.refArea() ? area.refArea()->UnlockLevel : 0; }
    static double Cash() { return CurrencyMgr::Instance().Gold(); }

    struct Buy {
        enum Kind { Area, Airport, Upgrade, Prestige } kind = Upgrade;
        int index = 0;  // area index or airport number
        double cost = 0;
        double payback = std::numeric_limits<double>::infinity();  // seconds
    };
    // Everything there is to buy at any price right now (areas only once the
    // level allows them, the prestige reset of an airport at the top level
    // while its advert can be watched).
    std::vector<Buy> Offers() const;
    // Seconds of routes' income per second that one level more of this airport adds.
    static double UpgradeGainPerSecond(const AirportInfo& airport);

    // --- the player's acts, each one what a button does
    void Frame();
    void Frames(double seconds);
    void Think();
    void TakeLevelUp();
    void TakeMissions();
    void TakeCEOs();
    bool TakeBuy();
    void DrawRoutes();
    void PlayTutorialSteps();
    void TakeFlyingBonus();
    void TakeWheel();
    void TakeOffline();
    bool TakePrestige(const std::vector<Buy>& offers);
    void CloseStrayWindows();
    bool Spend(const Buy& buy);
    void Bought();

    // --- route geometry: the straight track between two airports' landing points
    std::optional<std::vector<XZ>> StraightPath(const AirportInfo& a, const AirportInfo& b) const;
    bool Clear(const AirportInfo& a, const AirportInfo& b, const std::vector<XZ>& path) const;
    static Vector3 OnMap(XZ p, float fallbackY);

    // --- measuring
    void Watch();
    void Sample(std::ofstream& csv);
    // Cash from one source: counted for the run and, until the second area
    // is bought, for the way to it.
    void Credit(const std::string& source, double amount);
    // Runs an act of the player's and credits the cash it paid at once to `source`.
    template <class Act>
    void Paid(const std::string& source, Act act);
    double Real() const { return engine::Time::time + away_; }

    GameHost& host_;
    Strategy strategy_;
    BalanceResult& result_;
    std::ostream& log_;
    bool quiet_;

    double away_ = 0;              // wall-clock seconds the idle player was away
    double nextThink_ = 0;
    double nextSample_ = 0;
    double lastWheel_ = -kWheelEvery;
    double playedSince_ = 0;       // idle: when the current session began
    double waitStart_ = -1;
    double lastBuy_ = 0;           // when the last purchase was made
    size_t routesDrawnFor_ = 0;    // owned airports when routes were last planned
    double earned_ = 0;            // arrival cash since the last sample
    double arrivedInFrame_ = 0;    // arrival cash of the frame being run
    std::string lastGranted_;      // the last rewarded advert seen to its end
    double grantedAt_ = -1e9;      // and when (game time)
    double adAskedAt_ = -1;        // active: when the level-up window's advert was asked for
    double lastSampleReal_ = 0;
    std::set<AirportInfo*> watched_;
    std::set<const LineProxy*> red_;  // routes whose track shows a crash now
    std::map<int, double> levelAt_;
    std::map<int, double> areaAt_;
};

double Bot::UpgradeGainPerSecond(const AirportInfo& airport) {
    // The gain per arrival grows by 7 base units a level on top of 10 + 7 (L - 1).
    const double now = airport.GetUnboostedGain();
    const double perLevel = now * 7.0 / (10.0 + 7.0 * (airport.Level() - 1));
    double arrivals = 0;
    AreaInfo* area = WorldMgr::Instance().GetArea(airport.areaIndex);
    if (!area) return 0;
    for (const auto& line : area->LineList()) {
        if (line->stopFly() || line->RoundTripTime() <= 0) continue;
        if (line->startAirport() == &airport || line->finishAirport() == &airport) arrivals += 1.0 / line->RoundTripTime();
    }
    return perLevel * arrivals;
}

std::vector<Bot::Buy> Bot::Offers() const {
    std::vector<Buy> out;
    const int level = GradeMgr::Instance().CurGrade();
    for (AreaInfo* area : Areas()) {
        if (area->State() == UnlockState::WaitToUnlock && level >= UnlockLevel(*area))
            out.push_back({Buy::Area, area->Index(), area->GetUnlockCost(), 0});
        if (area->State() != UnlockState::Unlock) continue;
        for (const auto& a : area->AirportList()) {
            if (a->State() == UnlockState::WaitToUnlock) out.push_back({Buy::Airport, a->airportIndex, a->GetUnlockCost(), 0});
            // During the tutorial's first step the upgrade button does nothing.
            if (a->State() == UnlockState::Unlock && !a->IsMax() && GuideMgr::Instance().GuideIndex() != 0) {
                Buy b{Buy::Upgrade, a->airportIndex, a->GetUpgradeCost()};
                const double gain = UpgradeGainPerSecond(*a);
                if (gain > 0) b.payback = b.cost / gain;
                out.push_back(b);
            }
            if (a->State() == UnlockState::Unlock && a->IsMax() && !a->IsPrestigeMax() && AdvertReady())
                out.push_back({Buy::Prestige, a->airportIndex, 0});
        }
    }
    return out;
}

bool Bot::Spend(const Buy& buy) {
    if (Cash() < buy.cost) return false;
    switch (buy.kind) {
        case Buy::Area: ActUnlockArea(buy.index); break;
        case Buy::Airport: ActUnlockAirport(buy.index); break;
        case Buy::Upgrade: ActUpgradeAirport(buy.index); break;
        case Buy::Prestige:
            if (!ActPrestigeAirport(buy.index)) return false;
            break;
    }
    Bought();
    return true;
}

void Bot::Bought() {
    const double now = Real();
    if (now - lastBuy_ > 0) result_.buyGaps.push_back({lastBuy_, now - lastBuy_});
    lastBuy_ = now;
}

bool Bot::TakeBuy() {
    const std::vector<Buy> offers = Offers();
    // Nothing at all to buy, at any price: the wait the pacing is judged by.
    if (offers.empty()) {
        if (waitStart_ < 0) waitStart_ = Real();
        return false;
    }
    if (waitStart_ >= 0) {
        result_.waits.push_back({waitStart_, Real() - waitStart_});
        waitStart_ = -1;
    }
    if (strategy_ == Strategy::Greedy) {
        const Buy* cheapest = nullptr;
        for (const Buy& b : offers)
            if (b.kind != Buy::Prestige && (!cheapest || b.cost < cheapest->cost)) cheapest = &b;
        if (cheapest && Spend(*cheapest)) return true;
        return TakePrestige(offers);
    }
    // The next area, then the next airport, whenever affordable.
    for (Buy::Kind kind : {Buy::Area, Buy::Airport})
        for (const Buy& b : offers)
            if (b.kind == kind && Cash() >= b.cost) return Spend(b);
    // Otherwise the upgrade that pays itself back soonest, saved up for.
    const Buy* best = nullptr;
    for (const Buy& b : offers)
        if (b.kind == Buy::Upgrade && std::isfinite(b.payback) && (!best || b.payback < best->payback)) best = &b;
    if (best && Spend(*best)) return true;
    return TakePrestige(offers);
}

bool Bot::TakePrestige(const std::vector<Buy>& offers) {
    // Nothing else affordable and an airport at the top level: its reset
    // (behind an advert) starts it again at level 1 with doubled gains. The
    // airport that earns least is reset, so the least income is lost.
    const Buy* pick = nullptr;
    double pickGain = 0;
    for (const Buy& b : offers) {
        if (b.kind != Buy::Prestige) continue;
        const AirportInfo* a = WorldMgr::Instance().GetAirportByIndex(b.index);
        const double gain = a ? a->GetUnboostedGain() : 0;
        if (!pick || gain < pickGain) {
            pick = &b;
            pickGain = gain;
        }
    }
    return pick && Spend(*pick);
}

Vector3 Bot::OnMap(XZ p, float fallbackY) {
    // Where the pointer would meet the map there, as the drawing records it.
    engine::Ray ray{Vector3{static_cast<float>(p.x), 1000.0f, static_cast<float>(p.z)}, Vector3{0, -1, 0}};
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ray, engine::Layers::GetMask({"Map"}), 5000.0f, &hit)) return hit.point;
    return {static_cast<float>(p.x), fallbackY, static_cast<float>(p.z)};
}

std::optional<std::vector<XZ>> Bot::StraightPath(const AirportInfo& a, const AirportInfo& b) const {
    const auto& views = WorldViewMgr::Instance();
    const engine::Transform* pa = views.GetAirportPointByIndex(a.areaIndex, a.airportIndex);
    const engine::Transform* pb = views.GetAirportPointByIndex(b.areaIndex, b.airportIndex);
    if (!pa || !pb) return std::nullopt;
    return std::vector<XZ>{Flat(pa->position()), Flat(pb->position())};
}

bool Bot::Clear(const AirportInfo& a, const AirportInfo& b, const std::vector<XZ>& path) const {
    // Over another airport: the track comes within that airport's collider.
    for (AreaInfo* area : Areas())
        for (const auto& other : area->AirportList()) {
            if (other.get() == &a || other.get() == &b) continue;
            const AirportView* view = WorldViewMgr::Instance().GetAirportView(other->airportIndex);
            if (!view || !view->itemGO || !view->itemGO->activeInHierarchy()) continue;
            const auto* col = view->itemGO->GetComponent<engine::SphereCollider>();
            const engine::WorldShape shape = col ? col->ComputeWorldShape()
                                                 : engine::WorldShape::Sphere(view->itemGO->transform().position(), 3.4f);
            if (DistToSegment(Flat(shape.center), path.front(), path.back()) < shape.radius) return false;
        }
    // Across another route: two planes come closer than their colliders
    // reach, where both colliders are on (beyond the take-off distance from
    // either end of their paths).
    static const float planeRadius = [] {
        const engine::GameObject* tmpl = engine::Resources::LoadPrefab("Prefab/Plane");
        const auto* col = tmpl ? tmpl->GetComponent<engine::SphereCollider>() : nullptr;
        return col ? col->radius() : 0.8f;
    }();
    const double touch = 2.0 * planeRadius + 0.5;  // a little room for the paths' turns
    const double safe = PlaneProxy::START_DISTANCE;
    const auto mine = ::Sample(path, 0.25);
    for (AreaInfo* area : Areas())
        for (const auto& line : area->LineList()) {
            if (line->stopFly()) continue;
            std::vector<XZ> poly;
            for (const Vector3& p : line->points) poly.push_back(Flat(p));
            const auto theirs = ::Sample(poly, 0.25);
            for (const PathPoint& p : mine) {
                if (p.fromEnds < safe) continue;
                for (const PathPoint& q : theirs)
                    if (q.fromEnds >= safe && Dist(p.p, q.p) < touch) return false;
            }
        }
    return true;
}

void Bot::DrawRoutes() {
    size_t owned = 0;
    for (AreaInfo* area : Areas())
        for (const auto& a : area->AirportList()) owned += a->State() == UnlockState::Unlock;
    if (owned == routesDrawnFor_) return;
    if (GuideMgr::Instance().GuideIndex() < 2) return;  // the tutorial holds the drawing back
    routesDrawnFor_ = owned;
    // Every pair of owned airports of an area not yet joined, best earning first.
    struct Candidate {
        AirportInfo* a;
        AirportInfo* b;
        std::vector<XZ> path;
        double income;
    };
    std::vector<Candidate> candidates;
    for (AreaInfo* area : Areas()) {
        const auto& list = area->AirportList();
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                AirportInfo* a = list[i].get();
                AirportInfo* b = list[j].get();
                if (a->State() != UnlockState::Unlock || b->State() != UnlockState::Unlock) continue;
                bool same = true;
                if (area->GetLineByAirports(a->airportIndex, b->airportIndex, same)) continue;
                auto path = StraightPath(*a, *b);
                if (!path) continue;
                const double legs = 2.0 * (std::max(0.0, Dist(path->front(), path->back()) - PlaneProxy::LAND_DISTANCE) /
                                               PlaneProxy::moveSpeed +
                                           PlaneProxy::LANDING_TIME);
                candidates.push_back({a, b, *path, (a->GetUnboostedGain() + b->GetUnboostedGain()) / legs});
            }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) { return x.income > y.income; });
    for (const Candidate& c : candidates) {
        if (!Clear(*c.a, *c.b, c.path)) continue;
        // The drag from one airport to the other, a point every half unit.
        const double len = Dist(c.path.front(), c.path.back());
        const int steps = std::max(2, static_cast<int>(len / 0.5));
        std::vector<Vector3> points;
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            points.push_back(OnMap({c.path.front().x + t * (c.path.back().x - c.path.front().x),
                                    c.path.front().z + t * (c.path.back().z - c.path.front().z)},
                                   0.0f));
        }
        if (PlayerMgr::Instance().DrawRoute(c.a, c.b, points)) ++result_.routes;
        Frame();  // the route is handed to its area by the message of the release
    }
}

void Bot::PlayTutorialSteps() {
    GuideMgr& guide = GuideMgr::Instance();
    BattleWindow* battle = BattleWindow::Instance();
    if (guide.GuideIndex() == 1 && battle && battle->btnChangeView) battle->btnChangeView->Click();
    if (guide.GuideIndex() == 3) {
        // The pinch the last step asks for: two fingers moving apart.
        const engine::Vector2 c{360.0f, 640.0f};
        for (int i = 0; i <= 6; ++i) {
            const float h = 100.0f + 20.0f * static_cast<float>(i);
            const auto phase = i == 0 ? engine::TouchPhase::Began : i == 6 ? engine::TouchPhase::Ended : engine::TouchPhase::Moved;
            engine::Input::TouchEvent(0, phase, {c.x - h, c.y});
            engine::Input::TouchEvent(1, phase, {c.x + h, c.y});
            Frame();
        }
    }
}

void Bot::TakeLevelUp() {
    std::string why;
    if (!GradeMgr::Instance().CheckExpMax()) return;
    if (strategy_ != Strategy::Active) {
        RunAct({"level-up"}, why, nullptr);
        return;
    }
    // The level-up window's advert pays the reward five times. The active
    // player opens the window, watches the advert once one is ready and
    // then waits for the reward, which closes the window (collecting the
    // single reward meanwhile would forfeit the advert's).
    UpgradeWindow* window = UpgradeWindow::Instance();
    if (!window || !window->hasOpen) {
        adAskedAt_ = -1;
        TopDataWindow* top = TopDataWindow::Instance();
        if (!top || !top->btnUpgrade) return;
        top->btnUpgrade->Click();
        window = UpgradeWindow::Instance();
    }
    // Asked again only if the reward has not come long after an advert's length.
    const bool asked = adAskedAt_ >= 0 && engine::Time::time - adAskedAt_ < 15.0;
    // An advert that pays no more than collecting is not offered.
    if (window && window->hasOpen && window->btnAD && !window->btnAD->gameObject()->activeSelf()) {
        RunAct({"level-up"}, why, nullptr);
        return;
    }
    if (window && window->hasOpen && window->btnAD && AdvertReady() && !asked) {
        window->btnAD->Click();
        adAskedAt_ = engine::Time::time;
    }
}

void Bot::TakeMissions() {
    for (int slot = 0; slot < 3; ++slot) {
        MissionInfo* info = MissionMgr::Instance().GetMissionInfo(slot);
        std::string why;
        if (info && info->CanComplete()) RunAct({"collect", std::to_string(slot)}, why, nullptr);
    }
}

void Bot::TakeCEOs() {
    CEOMgr& ceos = CEOMgr::Instance();
    std::string why;
    if (ceos.HasCEOLock() && ceos.CanHire()) {
        RunAct({"hire"}, why, nullptr);
        return;
    }
    const CEOInfo* cheapest = nullptr;
    for (const auto& info : ceos.infoList)
        if (info->Lv() > 0 && !info->IsMax() && (!cheapest || info->GetCost() < cheapest->GetCost())) cheapest = info.get();
    if (cheapest && cheapest->CanUpgrade()) RunAct({"upgrade-ceo", std::to_string(cheapest->refCEO->Index)}, why, nullptr);
}

void Bot::TakeFlyingBonus() {
    BattleWindow* battle = BattleWindow::Instance();
    if (!battle || !battle->flyRewardProxy) return;
    FlyRewardWindow* window = FlyRewardWindow::Instance();
    if (window && window->hasOpen) {
        // Whichever of its buttons fits the offer: each asks for the advert.
        for (engine::Button* b : {window->btnCollect, window->btnBoost, window->btnAutoCollect})
            if (b && b->gameObject()->activeInHierarchy()) {
                b->Click();
                return;
            }
        return;
    }
    FlyRewardProxy& pickup = *battle->flyRewardProxy;
    if (pickup.btnReward && pickup.ItemGO() && pickup.ItemGO()->activeInHierarchy() &&
        AdvertReady())
        pickup.btnReward->Click();
}

void Bot::TakeWheel() {
    if (Real() - lastWheel_ < kWheelEvery || WorldMgr::Instance().SecondIncome() <= 0) return;
    if (!AdvertReady()) return;
    if (ActSpin()) lastWheel_ = Real();
}

void Bot::TakeOffline() {
    OfflineWindow* window = OfflineWindow::Instance();
    if (!window || !window->hasOpen) return;
    // Closing forfeits the offer: the advert doubles it, so it is watched.
    if (window->btnAD && AdvertReady())
        window->btnAD->Click();
}

void Bot::CloseStrayWindows() {
    // The rating prompt and the like: the player closes them.
    for (const char* name : {"RateWindow", "SignWindow", "ShopWindow", "SpinWindow", "CEOUpgradeWindow", "MissionWindow",
                             "CEOWindow", "UpgradeAirportWindow", "ResetFloorWindow"}) {
        const auto& open = WindowMgr::Instance().openList;
        if (std::find(open.begin(), open.end(), name) != open.end()) {
            if (std::string(name) == "SpinWindow" && SpinTurning()) continue;
            WindowMgr::Instance().CloseWindow(name);
        }
    }
    if (strategy_ != Strategy::Active) {
        const auto& open = WindowMgr::Instance().openList;
        if (std::find(open.begin(), open.end(), "FlyRewardWindow") != open.end())
            WindowMgr::Instance().CloseWindow("FlyRewardWindow");
    }
}

void Bot::Think() {
    // An advert on screen: the player watches it.
    if (engine::AdNetwork::Get().IsShowing()) return;
    PlayTutorialSteps();
    TakeOffline();
    Paid("level-up", [this] { TakeLevelUp(); });
    Paid("missions", [this] { TakeMissions(); });
    TakeCEOs();
    if (strategy_ == Strategy::Active) {
        TakeFlyingBonus();
        TakeWheel();
    }
    CloseStrayWindows();
    // A few buys a look, as fast as a player taps.
    for (int i = 0; i < 5 && TakeBuy(); ++i) {
    }
    DrawRoutes();
}

void Bot::Watch() {
    // Arrivals' cash, airport by airport, as the airports pay it.
    for (AreaInfo* area : Areas())
        for (const auto& a : area->AirportList())
            if (watched_.insert(a.get()).second) {
                const AirportInfo* airport = a.get();
                a->showGainAction.Add([this, airport](double gain) {
                    earned_ += gain;
                    arrivedInFrame_ += gain;
                    const double base = std::min(gain, airport->GetUnboostedGain());
                    Credit("arrivals", base);
                    Credit("boosts", gain - base);
                });
            }
    const double now = Real();
    const int level = GradeMgr::Instance().CurGrade();
    for (int mark : kLevelMarks)
        if (level >= mark && !levelAt_.count(mark)) levelAt_[mark] = now;
    // A crash turns both routes' tracks red for a few seconds.
    for (AreaInfo* area : Areas())
        for (const auto& line : area->LineList()) {
            const engine::Transform* track = line->line();
            const auto* r = track && track->childCount() > 0
                                ? track->GetChild(0)->gameObject()->GetComponent<engine::Renderer>()
                                : nullptr;
            const bool red = r && r->material() && r->material()->name == LineProxy::TRACK_RED;
            if (red && red_.insert(line.get()).second) ++result_.redTracks;
            if (!red) red_.erase(line.get());
        }
    bool allTop = true;
    for (AreaInfo* area : Areas()) {
        if (area->State() == UnlockState::Unlock && !areaAt_.count(area->Index())) areaAt_[area->Index()] = now;
        for (const auto& a : area->AirportList()) allTop = allTop && a->State() == UnlockState::Unlock && a->IsMax();
    }
    if (allTop && !result_.allAirportsTop) result_.allAirportsTop = now;
    int stages = 0;
    for (AreaInfo* area : Areas())
        for (const auto& a : area->AirportList()) stages += a->PrestigeLv();
    result_.prestiges = stages;
}

void Bot::Sample(std::ofstream& csv) {
    const double now = Real();
    const double span = now - lastSampleReal_;
    int owned = 0, areas = 0;
    for (AreaInfo* area : Areas()) {
        areas += area->State() == UnlockState::Unlock;
        for (const auto& a : area->AirportList()) owned += a->State() == UnlockState::Unlock;
    }
    const double boosts = BoostMgr::Instance().GetTotalMul() * (WorldMgr::Instance().BoostCoin() ? 2.0 : 1.0);
    csv << fmt::format("{:.1f},{:.6g},{:.6g},{:.6g},{},{},{},{:g},{:g},{:.1f}\n", engine::Time::time, Cash(),
                       WorldMgr::Instance().SecondIncome(), span > 0 ? earned_ / span : 0.0,
                       GradeMgr::Instance().CurGrade(), owned, areas, boosts, CurrencyMgr::Instance().Diamond(), now);
    earned_ = 0;
    lastSampleReal_ = now;
}

void Bot::Credit(const std::string& source, double amount) {
    if (!(amount > 0)) return;
    result_.cashInAll[source] += amount;
    if (!areaAt_.count(2)) result_.cashBeforeArea2[source] += amount;
}

template <class Act>
void Bot::Paid(const std::string& source, Act act) {
    const double before = Cash();
    act();
    Credit(source, Cash() - before);
}

void Bot::Frame() {
    // Cash that a frame brings beyond its arrivals is a reward paid in it:
    // the wheel's as it stops, or that of the advert that ended just before
    // (named after its placement; the reward follows its advert by a moment).
    const double before = Cash();
    const bool turning = SpinTurning();
    arrivedInFrame_ = 0;
    host_.Frame(static_cast<float>(kFrame));
    engine::WallClock::Advance(kFrame);
    engine::Input::BeginFrame();
    const double extra = Cash() - before - arrivedInFrame_;
    if (extra > 1e-9 * std::max(1.0, before))
        Credit(turning && !SpinTurning()                                   ? "wheel"
               : !lastGranted_.empty() && engine::Time::time - grantedAt_ < 3.0 ? lastGranted_
                                                                              : "other",
               extra);
}

bool Bot::Run(double seconds, std::ofstream& csv) {
    csv << "game_time_s,cash,income_shown,earned_per_s,level,airports_owned,areas,boosts,diamonds,real_time_s\n";
    engine::AdNetwork& ads = engine::AdNetwork::Get();
    ads.SetAutoClose(true);  // an advert is watched to its end
    const auto listener = ads.OnEvent([this](engine::AdEventKind kind, const std::string& placement) {
        if (kind == engine::AdEventKind::RewardedGranted) {
            ++result_.advertsWatched;
            lastGranted_ = placement;
            grantedAt_ = engine::Time::time;
        }
        if (kind == engine::AdEventKind::InterstitialShown) ++result_.interstitials;
    });
    int nextReport = 1;
    while (Real() < seconds && !host_.HasQuit()) {
        Frame();
        if (engine::Time::time >= nextThink_) {
            nextThink_ = engine::Time::time + kThinkEvery;
            Watch();
            Think();
        }
        if (Real() >= nextSample_) {
            nextSample_ = Real() + kSampleEvery;
            Sample(csv);
        }
        if (strategy_ == Strategy::Idle && engine::Time::time - playedSince_ >= kIdlePlay &&
            !engine::AdNetwork::Get().IsShowing()) {
            // Closed for an hour: the world stands still, the time away is
            // offered on return.
            // Time away is not time spent waiting in the game.
            if (waitStart_ >= 0) {
                result_.waits.push_back({waitStart_, Real() - waitStart_});
                waitStart_ = -1;
            }
            // The last time away ends with the run. A row as the game is
            // left and one on return: the time away earned nothing live.
            const double away = std::min(kIdleAway, seconds - Real());
            if (Real() > lastBuy_) result_.buyGaps.push_back({lastBuy_, Real() - lastBuy_});
            Sample(csv);
            host_.FocusChanged(false);
            engine::WallClock::Simulate(engine::WallClock::NowSeconds() + away);
            away_ += away;
            host_.FocusChanged(true);
            playedSince_ = engine::Time::time;
            lastBuy_ = Real();
            Sample(csv);
            nextSample_ = Real() + kSampleEvery;
        }
        if (!quiet_ && Real() >= nextReport * 3600.0) {
            log_ << fmt::format("  {} played, level {}, cash {:.3g}\n", Clock(Real()), GradeMgr::Instance().CurGrade(), Cash());
            ++nextReport;
        }
    }
    Watch();
    if (waitStart_ >= 0) result_.waits.push_back({waitStart_, Real() - waitStart_});
    result_.buyGaps.push_back({lastBuy_, Real() - lastBuy_});
    ads.RemoveListener(listener);
    result_.playedSeconds = Real();
    result_.gameSeconds = engine::Time::time;
    for (int mark : kLevelMarks) {
        auto it = levelAt_.find(mark);
        result_.levels.push_back({fmt::format("level {}", mark), it == levelAt_.end() ? std::nullopt : std::optional(it->second)});
    }
    for (AreaInfo* area : Areas()) {
        if (area->Index() == 1) continue;
        auto it = areaAt_.find(area->Index());
        result_.areas.push_back({fmt::format("area {}", area->Index()), it == areaAt_.end() ? std::nullopt : std::optional(it->second)});
    }
    for (const auto& w : result_.waits) result_.waitTotal += w.length;
    const auto longestFirst = [](const auto& a, const auto& b) { return a.length > b.length; };
    std::sort(result_.waits.begin(), result_.waits.end(), longestFirst);
    std::sort(result_.buyGaps.begin(), result_.buyGaps.end(), longestFirst);
    return true;
}

std::string Shown(const std::optional<double>& t) { return t ? Clock(*t) : std::string("not reached"); }

bool WriteMilestones(const std::string& path, const BalanceOptions& o, const BalanceResult& r) {
    std::ofstream md(path);
    md << fmt::format("# Balance run: {}, seed {}, {} h\n\n", o.strategy, o.seed, o.hours);
    md << fmt::format("Played {} on the wall clock, {} of it with the game running. Times are h:mm:ss from the start.\n\n",
                      Clock(r.playedSeconds), Clock(r.gameSeconds));
    md << "| Milestone | Time | Target (steady) |\n|---|---|---|\n";
    for (const auto& m : r.levels) md << fmt::format("| {} | {} | |\n", m.name, Shown(m.at));
    for (size_t i = 0; i < r.areas.size(); ++i) {
        const auto& m = r.areas[i];
        std::string target = i > 0 ? fmt::format("after {}", r.areas[i - 1].name) : std::string();
        for (const TargetBand& band : kTargetBands)
            if (m.name == fmt::format("area {}", band.area))
                target = fmt::format("{} to {}", Clock(band.fromMinutes * 60), Clock(band.toMinutes * 60));
        md << fmt::format("| {} bought | {} | {} |\n", m.name, Shown(m.at), target);
    }
    md << fmt::format("| every airport at the top level | {} | |\n\n", Shown(r.allAirportsTop));
    md << fmt::format("Waits with nothing at all to buy: {} in all ({:.1f} % of the time), {} stretches.\n\n",
                      Clock(r.waitTotal), r.playedSeconds > 0 ? 100.0 * r.waitTotal / r.playedSeconds : 0.0, r.waits.size());
    if (!r.waits.empty()) {
        md << "| Longest waits | from | length |\n|---|---|---|\n";
        for (size_t i = 0; i < r.waits.size() && i < 5; ++i)
            md << fmt::format("| {} | {} | {} |\n", i + 1, Clock(r.waits[i].start), Clock(r.waits[i].length));
        md << "\n";
    }
    if (!r.buyGaps.empty()) {
        md << "| Longest stretches without a purchase | from | length |\n|---|---|---|\n";
        for (size_t i = 0; i < r.buyGaps.size() && i < 5; ++i)
            md << fmt::format("| {} | {} | {} |\n", i + 1, Clock(r.buyGaps[i].start), Clock(r.buyGaps[i].length));
        md << "\n";
    }
    md << "| Cash by source | until area 2 was bought | share | in the whole run | share |\n|---|---|---|---|---|\n";
    double before = 0, all = 0;
    for (const auto& [source, amount] : r.cashBeforeArea2) before += amount;
    for (const auto& [source, amount] : r.cashInAll) all += amount;
    for (const auto& [source, amount] : r.cashInAll) {
        const auto it = r.cashBeforeArea2.find(source);
        const double early = it == r.cashBeforeArea2.end() ? 0.0 : it->second;
        md << fmt::format("| {} | {:.3g} | {:.1f} % | {:.3g} | {:.1f} % |\n", source, early, before > 0 ? 100.0 * early / before : 0.0,
                          amount, all > 0 ? 100.0 * amount / all : 0.0);
    }
    md << "\n";
    md << fmt::format("Adverts watched: {} rewarded, {} interstitial.\n\n", r.advertsWatched, r.interstitials);
    md << fmt::format("Routes drawn: {}; tracks turned red by a crash: {}; prestige resets taken: {}.\n\n", r.routes,
                      r.redTracks, r.prestiges);
    md << "Curve: " << r.curveNote << "\n";
    return static_cast<bool>(md);
}

// The same figures for programs (and the pacing test): seconds, null when not reached.
bool WriteMilestonesJson(const std::string& path, const BalanceOptions& o, const BalanceResult& r) {
    auto time = [](const std::optional<double>& t) { return t ? nlohmann::json(*t) : nlohmann::json(nullptr); };
    nlohmann::json j;
    j["strategy"] = o.strategy;
    j["seed"] = o.seed;
    j["hours"] = o.hours;
    for (const auto& m : r.levels) j["levels"][m.name.substr(m.name.find(' ') + 1)] = time(m.at);
    for (const auto& m : r.areas) j["areas"][m.name.substr(m.name.find(' ') + 1)] = time(m.at);
    j["allAirportsTop"] = time(r.allAirportsTop);
    j["waitTotal"] = r.waitTotal;
    j["longestWait"] = r.waits.empty() ? 0.0 : r.waits.front().length;
    j["advertsWatched"] = r.advertsWatched;
    j["cashBeforeArea2"] = r.cashBeforeArea2;
    j["cashInAll"] = r.cashInAll;
    j["routes"] = r.routes;
    j["redTracks"] = r.redTracks;
    j["prestiges"] = r.prestiges;
    j["waits"] = nlohmann::json::array();
    for (const auto& w : r.waits) j["waits"].push_back({w.start, w.length});
    j["buyGaps"] = nlohmann::json::array();
    for (const auto& w : r.buyGaps) j["buyGaps"].push_back({w.start, w.length});
    j["playedSeconds"] = r.playedSeconds;
    std::ofstream out(path);
    out << j.dump(2) << "\n";
    return static_cast<bool>(out);
}

// The small gnuplot script that draws curve.png from timeline.csv.
std::string CurveScript(const std::string& strategy, const BalanceResult& r) {
    // The target bands shaded, named at the foot just left of the band; the
    // purchases as red lines named at the top, so that a purchase inside its
    // band never covers the band's name.
    std::string marks;
    int object = 1;
    for (const TargetBand& band : kTargetBands)
        marks += fmt::format("set object {0} rect from {1},graph 0 to {2},graph 1 behind fc rgb '#DDEEDD' fs solid 1.0 noborder\n"
                             "set label 'steady target: area {3}' at {1},graph 0.03 rotate by 90 left font ',9' tc rgb '#407040' offset -0.6,0\n",
                             object++, band.fromMinutes / 60.0, band.toMinutes / 60.0, band.area);
    for (const auto& m : r.areas)
        if (m.at)
            marks += fmt::format("set arrow from {0},graph 0 to {0},graph 1 nohead lw 1 lc rgb '#D04040'\n"
                                 "set label '{1} bought' at {0},graph 0.97 rotate by 90 right font ',9' tc rgb '#D04040' offset -0.6,0\n",
                                 *m.at / 3600.0, m.name);
    return fmt::format(
        "# Cash, income and player level over time (log scales), the target bands shaded.\n"
        "set terminal pngcairo size 1200,800 font 'DejaVu Sans,10'\n"
        "set output 'curve.png'\n"
        "set datafile separator ','\n"
        "set key bottom right opaque box\n"
        "set title 'Air Routes balance: {0}'\n"
        "set xlabel 'hours (wall clock)'\n"
        "set logscale y\n"
        "set ylabel 'cash, income per second'\n"
        "set y2label 'player level'\n"
        "set logscale y2\n"
        "set y2tics\n"
        "set grid\n"
        "{1}"
        "plot 'timeline.csv' every ::1 using ($10/3600):($2>0?$2:1/0) with lines lw 2 title 'cash', \\\n"
        "     '' every ::1 using ($10/3600):($3>0?$3:1/0) with lines lw 2 title 'income shown', \\\n"
        "     '' every ::1 using ($10/3600):($4>0?$4:1/0) with lines lw 1 title 'earned per second', \\\n"
        "     '' every ::1 using ($10/3600):5 axes x1y2 with steps lw 2 title 'level'\n",
        strategy, marks);
}

std::string DrawCurve(const std::filesystem::path& dir, const std::string& strategy, const BalanceResult& r) {
    std::ofstream(dir / "curve.gp") << CurveScript(strategy, r);
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        return "not drawn: gnuplot is not installed (scripts/deps installs gnuplot-nox); curve.gp is the script";
    const std::string cmd = fmt::format("cd '{}' && gnuplot curve.gp 2>gnuplot.log", dir.string());
    if (std::system(cmd.c_str()) != 0) return "not drawn: gnuplot failed (see gnuplot.log)";
    std::filesystem::remove(dir / "gnuplot.log");
    return "curve.png (drawn by gnuplot from curve.gp)";
}

}  // namespace

bool RunBalance(const BalanceOptions& o, BalanceResult& result, std::string& error, std::ostream& log) {
    const auto strategy = ParseStrategy(o.strategy);
    if (!strategy) {
        error = "unknown strategy '" + o.strategy + "'";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(o.outDir, ec);
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = fmt::format("cannot create {}: {}", o.outDir, ec ? ec.message() : "not a folder");
        return false;
    }
    // Every run starts from a new game.
    std::filesystem::remove_all(dir / "save", ec);
    std::ofstream csv(dir / "timeline.csv");
    if (!csv) {
        error = fmt::format("cannot write {}", (dir / "timeline.csv").string());
        return false;
    }

    Options game;
    game.headless = true;
    game.seed = o.seed;
    game.dataDir = (dir / "save").string();
    game.resourcesDir = o.resourcesDir;
    game.ads = "sim";
    game.dt = static_cast<float>(kFrame);
    engine::WallClock::Simulate(kClockStart);
    {
        GameHost host(game);
        if (!host.Boot(error)) return false;
        if (!o.quiet) log << fmt::format("balance: {} for {} h, seed {}\n", o.strategy, o.hours, o.seed);
        Bot bot(host, *strategy, result, log, o.quiet);
        bot.Run(o.hours * 3600.0, csv);
        host.Quit();
    }
    csv.close();
    result.curveNote = o.writeCurve ? DrawCurve(dir, o.strategy, result) : "not drawn (not asked for)";
    if (!WriteMilestones((dir / "milestones.md").string(), o, result)) {
        error = fmt::format("cannot write {}", (dir / "milestones.md").string());
        return false;
    }
    if (!WriteMilestonesJson((dir / "milestones.json").string(), o, result)) {
        error = fmt::format("cannot write {}", (dir / "milestones.json").string());
        return false;
    }
    if (!o.quiet) {
        std::ifstream md(dir / "milestones.md");
        log << md.rdbuf();
    }
    return true;
}
