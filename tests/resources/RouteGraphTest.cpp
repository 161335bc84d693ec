// The shipped map's route geometry, area by area, for straight routes between
// airport points as a player draws them: no route runs over another airport,
// routes that meet at an airport part wide enough for their planes, and seven
// routes of an area can fly together without a crossing in more than one way,
// so the choice is which routes to draw, not how to bend them around airports.
// Distances are the game's own: planes touch within twice the plane
// collider's radius, and a plane is only collidable from START_DISTANCE after
// its take-off until LAND_DISTANCE before its airport.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "WorldTestSupport.h"
#include "platform/physics/SphereCollider.h"
#include "routes/LineProxy.h"
#include "routes/PlaneProxy.h"

namespace worldtest {
namespace {

using engine::GameObject;
using engine::Resources;

struct P {
    double x, z;
};
P operator-(P a, P b) { return {a.x - b.x, a.z - b.z}; }
double Dot(P a, P b) { return a.x * b.x + a.z * b.z; }
double Cross(P a, P b) { return a.x * b.z - a.z * b.x; }
double Length(P a) { return std::hypot(a.x, a.z); }

double PointToSegment(P p, P a, P b) {
    const P v = b - a, w = p - a;
    const double t = std::clamp(Dot(w, v) / Dot(v, v), 0.0, 1.0);
    return Length({w.x - v.x * t, w.z - v.z * t});
}
// The two segments cross each other away from their ends.
bool Crosses(P a, P b, P c, P d) {
    return Cross(b - a, c - a) * Cross(b - a, d - a) < 0 && Cross(d - c, a - c) * Cross(d - c, b - c) < 0;
}
double SegmentToSegment(P a, P b, P c, P d) {
    if (Crosses(a, b, c, d)) return 0.0;
    return std::min({PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b), PointToSegment(d, a, b)});
}

using Pair = std::pair<int, int>;  // airport positions in the area, 0-based
std::string Name(const Pair& r) { return std::to_string(r.first + 1) + "-" + std::to_string(r.second + 1); }

struct AreaGeometry {
    std::vector<P> airports;
    double touch = 0.0;  // planes closer than this collide
    std::vector<Pair> Pairs() const {
        std::vector<Pair> out;
        for (int i = 0; i < static_cast<int>(airports.size()); ++i)
            for (int j = i + 1; j < static_cast<int>(airports.size()); ++j) out.emplace_back(i, j);
        return out;
    }
    // How close the straight route comes to the nearest airport it does not serve.
    double Clearance(const Pair& r) const {
        double best = 1e9;
        for (int k = 0; k < static_cast<int>(airports.size()); ++k)
            if (k != r.first && k != r.second)
                best = std::min(best, PointToSegment(airports[k], airports[r.first], airports[r.second]));
        return best;
    }
    // The stretch of a route where its planes, in either direction, are collidable.
    std::pair<P, P> Collidable(const Pair& r) const {
        const P a = airports[r.first], b = airports[r.second];
        const P v = b - a;
        const double len = Length(v);
        const double m = PlaneProxy::START_DISTANCE;
        return {{a.x + v.x * m / len, a.z + v.z * m / len}, {b.x - v.x * m / len, b.z - v.z * m / len}};
    }
    bool TracksCross(const Pair& r, const Pair& s) const {
        return Crosses(airports[r.first], airports[r.second], airports[s.first], airports[s.second]);
    }
    // Planes of the two routes can meet: the tracks cross, or run so close that
    // planes touch where both are collidable.
    bool Conflict(const Pair& r, const Pair& s) const {
        if (TracksCross(r, s)) return true;
        const auto [a, b] = Collidable(r);
        const auto [c, d] = Collidable(s);
        return SegmentToSegment(a, b, c, d) < touch;
    }
    bool FliesTogether(const std::vector<Pair>& routes) const {
        for (size_t i = 0; i < routes.size(); ++i)
            for (size_t j = i + 1; j < routes.size(); ++j)
                if (Conflict(routes[i], routes[j])) return false;
        return true;
    }
};

struct RouteGraphTest : WorldFixture {
    std::vector<AreaGeometry> areas;

    void SetUp() override {
        WorldFixture::SetUp();
        const GameObject* plane = Resources::LoadPrefab("Prefab/Plane");
        ASSERT_NE(plane, nullptr);
        const auto* col = plane->GetComponent<engine::SphereCollider>();
        ASSERT_NE(col, nullptr);
        const GameObject* level = Resources::LoadPrefab("Prefab/Level");
        ASSERT_NE(level, nullptr);
        for (int a = 1; a <= kAreas; ++a) {
            const GameObject* points = level->Find("AreaRoot/Area" + std::to_string(a) + "/PointRoot");
            ASSERT_NE(points, nullptr) << a;
            AreaGeometry g;
            g.touch = 2.0 * col->radius();
            for (const auto& p : points->children())
                g.airports.push_back({p->transform().position().x, p->transform().position().z});
            ASSERT_EQ(g.airports.size(), static_cast<size_t>(kAirportsPerArea)) << a;
            areas.push_back(g);
        }
    }
};

// Every pair of an area's airports can be joined straight: the route keeps out
// of the circle where another airport's planes land, so it never runs over it.
TEST_F(RouteGraphTest, EveryStraightRouteOfAnAreaKeepsClearOfItsOtherAirports) {
    for (size_t a = 0; a < areas.size(); ++a) {
        SCOPED_TRACE("area " + std::to_string(a + 1));
        for (const Pair& r : areas[a].Pairs())
            EXPECT_GE(areas[a].Clearance(r), PlaneProxy::LAND_DISTANCE)
                << "route " << Name(r) << " passes " << areas[a].Clearance(r) << " from another airport";
    }
}

// Two routes that leave the same airport part at a wide enough angle that
// their planes never touch; planes of an area meet only where tracks cross.
TEST_F(RouteGraphTest, RoutesOfAnAreaEndangerEachOtherOnlyWhereTheirTracksCross) {
    for (size_t a = 0; a < areas.size(); ++a) {
        SCOPED_TRACE("area " + std::to_string(a + 1));
        const AreaGeometry& g = areas[a];
        const auto pairs = g.Pairs();
        for (size_t i = 0; i < pairs.size(); ++i)
            for (size_t j = i + 1; j < pairs.size(); ++j) {
                if (g.TracksCross(pairs[i], pairs[j])) continue;
                EXPECT_FALSE(g.Conflict(pairs[i], pairs[j]))
                    << Name(pairs[i]) << " and " << Name(pairs[j]) << " run so close that their planes touch";
            }
    }
}

// The largest set of an area's straight routes that fly without a crash has
// seven routes (all that five airports around a convex rim allow), and there
// is more than one such set to choose from.
TEST_F(RouteGraphTest, SevenRoutesOfAnAreaFlyWithoutCrossingInMoreThanOneWay) {
    for (size_t a = 0; a < areas.size(); ++a) {
        SCOPED_TRACE("area " + std::to_string(a + 1));
        const AreaGeometry& g = areas[a];
        const auto pairs = g.Pairs();
        size_t most = 0, ways = 0;
        std::string example;
        for (unsigned mask = 0; mask < (1u << pairs.size()); ++mask) {
            std::vector<Pair> set;
            for (size_t k = 0; k < pairs.size(); ++k)
                if (mask >> k & 1u) set.push_back(pairs[k]);
            if (set.size() < most || !g.FliesTogether(set)) continue;
            if (set.size() > most) {
                most = set.size();
                ways = 0;
                example.clear();
                for (const Pair& r : set) example += Name(r) + " ";
            }
            ++ways;
        }
        EXPECT_GE(most, 7u) << "best: " << example;
        EXPECT_GE(ways, 2u) << "only " << example;
    }
}

// The route graph the balance tables are worked out with (resources/refdata/
// README.md): each airport joined to the next two, 1-2, 1-3, 2-3, 2-4, 3-4,
// 3-5, 4-5, flies in every area without a crossing.
TEST_F(RouteGraphTest, TheBalanceTablesRouteGraphFliesInEveryAreaWithoutACrossing) {
    const std::vector<Pair> design{{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 4}};
    for (size_t a = 0; a < areas.size(); ++a) {
        SCOPED_TRACE("area " + std::to_string(a + 1));
        const AreaGeometry& g = areas[a];
        for (size_t i = 0; i < design.size(); ++i) {
            EXPECT_GE(g.Clearance(design[i]), PlaneProxy::LAND_DISTANCE) << Name(design[i]);
            for (size_t j = i + 1; j < design.size(); ++j)
                EXPECT_FALSE(g.Conflict(design[i], design[j])) << Name(design[i]) << " and " << Name(design[j]);
        }
    }
}

}  // namespace
}  // namespace worldtest
