/*
 * Builds a window from JSON text and checks what arrives in the components, in copies of the
 * window and in the problem list. The set-up writes a small sprite file into a temporary folder,
 * points the resource root there and builds a template; tests then instantiate that template under
 * a canvas and read the copy. Grid positions exist only after an engine step, so the layout test
 * runs one before measuring. The resource root is shared by the whole process and has to be put
 * back afterwards.
 */
#include <fstream>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "UiTestSupport.h"
#include "support/TempDir.h"

#include "platform/render/Sprite.h"
#include "platform/resources/PrefabBuilder.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

namespace engine::uitest {
namespace {

// Positions are given in two ways here: on the node itself, as for btnClose, and as
// anchoredPosition inside the RectTransform, as for txtTitle. Both must reach the transform. The
// ScrollRect names its parts by paths that start at its own node, and those nodes come later in
// the text than the component that refers to them. Changing sizes or positions here changes the
// rects expected in the tests below.
constexpr const char* kLayout = R"({
  "name": "Win_Test",
  "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": true}
  ],
  "children": [
    {"name": "btnClose", "position": [150, 250],
     "components": [
       {"type": "RectTransform", "sizeDelta": [80, 40]},
       {"type": "Image", "color": "#79DBFFFF", "sprite": "Atlas/UI/btn", "preserveAspect": true, "cornerRadius": 12},
       {"type": "Shadow", "effectColor": "#007CC3FF", "effectDistance": [0, -6]},
       {"type": "Button", "pressedColor": "#808080FF"}]},
    {"name": "txtTitle",
     "components": [
       {"type": "RectTransform", "anchoredPosition": [0, 260], "sizeDelta": [300, 50]},
       {"type": "Text", "text": "Shop", "fontSize": 36, "alignment": "MiddleCenter", "fontStyle": "Bold",
        "raycastTarget": false}]},
    {"name": "bar",
     "components": [
       {"type": "RectTransform", "sizeDelta": [300, 20]},
       {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25}]},
    {"name": "List", "position": [0, -200],
     "components": [
       {"type": "RectTransform", "sizeDelta": [300, 200]},
       {"type": "Image"},
       {"type": "ScrollRect", "viewport": "Viewport", "content": "Viewport/Content", "inertia": false}],
     "children": [
       {"name": "Viewport",
        "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                       {"type": "RectMask2D"}],
        "children": [
          {"name": "Content",
           "components": [
             {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
             {"type": "GridLayoutGroup", "cellSize": [300, 100], "spacing": [0, 10],
              "constraint": "FixedColumnCount", "constraintCount": 1, "fitContentHeight": true}],
           "children": [
             {"name": "Row1", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
             {"name": "Row2", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}
  ]
})";

// Holds the template and all that it was built from. Problems found during a build are collected
// as text, so a test can require that there were none or look at the one it caused.
struct UiLayoutLoadTest : UiFixture {
    testing::TempDir dir;
    std::string rootWas;
    std::vector<std::string> problems;
    std::unique_ptr<GameObject> tmpl;

    void SetUp() override {
        // The base set-up comes first because it resets the engine; the template has to be built
        // in the engine the test will use.
        UiFixture::SetUp();
        // A 64 x 32 PNG: the loader reads the size from the header.
        std::filesystem::create_directories(dir.Path() + "/Atlas/UI");
        // Only a header is written, with no pixel data behind it, so the sprite can be asked for
        // its size but not decoded as a picture.
        std::ofstream png(dir.File("Atlas/UI/btn.png"), std::ios::binary);
        const unsigned char head[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                        'I', 'H', 'D', 'R', 0, 0, 0, 64, 0, 0, 0, 32};
        png.write(reinterpret_cast<const char*>(head), sizeof head);
        // Closing flushes the bytes to disk before the build below looks for the file.
        png.close();
        rootWas = Resources::Root();
        Resources::SetRoot(dir.Path());
        // The builder takes two callbacks: one resolves nested prefabs, and here always refuses,
        // and the other receives each problem as text. The second captures the fixture, so it must
        // not be called after the fixture is gone.
        PrefabBuilder builder(
            "ui/Win_Test", [](std::string_view) { return PrefabBuilder::Nested{nullptr, "no nesting here"}; },
            [this](std::string text) { problems.push_back(std::move(text)); });
        tmpl = builder.Build(nlohmann::json::parse(kLayout));
    }
    void TearDown() override {
        // Without this the template would live until the fixture is destroyed, which is after the
        // base tear-down has reset the engine.
        tmpl.reset();
        Resources::SetRoot(rootWas);
        UiFixture::TearDown();
    }
};

TEST_F(UiLayoutLoadTest, ReadsEveryComponentsFields) {
    ASSERT_TRUE(tmpl);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    GameObject* win = scene().Instantiate(*tmpl, &MakeCanvas("Normal")->transform());

    EXPECT_FLOAT_EQ(win->GetComponent<CanvasGroup>()->alpha(), 0.5f);
    GameObject* close = win->Find("btnClose");
    const Image* img = close->GetComponent<Image>();
    // A missing sprite ends the test here, before the next line reads through the pointer.
    ASSERT_NE(img->sprite, nullptr);
    // The width of 64 can only come from the file written in SetUp, so this also shows that the
    // sprite path was looked up under the temporary root.
    EXPECT_EQ(img->sprite->width, 64);
    // The last two digits in the JSON colour are alpha. FromBytes gets only three values here, so
    // the match also needs its default alpha to be FF.
    EXPECT_EQ(img->color, Color::FromBytes(0x79, 0xDB, 0xFF));
    EXPECT_TRUE(img->preserveAspect);
    EXPECT_FLOAT_EQ(img->cornerRadius, 12.0f);
    EXPECT_EQ(close->GetComponent<Shadow>()->effectColor, Color::FromBytes(0x00, 0x7C, 0xC3));
    EXPECT_EQ(close->GetComponent<Button>()->pressedColor, Color::FromBytes(0x80, 0x80, 0x80));
    // The layout names no target for the button, which takes the Image on its own object.
    EXPECT_EQ(close->GetComponent<Button>()->targetGraphic(), img);
    // The window fills the canvas, so the button is centred at (360 + 150, 640 + 250) = (510,
    // 890). Taking off half of 80 x 40 gives (470, 870).
    ExpectRectNear(close->GetComponent<RectTransform>()->GetScreenRect(), {470, 870, 80, 40});

    const Text* title = win->Find("txtTitle")->GetComponent<Text>();
    EXPECT_EQ(title->text, "Shop");
    EXPECT_FLOAT_EQ(title->fontSize, 36.0f);
    EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(title->bold);
    EXPECT_FALSE(title->raycastTarget);
    EXPECT_EQ(win->Find("txtTitle")->transform().localPosition(), (Vector3{0, 260, 0}));

    const Image* bar = win->Find("bar")->GetComponent<Image>();
    EXPECT_EQ(bar->type, Image::ImageType::Filled);
    EXPECT_EQ(bar->fillMethod, Image::FillMethod::Radial360);
    EXPECT_EQ(bar->fillOrigin, 2);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
}

TEST_F(UiLayoutLoadTest, CopiesFindTheirOwnPartsAndLayOutEachFrame) {
    ASSERT_TRUE(tmpl);
    Canvas* canvas = MakeCanvas("Normal");
    GameObject* win = scene().Instantiate(*tmpl, &canvas->transform());
    GameObject* list = win->Find("List");
    ScrollRect* scroll = list->GetComponent<ScrollRect>();
    // The template was built with its own viewport and content. The copy must refer to its own
    // children, or scrolling it would move the template's.
    EXPECT_EQ(scroll->content()->gameObject(), win->Find("List/Viewport/Content"));
    EXPECT_EQ(scroll->viewport()->gameObject(), win->Find("List/Viewport"));

    Engine::Get().Step(0.016f);  // the module's frame system lays the grid out
    RectTransform* content = scroll->content();
    // One column with two rows of 100 and a single gap of 10 makes 210; fitContentHeight writes
    // that to the content, whose own height was 0.
    EXPECT_FLOAT_EQ(content->rect().height, 210.0f);
    // The list is 200 high around y = 440, so its top is at 540. Row1 takes 540 to 440, the gap
    // ends at 430 and Row2 reaches down to 330. That is 10 below the viewport, as the mask does
    // not cut the screen rect.
    ExpectRectNear(win->Find("List/Viewport/Content/Row2")->GetComponent<RectTransform>()->GetScreenRect(),
                   {210, 330, 300, 100});

    // The copy's button drives the copy's image, and starts without the original's listeners.
    Button* btn = win->Find("btnClose")->GetComponent<Button>();
    int clicks = 0;
    btn->AddListener([&] { ++clicks; });
    // This copies the live window, not the template, and only after a listener was added;
    // otherwise the count of 0 below would prove nothing.
    GameObject* second = scene().Instantiate(*win, &canvas->transform());
    Button* btn2 = second->Find("btnClose")->GetComponent<Button>();
    EXPECT_EQ(btn2->listenerCount(), 0);
    EXPECT_EQ(btn2->targetGraphic(), second->Find("btnClose")->GetComponent<Image>());
    // Both windows lie in exactly the same place under one canvas. Hiding the second keeps its
    // button from covering the first when the tap is tested.
    second->SetActive(false);
    EXPECT_TRUE(EventSystem::IsClickable(*btn));
    EventSystem::Tap(*btn);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiLayoutLoadTest, AMissingSpriteIsReportedAndTheRestStillLoads) {
    // Drops whatever the set-up build reported, so the count below belongs to this build alone.
    problems.clear();
    PrefabBuilder builder(
        "ui/Win_Broken", [](std::string_view) { return PrefabBuilder::Nested{nullptr, "no nesting here"}; },
        [this](std::string text) { problems.push_back(std::move(text)); });
    auto broken = builder.Build(nlohmann::json::parse(
        R"({"components": [{"type": "Image", "sprite": "Atlas/UI/missing", "color": "#FF0000FF"}]})"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("sprite \"Atlas/UI/missing\" not found"), std::string::npos) << problems[0];
    const Image* img = broken->GetComponent<Image>();
    // The sprite stays null, yet the colour that follows it in the JSON is still read: one bad
    // field does not end the loading of its component.
    EXPECT_EQ(img->sprite, nullptr);
    EXPECT_EQ(img->color, Color::Red());
}

}  // namespace
}  // namespace engine::uitest
