#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

std::vector<std::string>* g_log = nullptr;

// Logs "receiver<other" for every contact it receives.
class ContactRecorder : public Component {
    AR_COMPONENT(ContactRecorder)
public:
    void OnTriggerEnter(GameObject* other) override {
        if (g_log) g_log->push_back(gameObject()->name() + "<" + other->name());
    }
};

// Runs an action on its first contact, before the components after it hear of it.
class ContactAction : public Component {
    AR_COMPONENT(ContactAction)
public:
    std::function<void(ContactAction&, GameObject* other)> action;
    void OnTriggerEnter(GameObject* other) override {
        if (auto a = std::exchange(action, nullptr)) a(*this, other);
    }
};

struct TriggerContactTest : PhysicsFixture {
    std::vector<std::string> log;
    void SetUp() override {
        PhysicsFixture::SetUp();
        g_log = &log;
    }
    void TearDown() override {
        PhysicsFixture::TearDown();
        g_log = nullptr;
    }
    GameObject* Ball(const std::string& name, Vector3 pos, bool trigger = true, float radius = 1.0f) {
        GameObject* go = AddSphere(name, pos, radius, trigger);
        go->AddComponent<ContactRecorder>();
        return go;
    }
    // Steps one frame and returns what was reported in it.
    std::vector<std::string> StepLog() {
        log.clear();
        Step();
        return log;
    }
    using Log = std::vector<std::string>;
};

}  // namespace

TEST_F(TriggerContactTest, NewContactReachesBothSidesOnceUntilTheySeparate) {
    Ball("a", {0, 0, 0});
    GameObject* b = Ball("b", {5, 0, 0});
    EXPECT_EQ(StepLog(), Log{});

    b->transform().SetPosition({1.5f, 0, 0});
    EXPECT_EQ(StepLog(), (Log{"a<b", "b<a"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(StepLog(), Log{});
    b->transform().SetPosition({1.0f, 0.5f, 0});  // still overlapping, moved
    EXPECT_EQ(StepLog(), Log{});

    b->transform().SetPosition({5, 0, 0});
    EXPECT_EQ(StepLog(), Log{});
    b->transform().SetPosition({2.0f, 0, 0});  // touching counts
    EXPECT_EQ(StepLog(), (Log{"a<b", "b<a"}));
}

TEST_F(TriggerContactTest, AtLeastOneTriggerMakesAContact) {
    struct Case {
        bool aTrigger, bTrigger;
        size_t reports;
    };
    const Case cases[] = {{false, false, 0}, {true, false, 2}, {false, true, 2}, {true, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aTrigger << c.bTrigger);
        Engine::Get().Reset();
        Ball("a", {0, 0, 0}, c.aTrigger);
        Ball("b", {1, 0, 0}, c.bTrigger);
        EXPECT_EQ(StepLog().size(), c.reports);
    }
}

TEST_F(TriggerContactTest, ShapesOverlapExactlyNotByBounds) {
    const float r2 = std::sqrt(2.0f);
    struct Case {
        const char* name;
        std::function<void(TriggerContactTest&)> build;  // builds "b" near the unit-half-size box "a" at the origin
        bool contact;
    };
    const Case cases[] = {
        {"sphere beside a face", [](TriggerContactTest& t) { t.Ball("b", {1.9f, 0, 0}); }, true},
        {"sphere off the face", [](TriggerContactTest& t) { t.Ball("b", {2.1f, 0, 0}); }, false},
        {"sphere near an edge", [](TriggerContactTest& t) { t.Ball("b", {1.6f, 1.6f, 0}); }, true},
        {"sphere in the bounds' corner only", [](TriggerContactTest& t) { t.Ball("b", {1.8f, 1.8f, 0}); }, false},
        {"turned box reaching in with a corner",
         [](TriggerContactTest& t) { t.AddBox("b", {2.3f, 0, 0}, {2, 2, 2}, {0, 45, 0}, true); }, true},
        {"turned box just short",
         [r2](TriggerContactTest& t) { t.AddBox("b", {1.0f + r2 + 0.05f, 0, 0}, {2, 2, 2}, {0, 45, 0}, true); },
         false},
        {"box on top, sharing a face", [](TriggerContactTest& t) { t.AddBox("b", {0.5f, 2, 0}, {1, 2, 1}, {}, true); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().Reset();
        AddBox("a", {0, 0, 0}, {2, 2, 2})->AddComponent<ContactRecorder>();
        c.build(*this);
        EXPECT_EQ(StepLog().empty(), !c.contact);
    }
}

TEST_F(TriggerContactTest, TurnedBoxesSeparatedAlongTheirOwnAxes) {
    // Both turned 45 degrees: their bounds overlap at both distances, the boxes only at the nearer.
    struct Case {
        float offset;
        bool contact;
    };
    for (const Case& c : {Case{1.3f, true}, Case{2.0f, false}}) {
        SCOPED_TRACE(c.offset);
        Engine::Get().Reset();
        AddBox("a", {0, 0, 0}, {2, 2, 2}, {0, 45, 0}, true)->AddComponent<ContactRecorder>();
        AddBox("b", {c.offset, 0, c.offset}, {2, 2, 2}, {0, 45, 0}, true);
        EXPECT_EQ(StepLog().empty(), !c.contact);
    }
}

TEST_F(TriggerContactTest, SameObjectPairsAreSkippedButParentAndChildMeet) {
    GameObject* p = Ball("p", {0, 0, 0});
    p->AddComponent<SphereCollider>()->SetTrigger(true);  // a second, overlapping shape on the same object
    GameObject* c = scene().CreateGameObject("c", &p->transform());
    c->transform().SetLocalPosition({1, 0, 0});
    c->AddComponent<SphereCollider>()->SetTrigger(true);
    c->AddComponent<ContactRecorder>();

    const Log got = StepLog();
    EXPECT_EQ(std::count(got.begin(), got.end(), "p<p"), 0);
    // Each of p's two shapes meets c's shape: one contact per collider pair.
    EXPECT_EQ(std::count(got.begin(), got.end(), "p<c"), 2);
    EXPECT_EQ(std::count(got.begin(), got.end(), "c<p"), 2);
    EXPECT_EQ(got.size(), 4u);
}

// The planes of one route share a group: they never meet each other, but
// meet everything else; leaving the group while overlapping makes the contact.
TEST_F(TriggerContactTest, CollidersOfOneContactGroupNeverMeetEachOther) {
    const int routeA = 0, routeB = 0;
    GameObject* a1 = Ball("a1", {0, 0, 0});
    GameObject* a2 = Ball("a2", {0.5f, 0, 0});
    GameObject* b = Ball("b", {-0.5f, 0, 0});
    Ball("free", {0, 0.5f, 0});
    a1->GetComponent<SphereCollider>()->SetContactGroup(&routeA);
    a2->GetComponent<SphereCollider>()->SetContactGroup(&routeA);
    b->GetComponent<SphereCollider>()->SetContactGroup(&routeB);

    Log got = StepLog();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Log{"a1<b", "a1<free", "a2<b", "a2<free", "b<a1", "b<a2", "b<free", "free<a1", "free<a2",
                        "free<b"}));

    a2->GetComponent<SphereCollider>()->SetContactGroup(nullptr);
    EXPECT_EQ(StepLog(), (Log{"a1<a2", "a2<a1"}));
}

TEST_F(TriggerContactTest, OnlyActiveEnabledComponentsOfTheObjectsHearIt) {
    GameObject* a = Ball("a", {0, 0, 0});
    a->AddComponent<ContactRecorder>()->SetEnabled(false);
    GameObject* child = scene().CreateGameObject("child", &a->transform());
    child->AddComponent<ContactRecorder>();  // no collider of its own: not part of the contact
    Ball("b", {1, 0, 0});
    EXPECT_EQ(StepLog(), (Log{"a<b", "b<a"}));
}

TEST_F(TriggerContactTest, HandlersMayChangeTheSceneDuringDelivery) {
    struct Case {
        const char* name;
        std::function<void(ContactAction&, GameObject* other)> action;
        Log expected;  // what the recorders behind the action hear
    };
    auto destroyer = [this](bool self) {
        return [this, self](ContactAction& me, GameObject* other) { scene().Destroy(self ? me.gameObject() : other); };
    };
    const Case cases[] = {
        {"destroy the other object", destroyer(false), {}},
        {"destroy itself", destroyer(true), {}},
        {"disable its own collider",
         [](ContactAction& me, GameObject*) { me.gameObject()->GetComponent<Collider>()->SetEnabled(false); },
         {"a<b", "b<a"}},
        {"deactivate the other object", [](ContactAction&, GameObject* other) { other->SetActive(false); }, {"a<b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().Reset();
        GameObject* a = AddSphere("a", {0, 0, 0}, 1, true);
        a->AddComponent<ContactAction>()->action = c.action;
        a->AddComponent<ContactRecorder>();
        Ball("b", {1, 0, 0});
        EXPECT_EQ(StepLog(), c.expected);
        EXPECT_EQ(StepLog(), Log{});
        EXPECT_EQ(StepLog(), Log{});
    }
}

TEST_F(TriggerContactTest, ColliderThatComesBackReportsAnew) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> off, on;  // `on` runs one frame after `off`, or at once when sameFrame
        bool sameFrame;
    };
    auto collider = [](GameObject* g) { return g->GetComponent<Collider>(); };
    const Case cases[] = {
        {"collider disabled for a frame", [&](GameObject* g) { collider(g)->SetEnabled(false); },
         [&](GameObject* g) { collider(g)->SetEnabled(true); }, false},
        {"collider switched off and on between frames", [&](GameObject* g) { collider(g)->SetEnabled(false); },
         [&](GameObject* g) { collider(g)->SetEnabled(true); }, true},
        {"object inactive for a frame", [](GameObject* g) { g->SetActive(false); },
         [](GameObject* g) { g->SetActive(true); }, false},
        {"collider replaced",
         [](GameObject* g) { Engine::Get().scene().Destroy(g->GetComponent<Collider>()); },
         [](GameObject* g) { g->AddComponent<SphereCollider>()->SetTrigger(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().Reset();
        Ball("a", {0, 0, 0});
        GameObject* b = Ball("b", {1, 0, 0});
        ASSERT_EQ(StepLog().size(), 2u);
        c.off(b);
        if (!c.sameFrame) {
            EXPECT_EQ(StepLog(), Log{});
        }
        c.on(b);
        EXPECT_EQ(StepLog(), (Log{"a<b", "b<a"}));
        EXPECT_EQ(StepLog(), Log{});
    }
}

// The contacts that start in one frame are delivered in the order their
// colliders joined the world, by the pair's earlier one and then its later
// one (a collider switched back on joins anew), not in the order the search
// happens to meet them; the earlier one hears first.
TEST_F(TriggerContactTest, ContactsStartingTogetherArriveInTheOrderTheirCollidersJoined) {
    GameObject* a = Ball("a", {0, 0, 0});
    GameObject* b = Ball("b", {0, 0, 50});
    Ball("c", {100, 0, 0});
    GameObject* d = Ball("d", {100, 0, 50});
    Ball("e", {200, 0, 0});
    GameObject* f = Ball("f", {200, 0, 50});
    EXPECT_EQ(StepLog(), Log{});
    // a rejoins last, after f, and the world's own list now starts with f.
    a->GetComponent<Collider>()->SetEnabled(false);
    a->GetComponent<Collider>()->SetEnabled(true);
    b->transform().SetPosition({1.5f, 0, 0});
    d->transform().SetPosition({101.5f, 0, 0});
    f->transform().SetPosition({201.5f, 0, 0});
    EXPECT_EQ(StepLog(), (Log{"b<a", "a<b", "c<d", "d<c", "e<f", "f<e"}));
}

TEST_F(TriggerContactTest, ResetLeavesTheWorldEmpty) {
    Ball("a", {0, 0, 0});
    Ball("b", {1, 0, 0});
    Step();
    EXPECT_EQ(Physics::ColliderCount(), 2u);
    Engine::Get().Reset();
    EXPECT_EQ(Physics::ColliderCount(), 0u);
    Ball("a", {0, 0, 0});
    Ball("b", {1, 0, 0});
    EXPECT_EQ(StepLog().size(), 2u);

    // A tree dropped without the scene's destroy pass still leaves the world.
    GameObject* root = scene().roots().front().get();
    scene().TakeRoot(root).reset();
    EXPECT_EQ(Physics::ColliderCount(), 1u);
}

namespace {

// Random shapes drifting through a small volume; some large, some solid, a few
// switched on and off each frame, some sharing contact groups. Every frame's
// reports must equal what an all-pairs search over the same shapes predicts.
struct Swarm {
    std::vector<GameObject*> objects;
    std::vector<Collider*> colliders;
    std::vector<Vector3> velocity;
    std::vector<std::pair<size_t, size_t>> previous;  // overlapping pairs of the last frame, i < j

    std::vector<std::pair<size_t, size_t>> BruteForcePairs() const {
        std::vector<std::pair<size_t, size_t>> pairs;
        std::vector<WorldShape> shapes;
        for (Collider* c : colliders) shapes.push_back(c->ComputeWorldShape());
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                if (!colliders[i]->IsActiveAndEnabled() || !colliders[j]->IsActiveAndEnabled()) continue;
                if (!colliders[i]->isTrigger() && !colliders[j]->isTrigger()) continue;
                const void* group = colliders[i]->contactGroup();
                if (group && group == colliders[j]->contactGroup()) continue;
                if (ShapesOverlap(shapes[i], shapes[j])) pairs.emplace_back(i, j);
            }
        return pairs;
    }
};

}  // namespace

// `groups` contact groups share the colliders round-robin with those of no
// group (none when 0).
void ExpectSwarmMatchesAllPairs(TriggerContactTest& t, int groups) {
    std::mt19937 rng(1234);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    constexpr size_t kCount = 500;
    const std::vector<int> tags(static_cast<size_t>(std::max(groups, 1)));
    Swarm swarm;
    for (size_t i = 0; i < kCount; ++i) {
        const std::string name = std::to_string(i);
        const Vector3 pos{uni(-40, 40), uni(-3, 3), uni(-40, 40)};
        const bool trigger = uni(0, 1) < 0.7f;
        GameObject* go;
        if (i + 3 >= kCount) {  // a few big ones that cover many cells
            go = t.AddBox(name, pos, {30, 1, 20}, {0, uni(0, 90), 0}, i + 1 == kCount);
        } else if (i % 3 == 0) {
            go = t.AddBox(name, pos, {uni(0.3f, 2), uni(0.3f, 2), uni(0.3f, 2)}, {uni(0, 360), uni(0, 360), 0},
                          trigger);
        } else {
            go = t.AddSphere(name, pos, uni(0.2f, 1.2f), trigger);
        }
        go->AddComponent<ContactRecorder>();
        if (groups > 0 && i % static_cast<size_t>(groups + 1) != 0)
            go->GetComponent<Collider>()->SetContactGroup(&tags[i % static_cast<size_t>(groups + 1) - 1]);
        swarm.objects.push_back(go);
        swarm.colliders.push_back(go->GetComponent<Collider>());
        swarm.velocity.push_back({uni(-1, 1), uni(-0.2f, 0.2f), uni(-1, 1)});
    }

    size_t totalReports = 0;
    for (int frame = 0; frame < 25; ++frame) {
        for (size_t i = 0; i < kCount; ++i) {
            swarm.objects[i]->transform().Translate(swarm.velocity[i]);
            if (uni(0, 1) < 0.02f) swarm.colliders[i]->SetEnabled(!swarm.colliders[i]->enabled());
        }
        const auto now = swarm.BruteForcePairs();
        TriggerContactTest::Log expected;
        for (auto pr : now)
            if (!std::binary_search(swarm.previous.begin(), swarm.previous.end(), pr)) {
                expected.push_back(std::to_string(pr.first) + "<" + std::to_string(pr.second));
                expected.push_back(std::to_string(pr.second) + "<" + std::to_string(pr.first));
            }
        TriggerContactTest::Log got = t.StepLog();
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, expected) << "frame " << frame;
        EXPECT_EQ(Physics::LastContactStats().overlappingPairs, now.size());
        swarm.previous = now;
        totalReports += got.size();
    }
    EXPECT_GT(totalReports, 100u);  // the swarm is dense enough to exercise the search
}

TEST_F(TriggerContactTest, ManyMovingCollidersMatchAnAllPairsSearch) { ExpectSwarmMatchesAllPairs(*this, 0); }

// Three groups and colliders of no group mixed in the same cells: a pair is
// missed or reported twice if the search by group gets a run's bounds wrong.
TEST_F(TriggerContactTest, ManyMovingCollidersOfSeveralGroupsMatchAnAllPairsSearch) {
    ExpectSwarmMatchesAllPairs(*this, 3);
}

// A route's planes bunched over one spot (a queue of planes, or a thousand
// on one route): they share every cell but never meet, so the search must
// not compare them pair by pair; the planes of another route and a collider
// of no group among them still meet each one they touch.
TEST_F(TriggerContactTest, CrowdOfOneGroupIsNotComparedPairByPair) {
    constexpr int kCount = 1000;
    const int routeA = 0, routeB = 0;
    for (int i = 0; i < kCount; ++i) {
        GameObject* go = Ball("a", {(i % 10) * 0.1f, (i / 10 % 10) * 0.1f, (i / 100) * 0.1f}, true, 0.36f);
        go->GetComponent<SphereCollider>()->SetContactGroup(&routeA);
    }
    GameObject* b1 = Ball("b1", {0, 0, 0}, true, 0.36f);
    GameObject* b2 = Ball("b2", {0.9f, 0.9f, 0.9f}, true, 0.36f);
    b1->GetComponent<SphereCollider>()->SetContactGroup(&routeB);
    b2->GetComponent<SphereCollider>()->SetContactGroup(&routeB);
    Ball("free", {0.45f, 0.45f, 0.45f}, true, 0.36f);
    // Who touches whom, from the centres: spheres of radius 0.36 meet within
    // 0.72 (no centre of the lattice lies near that distance; "free" is 0.78
    // from b1 and b2).
    const auto touching = [](Vector3 p) {
        size_t n = 0;
        for (int i = 0; i < kCount; ++i)
            if (Vector3::Distance(p, {(i % 10) * 0.1f, (i / 10 % 10) * 0.1f, (i / 100) * 0.1f}) <= 0.72f) ++n;
        return n;
    };
    const size_t expectedPairs =
        touching({0, 0, 0}) + touching({0.9f, 0.9f, 0.9f}) + touching({0.45f, 0.45f, 0.45f});
    const Log got = StepLog();
    const Physics::ContactStats& s = Physics::LastContactStats();
    EXPECT_EQ(s.overlappingPairs, expectedPairs);
    EXPECT_EQ(got.size(), 2 * expectedPairs);
    EXPECT_EQ(std::count(got.begin(), got.end(), "a<a"), 0);
    // Pair by pair the crowd alone would be about half a million comparisons per cell it fills.
    EXPECT_LT(s.cellPairs, 30u * kCount);
}

TEST_F(TriggerContactTest, PairSearchStaysLinearForSpreadColliders) {
    // 1000 planes that do not touch, in layouts that defeat a single-axis sweep,
    // plus a ground box under everything. An all-pairs search would compare ~500 000 pairs.
    constexpr int kCount = 1000;
    struct Case {
        const char* name;
        std::function<Vector3(int)> place;
    };
    const Case cases[] = {
        {"one north-south line", [](int i) { return Vector3{0, 5, i * 1.5f}; }},
        {"a square grid", [](int i) { return Vector3{(i % 32) * 1.5f, 5, (i / 32) * 1.5f}; }},
        {"two heights over one spot", [](int i) { return Vector3{(i % 2) * 0.1f, 4.0f + (i % 2), (i / 2) * 1.5f}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().Reset();
        AddBox("ground", {0, 0, 0}, {4000, 0, 4000});
        for (int i = 0; i < kCount; ++i) AddSphere("plane", c.place(i), 0.4f, true);
        Step();
        const Physics::ContactStats& s = Physics::LastContactStats();
        EXPECT_EQ(s.colliders, static_cast<size_t>(kCount) + 1);
        EXPECT_EQ(s.overlappingPairs, 0u);
        EXPECT_LT(s.candidateTests, 10u * kCount);
    }
}
