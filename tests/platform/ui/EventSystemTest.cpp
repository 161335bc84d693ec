/*
 * Checks how a pointer position becomes a click: which object is hit, which button takes the
 * press, whether the release counts, and who is told. Tests drive EventSystem at three levels: raw
 * PointerDown, PointerMove and PointerUp; Process, which reads them from Input; and Tap, which
 * presses where a given button lies. Clicks are counted by listeners that write to local
 * variables, so a check is a comparison of counters before and after. EventSystem is used through
 * static calls, so its state is shared and an observer set in a test has to be cleared there.
 */
#include "UiTestSupport.h"

#include <functional>
#include <memory>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScrollRect.h"

namespace engine::uitest {
namespace {

// Adds the two helpers these tests share to the common UI fixture.
struct EventSystemTest : UiFixture {
    // A button with its own image, clicks counted.
    Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, int* clicks) {
        // The image comes first because it is what the pointer hits; the Button on the same object
        // then receives the click.
        Image* img = MakeImage(parent, name, pos, size);
        Button* b = img->gameObject()->AddComponent<Button>();
        // The lambda keeps the pointer, so the counter must stay alive for as long as the button
        // can be clicked.
        b->AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Gives a miss a name too, so the tables can expect "none" like any other result.
    static std::string NameAt(Vector2 p) {
        GameObject* hit = EventSystem::HitTest(p);
        return hit ? hit->name() : "none";
    }
};

// Each column stacks two or more elements on one point, so the name that comes back tells which
// rule decided. The boxes are 60 wide and 100 apart, so columns do not disturb each other.
TEST_F(EventSystemTest, HitTestPicksWhatIsDrawnOnTop) {
    // Each case is a column of the screen, x = 100, 200, ...; everything at y = 640.
    Canvas* high = MakeCanvas("High", 10);  // created first, sorts above
    Canvas* low = MakeCanvas("Low", 0);
    GameObject* lo = low->gameObject();
    GameObject* hi = high->gameObject();
    // Converts a column to an offset from the screen centre: column 1 gives 100 - 360 = -260,
    // which is screen x 100.
    auto at = [](int column) { return Vector2{100.0f * static_cast<float>(column) - 360.0f, 0.0f}; };

    MakeImage(lo, "EarlierSibling", at(1), {60, 60});
    MakeImage(lo, "LaterSibling", at(1), {60, 60});
    MakeImage(lo, "LowCanvas", at(2), {60, 60});
    MakeImage(hi, "HighCanvas", at(2), {60, 60});
    MakeImage(lo, "UnderNoRaycast", at(3), {60, 60});
    MakeImage(lo, "NoRaycast", at(3), {60, 60})->raycastTarget = false;
    MakeImage(lo, "UnderPassThrough", at(4), {60, 60});
    RectTransform* group = MakeBox(lo, "PassThrough", at(4), {60, 60});
    group->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // The image itself is still a raycast target; it is the group above it that lets the pointer
    // through.
    MakeImage(group->gameObject(), "InPassThrough", {0, 0}, {60, 60});
    MakeImage(lo, "UnderInactive", at(5), {60, 60});
    MakeImage(lo, "Inactive", at(5), {60, 60})->gameObject()->SetActive(false);
    Image* parent = MakeImage(lo, "Parent", at(6), {60, 60});
    MakeImage(parent->gameObject(), "Child", {0, 0}, {20, 20});
    // Lies at y 710..770, above the viewport's y 610..670 but within the 440..840 that the tall
    // row would cover. A hit at (700, 740) therefore has to respect the clipping to reach it.
    MakeImage(lo, "UnderClipped", at(7) + Vector2{0, 100}, {60, 60});
    RectTransform* list = MakeBox(lo, "List", at(7), {60, 60});
    list->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = MakeBox(list->gameObject(), "Content", {0, 0}, {60, 400});
    MakeImage(content->gameObject(), "TallRow", {0, 0}, {60, 400});  // pokes out of the viewport

    struct Case {
        Vector2 point;
        const char* expect;
    };
    // The child covers x 590..610, so x 600 finds it and x 620 falls through to its parent. At
    // (50, 50) there is only canvas, which does not count as a hit.
    const Case cases[] = {
        {{100, 640}, "LaterSibling"},   {{200, 640}, "HighCanvas"},       {{300, 640}, "UnderNoRaycast"},
        {{400, 640}, "UnderPassThrough"}, {{500, 640}, "UnderInactive"},  {{600, 640}, "Child"},
        {{620, 640}, "Parent"},         {{700, 640}, "TallRow"},          {{700, 740}, "UnderClipped"},
        {{50, 50}, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(NameAt(c.point), c.expect) << c.point.x << "," << c.point.y;
}

// Presses, moves and releases are replayed against two buttons, A over x 210..310 and B over x
// 410..510. What decides is where the press and the release land: leaving the button in between
// does no harm.
TEST_F(EventSystemTest, AClickIsAPressAndAReleaseOverTheSameButton) {
    enum Op { Down, Move, Up };
    struct Step {
        Op op;
        Vector2 at;
    };
    const Vector2 a{260, 640}, b{460, 640}, empty{360, 100};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int clicksA, clicksB;
    };
    const Case cases[] = {
        {"press and release on A", {{Down, a}, {Up, a}}, 1, 0},
        {"release on B", {{Down, a}, {Up, b}}, 0, 0},
        {"leave and come back", {{Down, a}, {Move, b}, {Move, a}, {Up, a}}, 1, 0},
        {"press on B, release on A", {{Down, b}, {Up, a}}, 0, 0},
        {"press on nothing", {{Down, empty}, {Up, a}}, 0, 0},
        {"release on nothing", {{Down, b}, {Move, a}, {Up, empty}}, 0, 0},
    };
    for (const Case& c : cases) {
        Engine::Get().Reset();
        Canvas* canvas = MakeCanvas("C");
        int clicksA = 0, clicksB = 0;
        MakeButton(canvas->gameObject(), "A", {-100, 0}, {100, 100}, &clicksA);
        MakeButton(canvas->gameObject(), "B", {100, 0}, {100, 100}, &clicksB);
        // Replays the steps in order, with no engine step between them; the pointer calls act at
        // once.
        for (const Step& s : c.steps) {
            if (s.op == Down) EventSystem::PointerDown(s.at);
            if (s.op == Move) EventSystem::PointerMove(s.at);
            if (s.op == Up) EventSystem::PointerUp(s.at);
        }
        EXPECT_EQ(clicksA, c.clicksA) << c.name;
        EXPECT_EQ(clicksB, c.clicksB) << c.name;
    }
}

// Goes through Input instead of calling the pointer functions. BeginFrame opens a frame, the mouse
// events follow, and Process must come last to see them.
TEST_F(EventSystemTest, ProcessTurnsMouseInputIntoClicks) {
    Canvas* canvas = MakeCanvas("C");
    int clicks = 0;
    MakeButton(canvas->gameObject(), "Ok", {0, 0}, {100, 100}, &clicks);
    Input::BeginFrame();
    Input::MouseDown(0, {360, 640});
    EventSystem::Process();
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Input::BeginFrame();
    // Nothing new happened in this frame, so a held button must neither click nor start a second
    // press.
    EventSystem::Process();  // held
    EXPECT_EQ(clicks, 0);
    Input::BeginFrame();
    // The release is 10 units away on both axes from the press but still inside the button, so it
    // counts.
    Input::MouseUp(0, {370, 650});
    EventSystem::Process();
    EXPECT_EQ(clicks, 1);
    // Down and up within one frame still click.
    Input::BeginFrame();
    Input::MouseDown(0, {360, 640});
    Input::MouseUp(0, {360, 640});
    EventSystem::Process();
    EXPECT_EQ(clicks, 2);
    Input::BeginFrame();
    Input::MouseMove({10, 10});
    EventSystem::Process();
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

// Follows the tint through press, leave and disable, then blocks clicks first on the button itself
// and then through a group above it.
TEST_F(EventSystemTest, NonInteractableButtonsRefuseClicksAndShowTheirState) {
    Canvas* canvas = MakeCanvas("C");
    int clicks = 0;
    Button* b = MakeButton(canvas->gameObject(), "Btn", {0, 0}, {100, 100}, &clicks);
    Image* img = b->gameObject()->GetComponent<Image>();

    EventSystem::PointerDown({360, 640});
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(img->tint(), b->pressedColor);
    // The tint must reach the vertices as well, not only the value the image reports.
    EXPECT_EQ(DrawScreen().vertices[0].color.r, Color::ToByte(b->pressedColor.r));
    // Leaving the button while holding takes the pressed look off before the release.
    EventSystem::PointerMove({10, 10});
    EXPECT_EQ(img->tint(), b->normalColor);
    EventSystem::PointerUp({10, 10});

    b->interactable = false;
    EventSystem::Tap(*b);
    EXPECT_EQ(clicks, 0);
    // The flag was set directly on the button, so the visual is refreshed before its tint is
    // checked.
    b->RefreshVisual();
    EXPECT_EQ(img->tint(), b->disabledColor);

    b->interactable = true;
    // The button's own flag is true again here, so only the group can be what refuses the tap.
    canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    EventSystem::Tap(*b);
    EXPECT_EQ(clicks, 0);
    canvas->gameObject()->GetComponent<CanvasGroup>()->interactable = true;
    EventSystem::Tap(*b);
    EXPECT_EQ(clicks, 1);
}

// Recording the click count inside the observer proves the order: the value 0 means the listener
// had not yet run.
TEST_F(EventSystemTest, TheClickObserverHearsEveryDeliveredClickBeforeTheButton) {
    Canvas* canvas = MakeCanvas("C");
    int clicks = 0;
    Button* b = MakeButton(canvas->gameObject(), "Btn", {0, 0}, {100, 100}, &clicks);
    std::vector<int> heard;  // the button's click count when the observer ran
    EventSystem::SetClickObserver([&](Button& clicked) {
        EXPECT_EQ(&clicked, b);
        heard.push_back(clicks);
    });
    EventSystem::Tap(*b);
    // A press released elsewhere, a disabled button and a click from code are not heard.
    EventSystem::PointerDown({360, 640});
    EventSystem::PointerUp({10, 10});
    b->interactable = false;
    EventSystem::Tap(*b);
    b->interactable = true;
    b->Click();
    // The observer captures locals by reference, so it has to be gone before they are. It also
    // lets the next tap show that clicks work without one.
    EventSystem::SetClickObserver(nullptr);
    EventSystem::Tap(*b);
    EXPECT_EQ(heard, std::vector<int>{0});
    // The first tap, the click from code and the last tap reached the button; only the first of
    // them was heard.
    EXPECT_EQ(clicks, 3);
}

// The steps build on one another, so their order matters: a row starts from the tree the previous
// rows left behind. Checking right after every change catches an answer remembered from before it.
TEST_F(EventSystemTest, AButtonHeedsTheCanvasGroupsAboveItAfterEveryMoveOrChange) {
    // Each step changes the tree after the button was last checked, and says
    // whether the button must then take clicks.
    Canvas* canvas = MakeCanvas("C");
    GameObject* locked = MakeBox(canvas->gameObject(), "Locked", {0, 0}, {10, 10})->gameObject();
    CanvasGroup* lock = locked->AddComponent<CanvasGroup>();
    lock->interactable = false;
    GameObject* panel = MakeBox(canvas->gameObject(), "Panel", {0, 0}, {400, 400})->gameObject();
    int clicks = 0;
    Button* b = MakeButton(panel, "Btn", {0, 0}, {100, 100}, &clicks);
    // Built outside the scene, so this button has no canvas and no group above it until a later
    // step hands it over.
    auto detached = std::make_unique<GameObject>("Loose");
    Button* loose = detached->AddComponent<Button>();
    // Keeps the address, because detached is empty once ownership has moved into the scene.
    GameObject* looseObject = detached.get();
    struct Step {
        const char* what;
        std::function<void()> change;
        Button* button;
        bool interactable;
    };
    const Step steps[] = {
        {"plain", [] {}, b, true},
        {"moved under a locked group", [&] { b->transform().SetParent(&locked->transform()); }, b, false},
        {"the group unlocked", [&] { lock->interactable = true; }, b, true},
        {"the group locked again", [&] { lock->interactable = false; }, b, false},
        {"the group disabled", [&] { lock->SetEnabled(false); }, b, true},
        {"the group enabled", [&] { lock->SetEnabled(true); }, b, false},
        {"moved back out", [&] { b->transform().SetParent(&panel->transform()); }, b, true},
        {"a locked group added to its parent",
         [&] { panel->AddComponent<CanvasGroup>()->interactable = false; }, b, false},
        {"that group destroyed", [&] { scene().Destroy(panel->GetComponent<CanvasGroup>()); }, b, true},
        {"its parent moved under the locked group", [&] { panel->transform().SetParent(&locked->transform()); },
         b, false},
        {"the group destroyed", [&] { scene().Destroy(lock); }, b, true},
        {"a locked group added to its parent again",
         [&] { panel->AddComponent<CanvasGroup>()->interactable = false; }, b, false},
        {"a detached button", [] {}, loose, true},
        {"the detached button put under the locked parent",
         [&] { scene().Adopt(std::move(detached), &panel->transform()); }, loose, false},
        {"the locked parent moved to the canvas and its group destroyed",
         [&] {
             panel->transform().SetParent(&canvas->gameObject()->transform());
             scene().Destroy(panel->GetComponent<CanvasGroup>());
         },
         loose, true},
    };
    // The check runs before the engine steps, so a change must count at once: even a destroyed
    // group may not hold the button locked until the next frame.
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(s.button->IsInteractable(), s.interactable) << s.what;
        // Only b is tapped. The loose button has no image, and in its first step it is not in the
        // scene.
        if (s.button == b) {
            const int before = clicks;
            EventSystem::Tap(*b);
            EXPECT_EQ(clicks - before, s.interactable ? 1 : 0) << s.what;
        }
        Engine::Get().Step(0.016f);
    }
    // The adopted object must have stayed under the panel when the panel itself was moved to the
    // canvas.
    EXPECT_EQ(looseObject->transform().parent(), &panel->transform());
}

// A button keeps a handful of the groups above it; one nested deeper than
// that still heeds every group, the outermost and the innermost alike.
TEST_F(EventSystemTest, AButtonUnderMoreCanvasGroupsThanItKeepsHeedsEveryOne) {
    Canvas* canvas = MakeCanvas("C");
    std::vector<CanvasGroup*> groups;
    GameObject* parent = canvas->gameObject();
    for (int i = 0; i < 12; ++i) {
        parent = MakeBox(parent, "Level" + std::to_string(i), {0, 0}, {400, 400})->gameObject();
        groups.push_back(parent->AddComponent<CanvasGroup>());
    }
    int clicks = 0;
    Button* b = MakeButton(parent, "Btn", {0, 0}, {100, 100}, &clicks);
    EXPECT_TRUE(b->IsInteractable());
    // Locks one group at a time, outermost, in between and innermost, and unlocks it again. The
    // check after unlocking shows that the refusal is not remembered.
    for (CanvasGroup* g : {groups.front(), groups[3], groups.back()}) {
        g->interactable = false;
        EXPECT_FALSE(b->IsInteractable());
        EventSystem::Tap(*b);
        g->interactable = true;
        EXPECT_TRUE(b->IsInteractable());
    }
    EXPECT_EQ(clicks, 0);
    EventSystem::Tap(*b);
    EXPECT_EQ(clicks, 1);
}

// A listener can be named by the id AddListener returned, by owner and slot, or by owner alone.
TEST_F(EventSystemTest, ListenersCanBeRemovedByIdAndByOwner) {
    Canvas* canvas = MakeCanvas("C");
    Button* b = MakeImage(canvas->gameObject(), "Btn", {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
    std::vector<std::string> calls;
    const int first = b->AddListener([&] { calls.push_back("first"); });
    // Both owners hold 0 and both use slot 1, yet they stay apart, so it is the address that
    // identifies an owner.
    int ownerA = 0, ownerB = 0;
    const int slotted = b->AddListener(&ownerA, 1, [&] { calls.push_back("A1"); });
    // A taken slot hands back the existing id and keeps the first callback: the click below runs
    // "A1", not "A1 again".
    EXPECT_EQ(b->AddListener(&ownerA, 1, [&] { calls.push_back("A1 again"); }), slotted);
    b->AddListener(&ownerA, 2, [&] { calls.push_back("A2"); });
    b->AddListener(&ownerB, 1, [&] { calls.push_back("B1"); });
    b->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "A1", "A2", "B1"}));

    calls.clear();
    EXPECT_TRUE(b->RemoveListener(first));
    EXPECT_FALSE(b->RemoveListener(first));
    EXPECT_TRUE(b->RemoveListener(&ownerA, 2));
    b->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"A1", "B1"}));

    calls.clear();
    // Slot 2 is already gone, so just one listener of this owner is left to remove.
    EXPECT_EQ(b->RemoveListeners(&ownerA), 1);
    b->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"B1"}));
    b->RemoveAllListeners();
    EXPECT_EQ(b->listenerCount(), 0);
}

// Changes the listener list from inside a callback: a removal takes effect within the running
// click, an addition only from the next one.
TEST_F(EventSystemTest, AListenerRemovedDuringAClickIsNotCalled) {
    Canvas* canvas = MakeCanvas("C");
    Button* b = MakeImage(canvas->gameObject(), "Btn", {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
    int later = 0, added = 0;
    // Captured by reference, because the first listener is registered before the id it must remove
    // exists.
    int laterId = 0;
    b->AddListener([&] {
        b->RemoveListener(laterId);
        b->AddListener([&] { ++added; });
    });
    laterId = b->AddListener([&] { ++later; });
    EventSystem::Tap(*b);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(added, 0);
    EventSystem::Tap(*b);
    // The second tap runs the listener added by the first and adds another, which has to wait in
    // turn; hence 1 and not 2.
    EXPECT_EQ(added, 1);
}

// Alters one thing at a time on an otherwise clickable button. A cover matters only if it takes
// raycasts, and a hit on the button's own child counts as a hit on the button.
TEST_F(EventSystemTest, IsClickableOnlyForAVisibleUncoveredButton) {
    struct Case {
        const char* name;
        void (*change)(Button& b, GameObject& canvas);
        bool clickable;
    };
    const Case cases[] = {
        {"plain", [](Button&, GameObject&) {}, true},
        {"covered by a later panel",
         [](Button&, GameObject& c) { MakeImage(&c, "Panel", {0, 0}, {400, 400}); }, false},
        {"covered by a see-through label",
         [](Button&, GameObject& c) { MakeImage(&c, "Label", {0, 0}, {400, 400})->raycastTarget = false; }, true},
        {"moved off screen", [](Button& b, GameObject&) { b.transform().SetLocalPosition({2000, 0, 0}); }, false},
        {"hidden", [](Button& b, GameObject&) { b.gameObject()->SetActive(false); }, false},
        {"scaled to nothing", [](Button& b, GameObject&) { b.transform().SetLocalScale({0, 0, 1}); }, false},
        {"faded out", [](Button&, GameObject& c) { c.AddComponent<CanvasGroup>()->SetAlpha(0.0f); }, false},
        {"not interactable", [](Button& b, GameObject&) { b.interactable = false; }, false},
        {"own child on top",
         [](Button& b, GameObject&) { MakeImage(b.gameObject(), "Icon", {0, 0}, {50, 50}); }, true},
    };
    for (const Case& c : cases) {
        Engine::Get().Reset();
        Canvas* canvas = MakeCanvas("C");
        int clicks = 0;
        Button* b = MakeButton(canvas->gameObject(), "Btn", {0, 0}, {100, 100}, &clicks);
        c.change(*b, *canvas->gameObject());
        EXPECT_EQ(EventSystem::IsClickable(*b), c.clickable) << c.name;
    }
}

// Tap uses the button only to find where to press. Once a larger button lies over that place,
// tapping the lower one clicks the upper one.
TEST_F(EventSystemTest, TapGoesToWhateverIsOnTop) {
    Canvas* canvas = MakeCanvas("C");
    int under = 0, over = 0;
    Button* hidden = MakeButton(canvas->gameObject(), "Under", {0, 0}, {100, 100}, &under);
    EventSystem::Tap(*hidden);
    EXPECT_EQ(under, 1);
    MakeButton(canvas->gameObject(), "Over", {0, 0}, {300, 300}, &over);
    EventSystem::Tap(*hidden);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
}

}  // namespace
}  // namespace engine::uitest
