// One headless frame of a full world: every area and every airport bought, a
// route between each pair of neighbouring airports of an area, and all their
// planes in the air. The world is prepared in the save store before boot, as
// a returning player's would be, so the real loading and route rebuilding run.
// Besides the time, it reports the heap allocations per frame, per flight
// (take-off to landing) and the share of frames that allocate at all: steady
// flying should allocate nothing, so what is left belongs to the events of a
// flight (take-off, collider on, landing, the gain label). The drawn variant
// also renders each frame, in the route view at the widest zoom.
//
// BM_FullWorldTenMinutes plays the same world with one more route in every
// area where one can be drawn straight across a route of the chain (between
// two airports that are not neighbours), so that planes also crash; after the first
// minute it plays ten minutes of game time at 1/60 s and reports the
// allocations per frame (zero is the goal), the most in any one frame, and
// the take-offs and crashes (explosions handed back to the pool) it saw.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "AllocCounter.h"
#include "FreshGame.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "core/ObjectPool.h"
#include "core/LocalSave.h"
#include "core/Send.h"
#include "platform/EngineModules.h"
#include "platform/backend/sdl/RasterTarget.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "progression/GuideMgr.h"
#include "routes/LineProxy.h"
#include "routes/PlaneProxy.h"
#include "view/CameraMgr.h"
#include "world/AirportInfo.h"
#include "world/AreaInfo.h"
#include "world/WorldMgr.h"

using engine::Vector3;

namespace bench {
// User and system time of the whole process so far, every thread counted.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}
}  // namespace bench

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Land, track dots and plane roots are at this height.
constexpr float kGroundY = -1.0f;
// Spacing of the path points and of the track dots along a route, as route
// drawing lays them.
constexpr float kPathStep = 1.2f;
// How far a route's ends may lie from the airport the running game places.
constexpr float kEndTolerance = 0.5f;
// Warm-up: every route flying, then through this many landings each (the
// pools and the effects a landing uses grown to their steady size).
constexpr int kWarmLandings = 2;
constexpr int kMaxWarmFrames = static_cast<int>(180.0f / kDt);
// What a crash leaves: the pool gets one more of these back per crash.
constexpr std::string_view kBlast = "NukeExplosionFire(Clone)";

// Where the map places the airports: per area (in area order), the ground
// points of its airports in their order.
std::vector<std::vector<Vector3>> ReadAirportPoints(std::string& error) {
    std::vector<std::vector<Vector3>> areas;
    engine::InstallEngineModules();
    const engine::GameObject* level = engine::Resources::LoadPrefab("Prefab/Level");
    const engine::Transform* areaRoot = level ? level->transform().Find("AreaRoot") : nullptr;
    if (!areaRoot) {
        error = "Prefab/Level or its AreaRoot is missing";
        return {};
    }
    for (int k = 0; k < areaRoot->childCount(); ++k) {
        std::vector<Vector3> points;
        if (const engine::Transform* pointRoot = areaRoot->GetChild(k)->Find("PointRoot"))
            for (int m = 0; m < pointRoot->childCount(); ++m) points.push_back(pointRoot->GetChild(m)->position());
        areas.push_back(std::move(points));
    }
    return areas;
}

// A path as drawn on the ground from `a` to `b`, with one dash per step, each
// turned to face the previous point.
LineProxy RouteRecord(int area, int startIndex, int finishIndex, Vector3 a, Vector3 b) {
    LineProxy r;
    r.areaIndex = area;
    r.startIndex = startIndex;
    r.finishIndex = finishIndex;
    a.y = kGroundY;
    b.y = kGroundY;
    const Vector3 d = b - a;
    const float length = d.Magnitude();
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kPathStep)));
    const float yaw = std::atan2(-d.x, -d.z) * 180.0f / std::numbers::pi_v<float>;
    for (int s = 0; s <= steps; ++s) {
        r.points.push_back(a + d * (static_cast<float>(s) / static_cast<float>(steps)));
        if (s == 0) continue;
        r.dotPosList.push_back(r.points.back());
        r.dotEulerList.push_back({0.0f, yaw, 0.0f});
    }
    return r;
}

// Whether the ground segments a-b and c-d cross away from their ends.
bool Cross(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const auto side = [](Vector3 p, Vector3 q, Vector3 r) {
        return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Two airports of an area, not neighbours, whose straight route crosses a
// route of the chain between two other airports; none when there is none.
std::optional<std::pair<int, int>> CrossingPair(const std::vector<Vector3>& points) {
    const int n = static_cast<int>(points.size());
    const auto at = [&](int i) { return points[static_cast<size_t>(i)]; };
    for (int i = 0; i < n; ++i)
        for (int j = i + 2; j < n; ++j)
            for (int m = 0; m + 1 < n; ++m) {
                if (m == i || m == j || m + 1 == i || m + 1 == j) continue;
                if (Cross(at(i), at(j), at(m), at(m + 1))) return std::pair{i, j};
            }
    return std::nullopt;
}

// Which routes each area flies.
enum class Layout {
    Chain,          // between each pair of neighbouring airports
    ChainCrossing,  // the chain and one route drawn straight across it
    AllPairs,       // every pair of airports of the area
};

// The pairs (indices into `points`) of an area's routes under `layout`.
std::vector<std::pair<int, int>> RoutePairs(const std::vector<Vector3>& points, Layout layout) {
    const int n = static_cast<int>(points.size());
    const auto at = [&](int i) { return points[static_cast<size_t>(i)]; };
    std::vector<std::pair<int, int>> pairs;
    for (int m = 0; m + 1 < n; ++m) pairs.emplace_back(m, m + 1);
    if (layout == Layout::ChainCrossing) {
        if (const auto pair = CrossingPair(points)) pairs.push_back(*pair);
    } else if (layout == Layout::AllPairs) {
        for (int i = 0; i < n; ++i)
            for (int j = i + 2; j < n; ++j) pairs.emplace_back(i, j);
    }
    return pairs;
}

// Writes the full world into the store the game will open, through the
// game's own save keys and list format: every area and airport bought, the
// first `routedAreas` areas (all when negative) flying the routes of
// `layout`. Returns the number of routes.
int PrepareFullWorld(const std::string& dataDir, const std::vector<std::vector<Vector3>>& areas,
                     Layout layout = Layout::Chain, int routedAreas = -1) {
    auto store = engine::PreferenceStore::OpenFile((std::filesystem::path(dataDir) / "prefs.sqlite").string());
    LocalSave::SetStore(&store);
    const std::string unlock(EnumName(UnlockState::Unlock));
    int routes = 0;
    int airportNumber = 0;  // numbered across the world, area after area
    for (size_t k = 0; k < areas.size(); ++k) {
        const int area = static_cast<int>(k) + 1;
        LocalSave::SetString(fmt::format("Area_{}_{}", area, AreaInfo::UNLOCK_STATE), unlock);
        const int first = airportNumber + 1;
        for (size_t m = 0; m < areas[k].size(); ++m) {
            ++airportNumber;
            LocalSave::SetString(fmt::format("Airport_{}_{}_{}", area, airportNumber, AirportInfo::UNLOCK_STATE),
                                 unlock);
        }
        std::vector<LineProxy> lines;
        if (routedAreas < 0 || static_cast<int>(k) < routedAreas)
            for (const auto& [i, j] : RoutePairs(areas[k], layout))
                lines.push_back(RouteRecord(area, first + i, first + j, areas[k][static_cast<size_t>(i)],
                                            areas[k][static_cast<size_t>(j)]));
        routes += static_cast<int>(lines.size());
        LocalSave::SetList(fmt::format("Area_{}_{}", area, AreaInfo::LINE_LIST), lines);
    }
    // Tutorial done: a player who owns the whole map has long finished it.
    LocalSave::SetInt(GuideMgr::GUIDE_INDEX_KEY, GuideMgr::maxGuide);
    store.Commit();
    LocalSave::SetStore(nullptr);
    return routes;
}

// The current plane of every route (null while it has none), in a fixed
// order; no allocation once `out` has its size.
void CurrentPlanes(std::vector<const PlaneProxy*>& out) {
    size_t i = 0;
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList()) {
        for (const auto& line : area->LineList()) {
            const PlaneProxy* current = nullptr;
            for (const auto& [lineObject, planes] : line->linePlaneDic())
                if (!planes.empty()) current = planes.back();
            if (i < out.size()) out[i] = current;
            ++i;
        }
    }
}

int CountRoutes() {
    int n = 0;
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList()) n += static_cast<int>(area->LineList().size());
    return n;
}

// Empty when the world the game built is the full one asked for.
std::string CheckFullWorld(int expectedRoutes) {
    if (CountRoutes() != expectedRoutes)
        return fmt::format("the world has {} routes, {} were saved", CountRoutes(), expectedRoutes);
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList()) {
        if (area->State() != UnlockState::Unlock) return fmt::format("area {} is not unlocked", index);
        for (const auto& airport : area->AirportList())
            if (airport->State() != UnlockState::Unlock)
                return fmt::format("airport {} is not unlocked", airport->airportIndex);
        for (const auto& line : area->LineList()) {
            // The saved path must run between the airports the map shows.
            const Vector3 ends[2] = {line->points.front(), line->points.back()};
            const Vector3 airports[2] = {line->GetAirportPoint(false), line->GetAirportPoint(true)};
            for (int e = 0; e < 2; ++e) {
                const float dx = ends[e].x - airports[e].x;
                const float dz = ends[e].z - airports[e].z;
                if (std::sqrt(dx * dx + dz * dz) > kEndTolerance)
                    return fmt::format("route {}-{} does not end at its airports", line->startIndex,
                                       line->finishIndex);
            }
        }
    }
    return {};
}

int CountTakeOffs(const std::vector<const PlaneProxy*>& before, const std::vector<const PlaneProxy*>& after) {
    int n = 0;
    for (size_t i = 0; i < after.size(); ++i) n += after[i] && after[i] != before[i] ? 1 : 0;
    return n;
}

int CountFlying(const std::vector<const PlaneProxy*>& planes) {
    return static_cast<int>(std::count_if(planes.begin(), planes.end(), [](const PlaneProxy* p) { return p; }));
}

// What the timed frames did: heap allocations (in all, per frame at the most,
// frames with any), crashes (explosions the pool handed out) and take-offs.
// With AIRROUTES_BENCH_TRACE_ALLOCS set, every allocation of a counted frame
// prints a backtrace to standard error, followed by a line naming the frame.
struct FrameTally {
    explicit FrameTally(int routes)
        : planes(static_cast<size_t>(routes), nullptr),
          previous(planes),
          trace(std::getenv("AIRROUTES_BENCH_TRACE_ALLOCS") != nullptr) {
        CurrentPlanes(previous);
    }
    // Plays one frame and counts it; `planes` is then the planes in the air.
    template <class Frame>
    void Play(Frame&& frame) {
        const ObjectPool& pool = ObjectPool::Instance();
        const size_t blastsBefore = pool.PooledCount(kBlast);
        if (trace) bench::TraceAllocations(true);
        const long before = bench::AllocCount();
        frame();
        const long made = bench::AllocCount() - before;
        if (trace) bench::TraceAllocations(false);
        if (trace && made > 0) fmt::print(stderr, "=== counted frame {} made the {} allocations above\n", frames, made);
        const size_t blastsAfter = pool.PooledCount(kBlast);
        if (blastsAfter > blastsBefore) crashes += static_cast<long>(blastsAfter - blastsBefore);
        CurrentPlanes(planes);
        takeOffs += CountTakeOffs(previous, planes);
        std::copy(planes.begin(), planes.end(), previous.begin());
        ++frames;
        allocs += made;
        allocatingFrames += made > 0 ? 1 : 0;
        mostInAFrame = std::max(mostInAFrame, made);
    }
    std::vector<const PlaneProxy*> planes;
    std::vector<const PlaneProxy*> previous;
    long frames = 0, allocs = 0, allocatingFrames = 0, mostInAFrame = 0, takeOffs = 0, crashes = 0;
    bool trace = false;
};

// Turns the camera to the route view (the tracks drawn) at the widest zoom
// over the middle of the map, through the camera's own steps, so that as much
// of the world as the game ever shows is on screen. Empty when it got there.
std::string ShowWholeMap(const std::function<void()>& frame, const std::vector<std::vector<Vector3>>& areas) {
    CameraMgr& camera = CameraMgr::Instance();
    if (!camera.m_camera()) return "the camera is not bound";
    if (camera.viewType() != ViewType::Line) Send::SendMsg(SendType::ChangeView);
    const int framesPerStep = static_cast<int>(std::ceil((CameraMgr::CAMERA_CHANGE_TIME + 0.05f) / kDt));
    for (engine::Camera* cam = camera.m_camera(); cam && cam->orthographicSize < CameraMgr::CAMERA_MAX_ORTHSIZE;) {
        const float before = cam->orthographicSize;
        camera.ChangeOrthSize(true);
        for (int i = 0; i < framesPerStep; ++i) frame();
        if (!(cam->orthographicSize > before)) break;
    }
    Vector3 centre;
    int count = 0;
    for (const auto& points : areas)
        for (const Vector3& p : points) {
            centre += p;
            ++count;
        }
    if (count > 0) camera.SetCameraLookPos(centre / static_cast<float>(count), false);
    for (float t = 0.0f; t < 1.5f; t += kDt) frame();
    if (camera.viewType() != ViewType::Line) return "the route view did not open";
    if (camera.m_camera()->orthographicSize < CameraMgr::CAMERA_MAX_ORTHSIZE)
        return fmt::format("the camera stopped at size {}", camera.m_camera()->orthographicSize);
    return {};
}

// One benchmark run: the full world prepared, booted and warmed up, then the
// timed frames; with `draw`, every frame is also rendered into a draw list
// (the window's frame without the backend's rasterising); with `raster` (an
// SDL render driver name, empty for SDL's default), the draw list is also
// turned into pixels on an off-screen target of that renderer.
// A full world written into a fresh folder and booted headless, held on the
// heap; it quits the game and removes the folder when it goes.
struct BootedWorld {
    std::string dir;
    std::vector<std::vector<Vector3>> areas;
    int routes = 0;
    std::unique_ptr<GameHost> host;

    BootedWorld() = default;
    BootedWorld(const BootedWorld&) = delete;
    BootedWorld& operator=(const BootedWorld&) = delete;
    ~BootedWorld() {
        if (host) host->Quit();
        host.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

// Prepares the world of `layout` (routes in the first `routedAreas` areas,
// all when negative) and boots it; null, with the benchmark skipped, when
// that fails.
std::unique_ptr<BootedWorld> BootWorld(benchmark::State& state, Layout layout, int routedAreas = -1) {
    bench::ForgetPreviousGame();
    auto world = std::make_unique<BootedWorld>();
    char tmpl[] = "/tmp/ar-world-bench-XXXXXX";
    world->dir = mkdtemp(tmpl);
    std::string error;
    world->areas = ReadAirportPoints(error);
    if (world->areas.empty()) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    world->routes = PrepareFullWorld(world->dir, world->areas, layout, routedAreas);
    // The same world also written into a folder the game can be started on
    // (bench/prepare_full_world.sh), when asked for.
    if (const char* keep = std::getenv("AIRROUTES_BENCH_WORLD_DIR"); keep && *keep) {
        std::filesystem::create_directories(keep);
        PrepareFullWorld(keep, world->areas, layout, routedAreas);
    }
    Options o;
    o.headless = true;
    o.dataDir = world->dir;
    o.seed = 1;
    world->host = std::make_unique<GameHost>(o);
    if (!world->host->Boot(error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return world;
}

void RunFullWorld(benchmark::State& state, bool draw, const char* raster = nullptr, Layout layout = Layout::Chain,
                  int routedAreas = -1) {
    const auto world = BootWorld(state, layout, routedAreas);
    if (!world) return;
    GameHost& host = *world->host;
    const auto& areas = world->areas;
    const int routes = world->routes;
    std::string error;
    static engine::DrawList drawList;
    std::unique_ptr<engine::RasterTarget> rasteriser;
    if (raster) {
        rasteriser = std::make_unique<engine::RasterTarget>(raster, engine::Screen::width, engine::Screen::height);
        if (!rasteriser->ok()) {
            state.SkipWithError(rasteriser->error().c_str());
            return;
        }
        state.SetLabel(rasteriser->name());
    }
    // The render part of each timed frame (draw list, and pixels when rasterised), in µs.
    std::vector<double> renderTimes;
    bool timing = false;
    const std::function<void()> frame = [&host, draw, &rasteriser, &renderTimes, &timing] {
        host.Frame(kDt);
        engine::Input::BeginFrame();
        const auto start = std::chrono::steady_clock::now();
        if (draw) engine::Engine::Get().Render(drawList);
        if (rasteriser) rasteriser->Rasterise(drawList, engine::Color::Black());
        if (timing && draw)
            renderTimes.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    };

    std::vector<const PlaneProxy*> planes(static_cast<size_t>(routes), nullptr);
    std::vector<const PlaneProxy*> previous = planes;
    std::vector<int> takeOffs(planes.size(), 0);
    int warm = 0;
    for (; warm < kMaxWarmFrames; ++warm) {
        frame();
        CurrentPlanes(planes);
        for (size_t i = 0; i < planes.size(); ++i)
            if (planes[i] && planes[i] != previous[i]) ++takeOffs[i];
        previous = planes;
        if (CountRoutes() == routes &&
            std::all_of(takeOffs.begin(), takeOffs.end(), [](int n) { return n > kWarmLandings; }))
            break;
    }
    error = CheckFullWorld(routes);
    // Where routes cross, a crash ends a flight before it lands: each route
    // must at least have flown.
    const bool crashes = layout == Layout::AllPairs || layout == Layout::ChainCrossing;
    if (error.empty() && warm == kMaxWarmFrames &&
        (!crashes || std::any_of(takeOffs.begin(), takeOffs.end(), [](int n) { return n == 0; })))
        error = fmt::format("not every route landed {} times in {} warm-up frames", kWarmLandings, warm);
    if (error.empty() && draw) error = ShowWholeMap(frame, areas);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }

    FrameTally tally(routes);
    // The timings' own storage is not the frame's: made before the count starts.
    if (draw) renderTimes.reserve(static_cast<size_t>(state.max_iterations));
    int minFlying = routes;
    int maxFlying = 0;
    timing = true;
    const uint64_t stillDrawsBefore = rasteriser ? rasteriser->stillDraws() : 0;
    const uint64_t upperDrawsBefore = rasteriser ? rasteriser->upperDraws() : 0;
    const uint64_t gathersBefore = engine::WorldRenderer::Get().gatherCount();
    const auto timedStart = std::chrono::steady_clock::now();
    const double cpuStart = bench::ProcessCpuSeconds();
    for (auto _ : state) {
        tally.Play(frame);
        minFlying = std::min(minFlying, CountFlying(tally.planes));
        maxFlying = std::max(maxFlying, CountFlying(tally.planes));
    }
    const double elapsedUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - timedStart).count();
    const double cpuUs = (bench::ProcessCpuSeconds() - cpuStart) * 1e6;
    const auto ratio = [](long a, long b) { return static_cast<double>(a) / static_cast<double>(b ? b : 1); };
    state.counters["routes"] = routes;
    // The fewest planes in the air in any timed frame.
    state.counters["planes_in_air"] = minFlying;
    state.counters["most_planes_in_air"] = maxFlying;
    state.counters["crashes"] = static_cast<double>(tally.crashes);
    // What a frame costs per plane flying at the most (a ratio between the
    // sizes of one run says whether the cost grows faster than the planes).
    state.counters["us_per_route"] = elapsedUs / static_cast<double>(std::max(tally.frames, 1L)) /
                                     static_cast<double>(std::max(routes, 1));
    state.counters["takeoffs"] = static_cast<double>(tally.takeOffs);
    state.counters["allocs_per_frame"] = ratio(tally.allocs, tally.frames);
    state.counters["allocs_per_flight"] = ratio(tally.allocs, tally.takeOffs);
    state.counters["allocating_frames"] = ratio(tally.allocatingFrames, tally.frames);
    if (draw) state.counters["draw_triangles"] = static_cast<double>(drawList.indices.size() / 3);
    if (draw) state.counters["draw_commands"] = static_cast<double>(drawList.commands.size());
    // How often the world pass had to gather the scene's renderers anew (the
    // hierarchy changed since the frame before).
    if (draw)
        state.counters["scene_gathers_per_frame"] =
            ratio(static_cast<long>(engine::WorldRenderer::Get().gatherCount() - gathersBefore), tally.frames);
    if (rasteriser) {
        state.counters["still_commands"] = static_cast<double>(rasteriser->stillCommands());
        state.counters["still_redraws_per_frame"] =
            ratio(static_cast<long>(rasteriser->stillDraws() - stillDrawsBefore), tally.frames);
        state.counters["upper_commands"] = static_cast<double>(rasteriser->upperCommands());
        state.counters["patches"] = static_cast<double>(rasteriser->patches());
        state.counters["upper_redraws_per_frame"] =
            ratio(static_cast<long>(rasteriser->upperDraws() - upperDrawsBefore), tally.frames);
    }
    // The whole process's processor time (every thread: a GL driver such
    // as llvmpipe rasterises on threads of its own) per frame.
    if (rasteriser) state.counters["process_cpu_us_per_frame"] = cpuUs / static_cast<double>(std::max(tally.frames, 1L));
    if (!renderTimes.empty()) {
        std::nth_element(renderTimes.begin(), renderTimes.begin() + renderTimes.size() / 2, renderTimes.end());
        state.counters["render_us_median"] = renderTimes[renderTimes.size() / 2];
    }
}

// After the warm-up, plays on to the end of the first minute, then ten
// minutes in one timed iteration.
void RunTenMinutes(benchmark::State& state) {
    const auto world = BootWorld(state, Layout::ChainCrossing);
    if (!world) return;
    GameHost& host = *world->host;
    const int routes = world->routes;
    std::string error;
    const auto frame = [&host] {
        host.Frame(kDt);
        engine::Input::BeginFrame();
    };
    constexpr int kFirstMinute = static_cast<int>(60.0f / kDt);
    constexpr int kTenMinutes = static_cast<int>(600.0f / kDt);
    for (int i = 0; i < kFirstMinute; ++i) frame();
    if (CountRoutes() != routes) {
        error = fmt::format("the world has {} routes, {} were saved", CountRoutes(), routes);
        state.SkipWithError(error.c_str());
        return;
    }
    FrameTally tally(routes);
    for (auto _ : state)
        for (int i = 0; i < kTenMinutes; ++i) tally.Play(frame);
    const double frames = static_cast<double>(kTenMinutes) * static_cast<double>(state.iterations());
    state.counters["routes"] = routes;
    state.counters["frames"] = frames;
    state.counters["takeoffs"] = static_cast<double>(tally.takeOffs);
    state.counters["crashes"] = static_cast<double>(tally.crashes);
    state.counters["allocs_per_frame"] = static_cast<double>(tally.allocs) / frames;
    state.counters["allocating_frames"] = static_cast<double>(tally.allocatingFrames) / frames;
    state.counters["most_allocs_in_a_frame"] = static_cast<double>(tally.mostInAFrame);
}

// Planes in the air now, over every route.
int CountPlanesInAir() {
    int n = 0;
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList())
        for (const auto& line : area->LineList())
            for (const auto& [lineObject, planes] : line->linePlaneDic()) n += static_cast<int>(planes.size());
    return n;
}

// A frame with `planes` planes in the air: the full world's routes (the
// neighbour chain, whose planes never meet, or every pair of airports, whose
// planes cross and crash), each route's own plane and more launched on it
// through LineProxy::LaunchExtraPlane, spread along its path and both ways.
// Each landing or crash sends the route's next plane, so the number in the
// air holds. us_per_plane between the sizes of one run says whether the
// cost grows faster than the planes.
// One measured frame, kept out of line so that a profiler can count these
// alone and not the warm-up before them:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrame*' ...
[[gnu::noinline]] void MeasuredFrame(GameHost& host) {
    host.Frame(kDt);
    engine::Input::BeginFrame();
    // No tail call: the profiler must see the frame end here.
    benchmark::ClobberMemory();
}

void RunManyPlanes(benchmark::State& state, int planes, bool crossing) {
    const auto world = BootWorld(state, crossing ? Layout::AllPairs : Layout::Chain);
    if (!world) return;
    GameHost& host = *world->host;
    const int routes = world->routes;
    std::string error;
    const auto frame = [&host] {
        host.Frame(kDt);
        engine::Input::BeginFrame();
    };
    // Every route's own plane up first.
    for (int i = 0; i < static_cast<int>(1.0f / kDt); ++i) frame();
    std::vector<LineProxy*> lines;
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList())
        for (const auto& line : area->LineList()) lines.push_back(line.get());
    if (static_cast<int>(lines.size()) != routes || lines.empty()) {
        error = fmt::format("the world has {} routes, {} were saved", lines.size(), routes);
        state.SkipWithError(error.c_str());
        return;
    }
    const int extras = std::max(0, planes - CountPlanesInAir());
    const int perRoute = (extras + routes - 1) / routes;
    for (int k = 0; k < extras; ++k) {
        LineProxy* line = lines[static_cast<size_t>(k % routes)];
        const int slot = k / routes;
        const size_t span = line->points.size() - 1;
        line->LaunchExtraPlane(slot % 2 == 0, static_cast<size_t>(slot + 1) * span / static_cast<size_t>(perRoute + 1));
    }
    // Pools and effects grown to their steady size: a crash's skull stays
    // over ten seconds.
    for (int i = 0; i < static_cast<int>(15.0f / kDt); ++i) frame();

    const ObjectPool& pool = ObjectPool::Instance();
    long frames = 0, allocs = 0, crashes = 0;
    int fewest = CountPlanesInAir();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const size_t blastsBefore = pool.PooledCount(kBlast);
        const long before = bench::AllocCount();
        MeasuredFrame(host);
        allocs += bench::AllocCount() - before;
        const size_t blastsAfter = pool.PooledCount(kBlast);
        if (blastsAfter > blastsBefore) crashes += static_cast<long>(blastsAfter - blastsBefore);
        fewest = std::min(fewest, CountPlanesInAir());
        ++frames;
    }
    const double elapsedUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const double perFrame = elapsedUs / static_cast<double>(std::max(frames, 1L));
    state.counters["routes"] = routes;
    state.counters["planes_in_air"] = fewest;
    state.counters["us_per_plane"] = perFrame / static_cast<double>(std::max(fewest, 1));
    state.counters["crashes_per_frame"] = static_cast<double>(crashes) / static_cast<double>(std::max(frames, 1L));
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(std::max(frames, 1L));
    // The last frame's contact pass: pairs of colliders overlapping (planes
    // of one route included) and pairs tested.
    state.counters["colliders"] = static_cast<double>(engine::Physics::LastContactStats().colliders);
    state.counters["overlapping_pairs"] = static_cast<double>(engine::Physics::LastContactStats().overlappingPairs);
    state.counters["candidate_tests"] = static_cast<double>(engine::Physics::LastContactStats().candidateTests);
}

void BM_FullWorldFrame(benchmark::State& state) { RunFullWorld(state, false); }
void BM_FullWorldTenMinutes(benchmark::State& state) { RunTenMinutes(state); }
void BM_FullWorldFrameDrawn(benchmark::State& state) { RunFullWorld(state, true); }
BENCHMARK(BM_FullWorldFrame)->Unit(benchmark::kMicrosecond);
// Every pair of airports of every area flying (the most routes a world can
// hold), so that routes cross and planes crash.
void BM_AllRoutesFrame(benchmark::State& state) { RunFullWorld(state, false, nullptr, Layout::AllPairs); }
BENCHMARK(BM_AllRoutesFrame)->Unit(benchmark::kMicrosecond);
// The frame as the world grows: routes in the first range(0) areas (every
// airport bought), either the neighbour chain, whose planes never meet
// (range(1) 0: no crashes), or every pair of airports (1: routes cross,
// planes crash). A route flies one plane at a time and a pair of airports has
// one route, so a world holds at most one plane per pair of airports of an
// area (50); us_per_route between the sizes of one run says whether the cost
// grows faster than the planes.
void BM_ScaleFrame(benchmark::State& state) {
    RunFullWorld(state, false, nullptr, state.range(1) ? Layout::AllPairs : Layout::Chain,
                 static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ScaleFrame)
    ->ArgNames({"areas", "crossing"})
    ->ArgsProduct({{1, 3, 5}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
// 100, 1,000 and 5,000 planes in the air, crashes off (range(1) 0: the
// neighbour chain) and on (1: every pair of airports).
void BM_ManyPlanesFrame(benchmark::State& state) {
    RunManyPlanes(state, static_cast<int>(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_ManyPlanesFrame)
    ->ArgNames({"planes", "crashes"})
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullWorldFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullWorldTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);
// The whole window frame, rasterising included, on SDL's software renderer
// and on its default one (OpenGL, Mesa's llvmpipe under Xvfb). They need a
// display: run under Xvfb.
void BM_FullWorldFrameRasterisedSoftware(benchmark::State& state) { RunFullWorld(state, true, "software"); }
void BM_FullWorldFrameRasterisedDefault(benchmark::State& state) { RunFullWorld(state, true, ""); }
BENCHMARK(BM_FullWorldFrameRasterisedSoftware)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullWorldFrameRasterisedDefault)->Unit(benchmark::kMicrosecond);

}  // namespace
