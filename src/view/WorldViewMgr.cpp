/*
 * Init builds the area views from the level object, gives position lookups to the routes, camera
 * and scenario hooks, and subscribes to the game's messages. Grade, unlock and upgrade messages
 * redraw the panels immediately, while a cash change inside an engine step just sets m_refreshDue
 * for the frame-end system. Guide messages drive the hand, which glides from one airport to
 * another until a later step stops it. The lookup lambdas go through Instance(), so the destructor
 * empties them as well as dropping the subscriptions.
 */
#include "view/WorldViewMgr.h"

#include <fmt/format.h>

#include "core/GameEnums.h"
#include "core/ObjectPool.h"
#include "core/ScenarioHooks.h"
#include "core/Send.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Animator.h"
#include "platform/tween/Tween.h"
#include "progression/GuideMgr.h"
#include "view/AreaUI.h"
#include "routes/LineProxy.h"
#include "view/CameraMgr.h"
#include "world/AirportInfo.h"
#include "world/WorldMgr.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {
// Where the hand hangs relative to the airport it points at.
constexpr Vector3 kGuideOffset{-2.0f, 3.0f, -4.0f};
// An absolute world position for guide step 0, whereas the offset above is added to an airport's
// point.
constexpr Vector3 kGuideStartPoint{-50.6f, 2.08f, -29.06f};

struct Handler {
    SendType type;
    void (WorldViewMgr::*method)(MsgArgs);
};
}  // namespace

WorldViewMgr::~WorldViewMgr() {
    Clear();
    // The routes must not ask views that are gone.
    LineProxy::SetAirportPointSource(nullptr);
    ScenarioHooks::airportScreenPoint = nullptr;
    ScenarioHooks::airportPanel = nullptr;
    ScenarioHooks::worldPanels = nullptr;
    CameraMgr::newLinePoint = nullptr;
    CameraMgr::nextAreaPoint = nullptr;
}

// One list serves both registering and unregistering. The slot counts up along it, from 1 for
// GoldChange to 6 for EnableAirportUI, so an entry has the same slot in Init and in Clear. Three
// entries share OnRefresh and differ by message and slot.
#define WVM_HANDLERS(X)                                   \
    X(SendType::GoldChange, &WorldViewMgr::OnGoldChange)  \
    X(SendType::GradeChange, &WorldViewMgr::OnRefresh)    \
    X(SendType::AirportUnlock, &WorldViewMgr::OnRefresh)  \
    X(SendType::AirportUpgrade, &WorldViewMgr::OnRefresh) \
    X(SendType::SetGuide, &WorldViewMgr::OnSetGuide)      \
    X(SendType::EnableAirportUI, &WorldViewMgr::OnEnableAirportUI)

void WorldViewMgr::Init() {
    // Drops the subscriptions of an earlier Init, so that a message is not handled twice.
    Clear();
    m_areas.clear();
    levelGO = ObjectPool::Instance().Get("Level");
    GameObject* root = levelGO ? levelGO->Find("AreaRoot") : nullptr;
    GameObject* hand = levelGO ? levelGO->Find("GuideHand") : nullptr;
    areaRoot = root ? &root->transform() : nullptr;
    guide = hand ? &hand->transform() : nullptr;
    // A level without the hand leaves `guide` null, and OnSetGuide then does nothing.
    if (hand) hand->SetActive(GuideMgr::Instance().canGuide);

    for (const auto& [index, info] : WorldMgr::Instance().AreaInfoList()) {
        // Area numbers start at 1 and children at 0, so area 3 takes child 2. An area with no
        // matching child gets no view, and GetAirportPointByIndex returns null for it. The view
        // receives a plain pointer to info that WorldMgr's list still owns.
        if (!areaRoot || index - 1 < 0 || index - 1 >= areaRoot->childCount()) continue;
        m_areas[index] = std::make_unique<AreaView>(areaRoot->GetChild(index - 1)->gameObject(), info.get());
    }
    LineProxy::SetAirportPointSource(
        [](int area, int airport) { return WorldViewMgr::Instance().GetAirportPointByIndex(area, airport); });
    // The routes time their flights between these airports now: the income follows.
    Send::SendMsg(SendType::RefreshIncome);

    // The camera's "look at the next thing to buy" now reads the views.
    CameraMgr::newLinePoint = []() -> std::optional<Vector3> {
        // Looked up anew on each call, so the camera gets the answer for the current unlock state;
        // nullopt means there is nothing to look at.
        AirportView* v = WorldViewMgr::Instance().GetNewLinePoint();
        if (!v || !v->GetPoint()) return std::nullopt;
        return v->GetPoint()->position();
    };
    CameraMgr::nextAreaPoint = []() -> std::optional<Vector3> {
        const AreaUI* ui = WorldViewMgr::Instance().GetNextAreaUI();
        const engine::Transform* point = ui ? ui->GetPoint() : nullptr;
        if (!point) return std::nullopt;
        return point->position();
    };

    // What a scripted run taps and drags between.
    ScenarioHooks::airportScreenPoint = [](int n) -> std::optional<engine::Vector2> {
        AirportView* v = WorldViewMgr::Instance().GetAirportView(n);
        engine::Camera* cam = engine::Camera::main();
        if (!v || !v->GetPoint() || !cam) return std::nullopt;
        const Vector3 p = cam->WorldToScreenPoint(v->GetPoint()->position());
        return engine::Vector2{p.x, p.y};
    };
    ScenarioHooks::airportPanel = [](int n) -> GameObject* {
        AirportView* v = WorldViewMgr::Instance().GetAirportView(n);
        return v ? v->airportUIRoot : nullptr;
    };
    ScenarioHooks::worldPanels = [] {
        // Names are built from the indices, such as "Area_1" or "Airport_1_2"; views without a
        // panel are left out.
        std::vector<std::pair<std::string, GameObject*>> out;
        for (const auto& [index, area] : WorldViewMgr::Instance().areaViewDic()) {
            if (area->areaUIRoot) out.emplace_back(fmt::format("Area_{}", index), area->areaUIRoot);
            for (const auto& v : area->airportList())
                if (v->airportUIRoot)
                    out.emplace_back(fmt::format("Airport_{}_{}", v->info().areaIndex, v->info().airportIndex),
                                     v->airportUIRoot);
        }
        return out;
    };

    InstallFrameEndRefresh();
    int slot = 0;
#define WVM_REGISTER(type, method) Send::RegisterMsg(type, BroadcastCallBack::Of(this, method, ++slot));
    WVM_HANDLERS(WVM_REGISTER)
#undef WVM_REGISTER
    m_registered = true;
}

// Undoes just the subscriptions, and does nothing when there are none. The views stay until Init
// or destruction, and the lookup hooks until the destructor.
void WorldViewMgr::Clear() {
    if (!m_registered) return;
    int slot = 0;
#define WVM_UNREGISTER(type, method) Send::UnregisterMsg(type, BroadcastCallBack::Of(this, method, ++slot));
    WVM_HANDLERS(WVM_UNREGISTER)
#undef WVM_UNREGISTER
    m_registered = false;
}

AirportInfo* WorldViewMgr::GetAirportByGO(const GameObject* go) const {
    for (const auto& [index, area] : m_areas)
        if (AirportInfo* a = area->GetAirportByGO(go)) return a;
    return nullptr;
}

Transform* WorldViewMgr::GetAirportPointByIndex(int areaIndex, int index) const {
    // Uses find, so asking for an unknown area gives null and adds no entry.
    auto it = m_areas.find(areaIndex);
    return it == m_areas.end() ? nullptr : it->second->GetAirportPointByIndex(index);
}

// The map is walked in ascending area number, so the lowest area that has a candidate wins.
AirportView* WorldViewMgr::GetNewLinePoint() const {
    for (const auto& [index, area] : m_areas)
        if (AirportView* v = area->GetNewLinePoint()) return v;
    return nullptr;
}

AreaUI* WorldViewMgr::GetNextAreaUI() const {
    for (const auto& [index, area] : m_areas)
        if (area->info().State() == UnlockState::WaitToUnlock) return area->GetAreaUI();
    return nullptr;
}

AirportView* WorldViewMgr::GetAirportView(int airportIndex) const {
    for (const auto& [index, area] : m_areas)
        for (const auto& v : area->airportList())
            if (v->CheckIndex(airportIndex)) return v.get();
    return nullptr;
}

void WorldViewMgr::InstallFrameEndRefresh() {
    // The initialiser of a function-local static runs once per process, which keeps repeated calls
    // from adding a second system.
    static const bool installed = [] {
        // At the frame's end, once nothing more of it can pay (the store's
        // commit, at 100, pays nothing), and before it is drawn.
        engine::Engine::Get().AddSystem(engine::FramePhase::EndOfFrame, 90, [] {
            // The system outlives any one manager, so it checks that one exists before using
            // Instance().
            if (WorldViewMgr::HasInstance() && WorldViewMgr::Instance().m_refreshDue)
                WorldViewMgr::Instance().RefreshAll();
        });
        return true;
    }();
    (void)installed;
}

void WorldViewMgr::OnRefresh(MsgArgs) { RefreshAll(); }

void WorldViewMgr::RefreshAll() {
    // Cleared before the redraw: an immediate refresh also covers cash changes earlier in the
    // frame, and one that comes later sets the flag again.
    m_refreshDue = false;
    for (const auto& [index, area] : m_areas) area->RefreshUI();
}

void WorldViewMgr::OnGoldChange(MsgArgs) {
    // Every landing pays: a frame with many landings redraws the panels once,
    // at its end, before anything is drawn. A change between frames (a test,
    // a script) shows at once.
    if (engine::Engine::Get().InStep())
        m_refreshDue = true;
    else
        RefreshAll();
}

void WorldViewMgr::OnEnableAirportUI(MsgArgs args) {
    // A message without arguments counts as false and turns the airport panels off.
    const bool enable = args.size() > 0 && args[0].As<bool>();
    for (const auto& [index, area] : m_areas) area->EnableAirportUI(enable);
}

// Reads `guide` without a test, so callers check it first, as OnSetGuide does. A missing ring is
// skipped.
void WorldViewMgr::SetGuideRings(bool on) {
    for (const char* path : {"click/ring", "click/ring (1)"})
        if (Transform* ring = guide->Find(path)) ring->gameObject()->SetActive(on);
}

void WorldViewMgr::OnSetGuide(MsgArgs) {
    if (!guide) return;
    GameObject* hand = guide->gameObject();
    // Step 0 just places the hand and leaves its visibility as Init set it. Step 2 starts the
    // glide, and steps 3 and 4 both stop it, so the hand also goes away if step 3 is passed over.
    switch (GuideMgr::Instance().GuideIndex()) {
        case 0: guide->SetPosition(kGuideStartPoint); break;
        case 1: hand->SetActive(false); break;
        case 2: {
            hand->SetActive(true);
            // Has to be set before GuideLoop is called, which returns at once without it.
            canGuideMove = true;
            if (auto* anim = hand->GetComponent<engine::Animator>()) anim->SetEnabled(false);
            SetGuideRings(false);
            GuideLoop();
            break;
        }
        case 3:
        case 4:
            // Keeps GuideLoop from starting another leg; DOKill ends the one under way.
            canGuideMove = false;
            hand->SetActive(false);
            engine::DOKill(*guide);
            break;
        default: break;
    }
}

// Runs one leg and calls itself when it completes, so the hand jumps back to the first airport and
// glides again. Both points are read afresh for each leg, and a missing one ends the loop.
void WorldViewMgr::GuideLoop() {
    if (!canGuideMove || !guide) return;
    Transform* a = GetAirportPointByIndex(1, 1);
    Transform* b = GetAirportPointByIndex(1, 2);
    if (!a || !b) return;
    const Vector3 from = a->position() + kGuideOffset;
    const Vector3 to = b->position() + kGuideOffset;
    guide->SetPosition(from);
    // Dividing distance by speed keeps the pace constant: airports 40 units apart take 2 seconds
    // at 20 units per second.
    engine::DOMove(*guide, to, Vector3::Distance(from, to) / guideMoveSpeed)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { GuideLoop(); });
}
