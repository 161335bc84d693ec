/*
 * Drives a scene through the shared engine, one Step per frame, and checks when component hooks
 * run, how transforms keep their world positions, what destroying an object does and when the
 * version counters move. The test components write into lists reached through two global pointers,
 * g_calls and g_updated, and a test compares what was written with what it expects. SceneFixture
 * resets the engine around a test and points g_calls at its own list; PassOrder adds named actors
 * and turns one frame into a single string. The tests with random changes work out the right
 * answer a second way, by walking up the parents, so they do not lean on values the scene keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"

using namespace engine;

namespace {
// Points at the running fixture's list. While it is null, Probe and Actor log nothing, so their
// hooks may run outside a test.
std::vector<std::string>* g_calls = nullptr;

// Writes one entry per hook, such as "p:Awake", so the list shows both which hooks ran and in what
// order.
class Probe : public Component {
    AR_COMPONENT(Probe)
public:
    // Read at the moment a hook runs, not when the component is added. Hooks that run inside
    // AddComponent therefore still log "p", even if the caller sets another name on the returned
    // pointer.
    std::string tagName = "p";
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) {
        if (g_calls) g_calls->push_back(tagName + ":" + what);
    }
};

struct Spawner : Component {
    AR_COMPONENT(Spawner)
public:
    int frames = 0;
    void Update() override {
        // The old value of frames is compared, so only the first Update adds a Probe. The name is
        // set after AddComponent returns, which splits the log: "p:Awake" and "p:OnEnable" first,
        // then "late:Start" and what follows.
        if (frames++ == 0) gameObject()->AddComponent<Probe>()->tagName = "late";
    }
};

struct SceneFixture : ::testing::Test {
    std::vector<std::string> calls;
    void SetUp() override {
        // The engine is one instance shared by the tests, so what an earlier test left is dropped
        // here. g_calls is set only afterwards, which keeps hooks fired by this reset out of the
        // new list.
        Engine::Get().Reset();
        g_calls = &calls;
    }
    void TearDown() override {
        // The reset comes before the pointer is cleared: a hook it fires still finds a live list.
        // Once the fixture is gone the list is gone too, so the pointer must not outlive it.
        Engine::Get().Reset();
        g_calls = nullptr;
    }
    Scene& scene() { return Engine::Get().scene(); }
};
}  // namespace

TEST_F(SceneFixture, LifecycleRunsInDocumentedOrder) {
    GameObject* go = scene().CreateGameObject("A");
    go->AddComponent<Probe>();
    // The first Step gives Start, Update and LateUpdate; Awake and OnEnable belong to adding the
    // component to an active object.
    Engine::Get().Step(0.016f);
    // Switching off and on again gives one OnDisable and one OnEnable, with no second Awake or
    // Start in the expected list.
    go->SetActive(false);
    go->SetActive(true);
    scene().Destroy(go);
    // Checked before the next Step: a Ref built from the pointer after Destroy must already give
    // null.
    EXPECT_TRUE(Ref<GameObject>(go).Get() == nullptr);
    // The expected list holds a single Update, so this second frame must not run any pass on the
    // destroyed object.
    Engine::Get().Step(0.016f);
    const std::vector<std::string> expected{"p:Awake",     "p:OnEnable", "p:Start",     "p:Update",
                                            "p:LateUpdate", "p:OnDisable", "p:OnEnable", "p:OnDisable",
                                            "p:OnDestroy"};
    EXPECT_EQ(calls, expected);
}

TEST_F(SceneFixture, InactiveObjectWakesOnlyWhenActivated) {
    auto tmpl = std::make_unique<GameObject>("T");
    // Switched off before the Probe is added. The copy takes over this state, which is why
    // Instantiate below may not log anything.
    tmpl->SetActive(false);
    tmpl->AddComponent<Probe>()->tagName = "copied";
    GameObject* copy = scene().Instantiate(*tmpl);
    EXPECT_TRUE(calls.empty());
    copy->SetActive(true);
    // Exactly two entries: activation wakes and enables at once, while Start waits for a Step, and
    // none is run here.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "copied:Awake");  // fields were copied before Awake
    EXPECT_EQ(calls[1], "copied:OnEnable");
}

TEST_F(SceneFixture, FindByPathAndDeepInstantiateKeepNamesOrderAndLocals) {
    // The template is owned here and never enters the scene, so its Probe stays asleep although
    // its objects are active.
    auto tmpl = std::make_unique<GameObject>("Root");
    GameObject* bg = tmpl->CreateChild("BG");
    bg->transform().SetLocalPosition({1, 2, 3});
    bg->CreateChild("btnClose")->AddComponent<Probe>()->tagName = "btn";
    tmpl->CreateChild("Title");

    GameObject* parent = scene().CreateGameObject("Canvas");
    GameObject* copy = scene().Instantiate(*tmpl, &parent->transform());
    // A path given to an object starts at its children and leaves out its own name; the scene's
    // Find further down starts with the name of a root.
    ASSERT_NE(copy->Find("BG/btnClose"), nullptr);
    EXPECT_EQ(copy->Find("BG/missing"), nullptr);
    // Index 1 because BG was created first and holds index 0; the copy must keep the template's
    // sibling order.
    EXPECT_EQ(copy->transform().GetChild(1)->gameObject()->name(), "Title");
    // Canvas and Root were never moved, so the world position of BG equals the local one that was
    // copied.
    EXPECT_EQ(copy->Find("BG")->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(scene().Find("Canvas/Root/BG/btnClose"), copy->Find("BG/btnClose"));
    // The parent is active, so the copy wakes during Instantiate. "btn" rather than "p" shows that
    // the field was copied before Awake ran.
    EXPECT_EQ(calls, (std::vector<std::string>{"btn:Awake", "btn:OnEnable"}));
    // The template itself never woke and is untouched.
    EXPECT_FALSE(tmpl->Find("BG/btnClose")->GetComponent<Probe>()->HasAwoken());
}

TEST_F(SceneFixture, SetParentKeepsOrResetsWorldPosition) {
    GameObject* a = scene().CreateGameObject("A");
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetLocalScale({2, 2, 2});
    GameObject* b = scene().CreateGameObject("B");
    b->transform().SetLocalPosition({1, 1, 1});
    // Keeping the world position means solving for a new local one: B stays at x = 1, so its local
    // x is (1 - 10) / 2 = -4.5. Its local scale is halved as well, which leaves the overall scale
    // at 1.
    b->transform().SetParent(&a->transform(), true);
    EXPECT_NEAR(b->transform().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b->transform().localPosition().x, -4.5f, 1e-5f);
    EXPECT_NEAR(b->transform().lossyScale().x, 1.0f, 1e-5f);
    GameObject* c = scene().CreateGameObject("C");
    c->transform().SetLocalPosition({1, 0, 0});
    // Here the local position is kept and the object jumps: 10 + 2 * 1 = 12.
    c->transform().SetParent(&a->transform(), false);
    EXPECT_NEAR(c->transform().position().x, 12.0f, 1e-5f);
    EXPECT_EQ(a->transform().childCount(), 2);
    // C was attached after B and so had index 1; this moves it to 0.
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(c->transform().GetSiblingIndex(), 0);
    // B and C left the list of roots when they got a parent, so only A remains.
    EXPECT_EQ(scene().roots().size(), 1u);
}

// World positions are kept between reads; every change above an object must
// still move it, however deep and however the change is made.
TEST_F(SceneFixture, WorldPositionFollowsEveryChangeAbove) {
    // One way of moving something above the leaf. The callback gets the objects built afresh for
    // that case, and the text names the case in a failure.
    struct Case {
        const char* what;
        std::function<void(GameObject* top, GameObject* mid, GameObject* other)> change;
    };
    const std::vector<Case> cases = {
        {"local position", [](GameObject* top, GameObject*, GameObject*) { top->transform().SetLocalPosition({5, -2, 1}); }},
        {"world position", [](GameObject* top, GameObject*, GameObject*) { top->transform().SetPosition({-3, 4, 0}); }},
        {"rotation", [](GameObject* top, GameObject*, GameObject*) { top->transform().SetLocalRotation(Quaternion::Euler({0, 0, 90})); }},
        {"euler angles", [](GameObject*, GameObject* mid, GameObject*) { mid->transform().SetLocalEulerAngles({0, 0, -45}); }},
        {"world rotation", [](GameObject*, GameObject* mid, GameObject*) { mid->transform().SetRotation(Quaternion::Euler({0, 0, 30})); }},
        {"scale", [](GameObject* top, GameObject*, GameObject*) { top->transform().SetLocalScale({3, 3, 3}); }},
        {"re-parented keeping locals", [](GameObject*, GameObject* mid, GameObject* other) { mid->transform().SetParent(&other->transform(), false); }},
        {"re-parented keeping the world", [](GameObject*, GameObject* mid, GameObject* other) {
             // The move to the new parent leaves the leaf where it was, so it alone would show
             // little. Moving that parent afterwards proves that the leaf now follows it and no
             // longer the old one.
             mid->transform().SetParent(&other->transform(), true);
             other->transform().SetLocalPosition({0, 9, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With these numbers the leaf starts at (3, 4, 0): its (0, 1, 0) plus mid's (1, 0, 0)
        // gives (1, 1, 0), doubled by top's scale and shifted by (1, 2, 0). Setting top's local
        // position to (5, -2, 1) must then give (7, 0, 1).
        GameObject* top = scene().CreateGameObject("top");
        top->transform().SetLocalPosition({1, 2, 0});
        top->transform().SetLocalScale({2, 2, 2});
        GameObject* mid = top->CreateChild("mid");
        mid->transform().SetLocalPosition({1, 0, 0});
        GameObject* leaf = mid->CreateChild("leaf");
        leaf->transform().SetLocalPosition({0, 1, 0});
        GameObject* other = scene().CreateGameObject("other");
        other->transform().SetLocalPosition({-7, 0, 0});
        other->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
        (void)leaf->transform().position();  // read once before the change
        (void)leaf->transform().worldToLocalMatrix();
        // The two reads above come first on purpose: a position and an inverse matrix kept from
        // them would now be out of date, and the checks below would see it.
        c.change(top, mid, other);

        // What the chain of locals gives, from the leaf up.
        Vector3 expected = leaf->transform().localPosition();
        // The leaf's local position is already in mid's space, so the walk starts at mid. Each
        // step takes the point into the next parent's space, and after the root it is in world
        // space.
        for (Transform* t = &mid->transform(); t; t = t->parent())
            expected = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()).MultiplyPoint(expected);
        const Vector3 got = leaf->transform().position();
        EXPECT_NEAR(got.x, expected.x, 1e-4f);
        EXPECT_NEAR(got.y, expected.y, 1e-4f);
        EXPECT_NEAR(got.z, expected.z, 1e-4f);
        // The leaf's own world position must map back to its local origin. This checks the inverse
        // matrix, which could stay stale even when the position is right.
        const Vector3 back = leaf->transform().InverseTransformPoint(got);
        EXPECT_NEAR(back.x, 0.0f, 1e-4f);
        EXPECT_NEAR(back.y, 0.0f, 1e-4f);
        // A child added under the changed object starts where its parent is.
        GameObject* late = leaf->CreateChild("late");
        // The new child has had no local position set and no earlier read, so it must take its
        // parent's place after the change, not the one before.
        const Vector3 lateAt = late->transform().position();
        EXPECT_NEAR(lateAt.x, got.x, 1e-4f);
        EXPECT_NEAR(lateAt.y, got.y, 1e-4f);
        // Both roots have to go, since some cases leave mid and the leaf under the other one. The
        // Step then clears them away before the next case builds its own.
        scene().Destroy(top);
        scene().Destroy(other);
        Engine::Get().Step(0.016f);
    }
}

// World positions are kept between reads and only some parts of a moving
// tree are read (a plane's trail now and then, its shadow never): whatever
// mix of moves and reads, each read gives what the chain of locals gives.
TEST_F(SceneFixture, WorldPositionsStayRightThroughMovesAndPartialReads) {
    // root -> a -> (b -> c, d); e stands apart and b is moved under it and back.
    GameObject* root = scene().CreateGameObject("root");
    // Two branches under a and one object outside let a read touch one part of the tree while its
    // neighbours stay stale.
    GameObject* a = root->CreateChild("a");
    GameObject* b = a->CreateChild("b");
    GameObject* c = b->CreateChild("c");
    GameObject* d = a->CreateChild("d");
    GameObject* e = scene().CreateGameObject("e");
    const std::vector<GameObject*> nodes = {root, a, b, c, d, e};
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->transform().SetLocalPosition({static_cast<float>(i), 1.0f, -static_cast<float>(i)});
    // Uses only local values and parent links, which are set directly and never derived from a
    // kept world position, so it stays right even if those go stale.
    const auto expectedOf = [](const Transform& t) {
        Vector3 p = t.localPosition();
        for (const Transform* up = t.parent(); up; up = up->parent())
            p = Matrix4x4::TRS(up->localPosition(), up->localRotation(), up->localScale()).MultiplyPoint(p);
        return p;
    };
    // The fixed seed repeats the same sequence on each run with the same library, so a failing
    // step number can be reached again.
    std::mt19937 rng(7);
    // Both ends of this distribution are included, hence size minus one.
    std::uniform_int_distribution<size_t> pick(0, nodes.size() - 1);
    std::uniform_int_distribution<int> what(0, 5);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    for (int step = 0; step < 600; ++step) {
        Transform& t = nodes[pick(rng)]->transform();
        switch (what(rng)) {
            case 0: t.SetLocalPosition({value(rng), value(rng), value(rng)}); break;
            case 1: t.SetPosition({value(rng), value(rng), value(rng)}); break;
            case 2: t.SetLocalEulerAngles({0, value(rng) * 30.0f, value(rng) * 30.0f}); break;
            // The factor lies between 0.6 and 2.4 and is the same on all axes. It never reaches
            // zero, so a parent's matrix can be inverted when a world position is set or kept.
            case 3: t.SetLocalScale(Vector3::One() * (1.5f + value(rng) * 0.3f)); break;
            case 4:
                // Swaps b between a and e, taking c along. Neither a nor e is ever moved under
                // another object here, so no loop can form. World values are kept on even steps
                // and local ones on odd steps.
                b->transform().SetParent(b->transform().parent() == &a->transform() ? &e->transform() : &a->transform(),
                                         step % 2 == 0);
                break;
            default: break;  // only reads
        }
        // Reads of a few parts, the others left stale.
        for (int r = 0; r < 2; ++r) {
            // Only two nodes are looked at per step, so changes pile up unread on the others for
            // several steps before a read has to take them all in.
            const Transform& seen = nodes[pick(rng)]->transform();
            // Every third step reads through the matrix instead of the position. Applying it to
            // the zero point gives the object's origin, so both ways must agree with the same
            // expected value.
            const Vector3 got = step % 3 == 0 ? seen.localToWorldMatrix().MultiplyPoint(Vector3{})
                                              : seen.position();
            const Vector3 expected = expectedOf(seen);
            // An assertion that ends the test, because later steps build on the same tree. The
            // step and the object's name tell where it first went wrong.
            ASSERT_NEAR(got.x, expected.x, 1e-3f) << "step " << step << " " << seen.gameObject()->name();
            ASSERT_NEAR(got.y, expected.y, 1e-3f) << "step " << step << " " << seen.gameObject()->name();
            ASSERT_NEAR(got.z, expected.z, 1e-3f) << "step " << step << " " << seen.gameObject()->name();
        }
    }
}

TEST_F(SceneFixture, RefTellsDestroyedFromLive) {
    GameObject* a = scene().CreateGameObject("A");
    GameObject* child = a->CreateChild("child");
    Ref<GameObject> ra(a), rc(child);
    EXPECT_TRUE(ra && rc);
    scene().Destroy(a);
    // Already dead before the Step, though only the parent was passed to Destroy.
    EXPECT_FALSE(rc.IsAlive());  // children go with their parent
    Engine::Get().Step(0.016f);
    EXPECT_EQ(ra.Get(), nullptr);
    // Looked at only after the Step, since a destroyed root may stay in the list until then,
    // marked as pending.
    EXPECT_TRUE(scene().roots().empty());
}

TEST_F(SceneFixture, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject* go = scene().CreateGameObject("S");
    go->AddComponent<Spawner>();
    // The Spawner starts and updates in this frame and adds its Probe in the middle of the Update
    // pass. The Probe gets no Start, Update or LateUpdate yet.
    Engine::Get().Step(0.016f);
    // Awake and OnEnable run inside AddComponent, before the caller sets fields.
    EXPECT_EQ(calls, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    Engine::Get().Step(0.016f);
    // The list was not cleared, so indexes 0 and 1 are still the entries of the first frame.
    EXPECT_EQ(calls[2], "late:Start");
    EXPECT_EQ(calls[3], "late:Update");
}

namespace {
// Logs its passes as "name.S", "name.U", "name.L" and runs what a test gives
// it inside them.
class Actor : public Component {
    AR_COMPONENT(Actor)
public:
    std::string name = "a";
    std::function<void()> onStart, onUpdate, onLateUpdate;
    void Start() override { Pass("S", onStart); }
    void Update() override { Pass("U", onUpdate); }
    void LateUpdate() override { Pass("L", onLateUpdate); }

private:
    void Pass(const char* what, const std::function<void()>& then) {
        // The entry is written before the callback runs, so whatever the callback sets off shows
        // up after the pass that caused it.
        if (g_calls) g_calls->push_back(name + "." + what);
        if (then) then();
    }
};

// Keeps the actors and their objects by name, so that a callback can look up something that is
// made only after the callback was set.
struct PassOrder : SceneFixture {
    std::map<std::string, Actor*> actors;
    std::map<std::string, GameObject*> objects;

    // An actor on an object of its own (a root unless `parent` is given).
    Actor* Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* go = scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        // Done before the Actor is added, so an actor on an inactive object does not wake while it
        // is being built.
        go->SetActive(active);
        objects[name] = go;
        return Put(go, name);
    }
    // Can also put a further actor on an object that already has one. The name must be new, as the
    // map keeps only the last actor for a name.
    Actor* Put(GameObject* go, const std::string& name) {
        Actor* a = go->AddComponent<Actor>();
        a->name = name;
        actors[name] = a;
        return a;
    }
    // The passes of one frame, space-separated.
    std::string Frame() {
        // Drops what was logged since the last frame, so frames run during the setup of a case do
        // not show up in the result.
        calls.clear();
        Engine::Get().Step(0.016f);
        std::string s;
        for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
        return s;
    }
};
}  // namespace

TEST_F(PassOrder, ComponentsRunInTheOrderTheyWereAddedWhateverTheTree) {
    // The entry object is made first, so its update runs first in every frame.
    GameObject* p = Make("P")->gameObject();
    Make("Q", p);
    Make("R");
    // Sits on the first object but was added last, so it must run after Q and R. Running object by
    // object would put it right behind P.
    Put(p, "P2");
    // Each pass goes through all components before the next one begins: all starts, then all
    // updates, then all late updates.
    EXPECT_EQ(Frame(), "P.S Q.S R.S P2.S P.U Q.U R.U P2.U P.L Q.L R.L P2.L");
    EXPECT_EQ(Frame(), "P.U Q.U R.U P2.U P.L Q.L R.L P2.L");
}

TEST_F(PassOrder, ChangesMadeDuringAPassFollowTheFixedRules) {
    struct Case {
        const char* what;
        // Builds the scene; the frame after it is the one checked.
        std::function<void(PassOrder&)> setUp;
        // The expected logs of two frames in a row: the one in which the change happens and the
        // one after it, which shows what lasts.
        std::string frame, next;
    };
    const Case cases[] = {
        {"a component added in Update starts next frame, after the others",
         [](PassOrder& t) {
             Actor* a = t.Make("A");
             t.Make("B");
             a->onUpdate = [&t, a] {
                 t.Put(a->gameObject(), "N");
                 // Cleared so that the second frame adds no further N.
                 a->onUpdate = nullptr;
             };
         },
         "A.S B.S A.U B.U A.L B.L", "N.S A.U B.U N.U A.L B.L N.L"},
        {"a component added in Start starts next frame",
         [](PassOrder& t) {
             Actor* a = t.Make("A");
             a->onStart = [&t, a] { t.Put(a->gameObject(), "N"); };
         },
         "A.S A.U A.L", "N.S A.U N.U A.L N.L"},
        {"a later object destroyed in Update runs no more",
         [](PassOrder& t) {
             Actor* a = t.Make("A");
             a->onUpdate = [&t, a] {
                 // B has had its Start by now, so "B.S" stays in the log and only its later passes
                 // are gone. C is there to show that the pass carries on behind the gap.
                 t.scene().Destroy(t.objects["B"]);
                 a->onUpdate = nullptr;
             };
             t.Make("B");
             t.Make("C");
         },
         "A.S B.S C.S A.U C.U A.L C.L", "A.U C.U A.L C.L"},
        {"an object that destroys itself in Update has no LateUpdate",
         [](PassOrder& t) {
             Actor* a = t.Make("A");
             a->onUpdate = [&t, a] { t.scene().Destroy(a->gameObject()); };
             t.Make("B");
         },
         "A.S B.S A.U B.U B.L", "B.U B.L"},
        {"a later component disabled in Update skips both passes",
         [](PassOrder& t) {
             t.Make("A")->onUpdate = [&t] { t.actors["B"]->SetEnabled(false); };
             t.Make("B");
         },
         "A.S B.S A.U A.L", "A.U A.L"},
        {"a component disabled in LateUpdate still had its Update",
         [](PassOrder& t) {
             t.Make("A")->onLateUpdate = [&t] { t.actors["B"]->SetEnabled(false); };
             t.Make("B");
         },
         "A.S B.S A.U B.U A.L", "A.U A.L"},
        {"started components enabled in Update: the later one updates now, the earlier one from LateUpdate on",
         [](PassOrder& t) {
             // X comes before A in the order and Y after it. When A updates, X's turn has passed
             // and Y's is still to come, so this frame gives "Y.U" but no "X.U", and late updates
             // for both.
             t.Make("X");
             t.Make("A")->onUpdate = [&t] {
                 t.actors["X"]->SetEnabled(true);
                 t.actors["Y"]->SetEnabled(true);
             };
             t.Make("Y");
             // One full frame lets X and Y have their Start before they are disabled, so enabling
             // them again needs no new one.
             t.Frame();
             t.actors["X"]->SetEnabled(false);
             t.actors["Y"]->SetEnabled(false);
         },
         "A.U Y.U X.L A.L Y.L", "X.U A.U Y.U X.L A.L Y.L"},
        {"a never-started object activated in Update starts next frame",
         [](PassOrder& t) {
             // Unlike the started components above, neither E nor L has had a Start. The Start
             // pass is over when A updates, so even L, which comes later, waits for the next
             // frame.
             t.Make("E", nullptr, false);
             t.Make("A")->onUpdate = [&t] {
                 t.objects["E"]->SetActive(true);
                 t.objects["L"]->SetActive(true);
             };
             t.Make("L", nullptr, false);
         },
         "A.S A.U A.L", "E.S L.S E.U A.U L.U E.L A.L L.L"},
        {"a pooled object taken again in Update updates at once when it comes later",
         [](PassOrder& t) {
             t.Make("E");
             t.Make("A")->onUpdate = [&t] {
                 t.objects["E"]->SetActive(true);
                 t.objects["L"]->SetActive(true);
             };
             t.Make("L");
             // This frame runs the starts and also A's callback, which changes nothing as both
             // objects are still active. Only then are they put away.
             t.Frame();
             t.objects["E"]->SetActive(false);
             t.objects["L"]->SetActive(false);
         },
         "A.U L.U E.L A.L L.L", "E.U A.U L.U E.L A.L L.L"},
        {"an object activated in Start starts in the same pass when it comes later",
         [](PassOrder& t) {
             // L lies behind A in the order, so the running Start pass still reaches it and the
             // rest of the frame runs as usual.
             t.Make("A")->onStart = [&t] { t.objects["L"]->SetActive(true); };
             t.Make("L", nullptr, false);
         },
         "A.S L.S A.U L.U A.L L.L", "A.U L.U A.L L.L"},
        {"a parent deactivated in Update stops its children's passes",
         [](PassOrder& t) {
             // Only the parent is switched off, yet its child C must stop as well. Z, which is not
             // below it, goes on.
             t.Make("A")->onUpdate = [&t] { t.objects["P"]->SetActive(false); };
             GameObject* p = t.Make("P")->gameObject();
             t.Make("C", p);
             t.Make("Z");
         },
         "A.S P.S C.S Z.S A.U Z.U A.L Z.L", "A.U Z.U A.L Z.L"},
        {"a child moved under an inactive parent in Update stops, moved back it runs again",
         [](PassOrder& t) {
             Actor* a = t.Make("A");
             t.Make("H", nullptr, false);
             t.Make("C");
             // H is inactive, so C loses its Update in this frame. A's LateUpdate moves it back to
             // the root before C's turn in that pass, which is why the log has "C.L" without
             // "C.U".
             a->onUpdate = [&t] { t.objects["C"]->transform().SetParent(&t.objects["H"]->transform()); };
             a->onLateUpdate = [&t, a] {
                 a->onUpdate = nullptr;
                 a->onLateUpdate = nullptr;
                 t.objects["C"]->transform().SetParent(nullptr);
             };
         },
         "A.S C.S A.U A.L C.L", "A.U C.U A.L C.L"},
        {"a component made after one was destroyed takes its place in the order",
         [](PassOrder& t) {
             t.Make("A");
             t.Make("B");
             t.Make("C");
             t.Frame();
             t.scene().Destroy(t.objects["B"]);
             // The frame between Destroy and the new object lets B go for good and frees its
             // place. D then runs between A and C although it was made last.
             t.Frame();
             t.Make("D");
         },
         "D.S A.U D.U C.U A.L D.L C.L", "A.U D.U C.U A.L D.L C.L"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty engine. The maps are cleared with it, because their
        // pointers lead to objects of the case before.
        Engine::Get().Reset();
        actors.clear();
        objects.clear();
        c.setUp(*this);
        EXPECT_EQ(Frame(), c.frame) << c.what;
        EXPECT_EQ(Frame(), c.next) << c.what;
    }
}

namespace {
std::vector<const Component*>* g_updated = nullptr;

class Ticker : public Component {
    AR_COMPONENT(Ticker)
public:
    void Update() override {
        // Stores the address instead of a name, so that an update can be matched to one exact
        // component among many alike.
        if (g_updated) g_updated->push_back(this);
    }
};

// Active in the hierarchy by walking the parents, as the definition says.
bool ActiveByParents(const GameObject* g) {
    // An object without a parent ends the walk, so a root counts as active when its own flag is
    // set.
    for (; g; g = g->parentObject())
        if (!g->activeSelf()) return false;
    return true;
}

void CollectTree(GameObject* g, std::vector<GameObject*>& objects, std::vector<Ticker*>& tickers) {
    objects.push_back(g);
    // Destroyed components can still be in the list until they are cleared away, so those marked
    // as pending are left out.
    for (auto& c : g->components())
        if (auto* t = dynamic_cast<Ticker*>(c.get()); t && !t->IsDestroyPending()) tickers.push_back(t);
    for (auto& ch : g->children()) CollectTree(ch.get(), objects, tickers);
}
}  // namespace

TEST_F(SceneFixture, UpdatesReachExactlyTheActiveComponentsThroughAnyMixOfChanges) {
    std::vector<const Component*> updated;
    g_updated = &updated;
    std::mt19937 rng(20261224);
    // Gives 0 to n - 1. The argument must not be 0, since n - 1 would wrap round to a huge number;
    // callers test for empty lists first.
    auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    std::vector<GameObject*> objects;
    std::vector<Ticker*> tickers;
    // Collects the live objects and tickers anew. It runs before each change because the change
    // before may have destroyed some, and their old pointers must not be picked.
    auto refresh = [&] {
        objects.clear();
        tickers.clear();
        for (auto& r : scene().roots())
            if (!r->IsDestroyPending()) CollectTree(r.get(), objects, tickers);
        std::erase_if(objects, [](GameObject* g) { return g->IsDestroyPending(); });
    };
    for (int frame = 0; frame < 300; ++frame) {
        for (int op = 0; op < 6; ++op) {
            refresh();
            // With nothing in the scene only creation is possible, and the two picks below stay
            // null. The other kinds use them without a check and rely on this.
            const size_t kind = objects.empty() ? 0 : pick(9);
            GameObject* some = objects.empty() ? nullptr : objects[pick(objects.size())];
            GameObject* other = objects.empty() ? nullptr : objects[pick(objects.size())];
            switch (kind) {
                case 0: {
                    // With an object to choose from, two in three new ones get a parent and the
                    // rest become roots.
                    GameObject* go = scene().CreateGameObject("o", other && pick(3) ? &other->transform() : nullptr);
                    go->SetActive(pick(3) != 0);
                    for (size_t k = pick(3); k > 0; --k) go->AddComponent<Ticker>();
                    break;
                }
                case 1: some->SetActive(!some->activeSelf()); break;
                case 2:
                    if (!tickers.empty()) {
                        Ticker* t = tickers[pick(tickers.size())];
                        t->SetEnabled(!t->enabled());
                    }
                    break;
                // Both objects are picked independently, so this can ask for an object to be put
                // under itself or under one of its own descendants, and the checks below must hold
                // after that too.
                case 3: some->transform().SetParent(pick(4) ? &other->transform() : nullptr, pick(2) != 0); break;
                case 4:
                    if (pick(3) == 0) scene().Destroy(some);
                    break;
                case 5:
                    if (!tickers.empty()) scene().Destroy(tickers[pick(tickers.size())]);
                    break;
                case 6:
                    // Copies the whole tree below the object, so the scene could double each time.
                    // The limit is tested before copying, so one copy may still go past 200, after
                    // which copying stops until the count has dropped.
                    if (objects.size() < 200) scene().Instantiate(*some, pick(2) ? &other->transform() : nullptr);
                    break;
                case 7: some->AddComponent<Ticker>(); break;
                default: break;
            }
        }
        refresh();
        for (GameObject* g : objects) ASSERT_EQ(g->activeInHierarchy(), ActiveByParents(g)) << "frame " << frame;
        std::vector<const Component*> expected;
        // A component added since the last Step counts too: it starts and updates within the same
        // Step.
        for (Ticker* t : tickers)
            if (t->enabled() && ActiveByParents(t->gameObject())) expected.push_back(t);
        updated.clear();
        Engine::Get().Step(0.016f);
        // Order is not checked here, so both lists are sorted by address. Repeats remain in the
        // list, so a component updated twice fails just like one that was missed.
        std::sort(expected.begin(), expected.end());
        std::sort(updated.begin(), updated.end());
        ASSERT_EQ(updated, expected) << "frame " << frame;
    }
    g_updated = nullptr;
}

namespace {
class LateOnly : public Component {
    AR_COMPONENT(LateOnly)
public:
    void LateUpdate() override { g_calls->push_back("late"); }
};
// Declares no type of its own: its added Update must still run.
class LateAndUpdate : public LateOnly {
public:
    void Update() override { g_calls->push_back("update"); }
};
// Has a type of its own but no hooks of its own; all three must be found in the class it derives
// from.
class InheritsActor : public Actor {
    AR_COMPONENT(InheritsActor)
};
}  // namespace

TEST_F(PassOrder, HooksDeclaredAnywhereBelowComponentAreCalled) {
    scene().CreateGameObject("L")->AddComponent<LateOnly>();
    scene().CreateGameObject("U")->AddComponent<LateAndUpdate>();
    scene().CreateGameObject("I")->AddComponent<InheritsActor>()->name = "I";
    // The two "late" entries come from L and from U, which inherits that hook. L declares no
    // Update, so the Update pass shows only U and I.
    EXPECT_EQ(Frame(), "I.S update I.U late late I.L");
    EXPECT_EQ(Frame(), "update I.U late late I.L");
}

// What a component caches of its own tree (an animator's alpha targets) stays
// valid exactly while the tree version of its object stays the same: every
// change below it moves the version on, changes elsewhere in the scene (a
// crash's blast taken from the pool, a label added to another airport) do not.
TEST_F(SceneFixture, TreeVersionMovesOnWithChangesBelowAnObjectAndOnlyThen) {
    // inTree tells whether the change happens below mid, and so whether mid's version must differ
    // afterwards.
    struct Case {
        const char* change;
        bool inTree;
        std::function<void(GameObject* mid, GameObject* leaf, GameObject* other)> run;
    };
    const std::vector<Case> cases = {
        {"component added below", true, [](GameObject*, GameObject* leaf, GameObject*) { leaf->AddComponent<Probe>(); }},
        {"component below destroyed", true,
         [this](GameObject*, GameObject* leaf, GameObject*) { scene().Destroy(leaf->GetComponent<Probe>()); }},
        {"object below destroyed and freed", true,
         [this](GameObject*, GameObject* leaf, GameObject*) {
             scene().Destroy(leaf);
             // Frees the object at once instead of waiting for a Step, so the version is compared
             // after the object has really gone.
             scene().FlushDestroyed();
         }},
        {"child created below", true, [](GameObject*, GameObject* leaf, GameObject*) { leaf->CreateChild("new"); }},
        {"object below moved among its siblings", true,
         [](GameObject*, GameObject* leaf, GameObject*) { leaf->transform().SetAsLastSibling(); }},
        {"object below moved out of the tree", true,
         [](GameObject*, GameObject* leaf, GameObject* other) { leaf->transform().SetParent(&other->transform()); }},
        {"object moved into the tree", true,
         [](GameObject*, GameObject* leaf, GameObject* other) { other->transform().SetParent(&leaf->transform()); }},
        {"component added elsewhere", false, [](GameObject*, GameObject*, GameObject* other) { other->AddComponent<Probe>(); }},
        {"object elsewhere destroyed and freed", false,
         [this](GameObject*, GameObject*, GameObject* other) {
             scene().Destroy(other);
             scene().FlushDestroyed();
         }},
        {"root created", false, [this](GameObject*, GameObject*, GameObject*) { scene().CreateGameObject("Another"); }},
        {"the tree itself moved under another object", false,
         [](GameObject* mid, GameObject*, GameObject* other) { mid->transform().SetParent(&other->transform()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Engine::Get().Reset();
        GameObject* top = scene().CreateGameObject("Top");
        GameObject* mid = top->CreateChild("mid");
        GameObject* leaf = mid->CreateChild("leaf");
        leaf->AddComponent<Probe>();
        // A second child gives the move among siblings something to pass: leaf goes from index 0
        // to 1.
        mid->CreateChild("leaf2");
        GameObject* other = scene().CreateGameObject("Other")->CreateChild("o");
        // Taken after the tree is built, as building it moves the versions too.
        const std::uint64_t midBefore = mid->TreeVersion(), topBefore = top->TreeVersion();
        const std::uint64_t hierarchyBefore = GameObject::HierarchyVersion();
        c.run(mid, leaf, other);
        // The counter for the whole scene must move in every case, also in those that leave mid's
        // own version alone.
        EXPECT_NE(GameObject::HierarchyVersion(), hierarchyBefore) << "the scene's order may have changed";
        EXPECT_EQ(mid->TreeVersion() != midBefore, c.inTree);
        // In the last case mid leaves top with all it holds. Nothing below mid changes, but top
        // loses a child, so only top's version must differ. The test picks that case by the start
        // of its text, so rewording it changes the check.
        EXPECT_EQ(top->TreeVersion() != topBefore, c.inTree || std::string_view(c.change).starts_with("the tree"))
            << "a change below the object's children reaches every object above";
    }
    // A new object never holds a version another one held.
    const std::uint64_t last = scene().CreateGameObject("A")->TreeVersion();
    // Both objects are new and equally empty, so versions that simply started from the same number
    // for each object would fail here.
    EXPECT_NE(scene().CreateGameObject("B")->TreeVersion(), last);
}
