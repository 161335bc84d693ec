#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"

using namespace engine;

namespace {
std::vector<std::string>* g_calls = nullptr;

class Probe : public Component {
    AR_COMPONENT(Probe)
public:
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
        if (frames++ == 0) gameObject()->AddComponent<Probe>()->tagName = "late";
    }
};

struct SceneFixture : ::testing::Test {
    std::vector<std::string> calls;
    void SetUp() override {
        Engine::Get().Reset();
        g_calls = &calls;
    }
    void TearDown() override {
        Engine::Get().Reset();
        g_calls = nullptr;
    }
    Scene& scene() { return Engine::Get().scene(); }
};
}  // namespace

TEST_F(SceneFixture, LifecycleRunsInDocumentedOrder) {
    GameObject* go = scene().CreateGameObject("A");
    go->AddComponent<Probe>();
    Engine::Get().Step(0.016f);
    go->SetActive(false);
    go->SetActive(true);
    scene().Destroy(go);
    EXPECT_TRUE(Ref<GameObject>(go).Get() == nullptr);
    Engine::Get().Step(0.016f);
    const std::vector<std::string> expected{"p:Awake",     "p:OnEnable", "p:Start",     "p:Update",
                                            "p:LateUpdate", "p:OnDisable", "p:OnEnable", "p:OnDisable",
                                            "p:OnDestroy"};
    EXPECT_EQ(calls, expected);
}

TEST_F(SceneFixture, InactiveObjectWakesOnlyWhenActivated) {
    auto tmpl = std::make_unique<GameObject>("T");
    tmpl->SetActive(false);
    tmpl->AddComponent<Probe>()->tagName = "copied";
    GameObject* copy = scene().Instantiate(*tmpl);
    EXPECT_TRUE(calls.empty());
    copy->SetActive(true);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "copied:Awake");  // fields were copied before Awake
    EXPECT_EQ(calls[1], "copied:OnEnable");
}

TEST_F(SceneFixture, FindByPathAndDeepInstantiateKeepNamesOrderAndLocals) {
    auto tmpl = std::make_unique<GameObject>("Root");
    GameObject* bg = tmpl->CreateChild("BG");
    bg->transform().SetLocalPosition({1, 2, 3});
    bg->CreateChild("btnClose")->AddComponent<Probe>()->tagName = "btn";
    tmpl->CreateChild("Title");

    GameObject* parent = scene().CreateGameObject("Canvas");
    GameObject* copy = scene().Instantiate(*tmpl, &parent->transform());
    ASSERT_NE(copy->Find("BG/btnClose"), nullptr);
    EXPECT_EQ(copy->Find("BG/missing"), nullptr);
    EXPECT_EQ(copy->transform().GetChild(1)->gameObject()->name(), "Title");
    EXPECT_EQ(copy->Find("BG")->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(scene().Find("Canvas/Root/BG/btnClose"), copy->Find("BG/btnClose"));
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
    b->transform().SetParent(&a->transform(), true);
    EXPECT_NEAR(b->transform().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b->transform().localPosition().x, -4.5f, 1e-5f);
    EXPECT_NEAR(b->transform().lossyScale().x, 1.0f, 1e-5f);
    GameObject* c = scene().CreateGameObject("C");
    c->transform().SetLocalPosition({1, 0, 0});
    c->transform().SetParent(&a->transform(), false);
    EXPECT_NEAR(c->transform().position().x, 12.0f, 1e-5f);
    EXPECT_EQ(a->transform().childCount(), 2);
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(c->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(scene().roots().size(), 1u);
}

TEST_F(SceneFixture, RefTellsDestroyedFromLive) {
    GameObject* a = scene().CreateGameObject("A");
    GameObject* child = a->CreateChild("child");
    Ref<GameObject> ra(a), rc(child);
    EXPECT_TRUE(ra && rc);
    scene().Destroy(a);
    EXPECT_FALSE(rc.IsAlive());  // children go with their parent
    Engine::Get().Step(0.016f);
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_TRUE(scene().roots().empty());
}

TEST_F(SceneFixture, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject* go = scene().CreateGameObject("S");
    go->AddComponent<Spawner>();
    Engine::Get().Step(0.016f);
    // Awake and OnEnable run inside AddComponent, before the caller sets fields.
    EXPECT_EQ(calls, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    Engine::Get().Step(0.016f);
    EXPECT_EQ(calls[2], "late:Start");
    EXPECT_EQ(calls[3], "late:Update");
}
