/*
 * Checks canvases that stand in the world: where the camera puts them on screen, which pass draws
 * them, what a hit test finds and when the camera leaves them out. The set-up places a camera
 * looking down on one panel with a label, and tests then move the camera or change the panel and
 * read rects and draw commands again. Nothing is cached between reads, so a change shows in the
 * next call.
 */
#include "UiTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/scene/Layers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace engine::uitest {
namespace {

struct WorldCanvasTest : UiFixture {
    Camera* cam = nullptr;
    Canvas* panel = nullptr;
    Text* label = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        SetScreen(540, 960);
        // Looking straight down at the map from above, 10 world units tall: 96 pixels per unit.
        GameObject* camGo = scene().CreateGameObject("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform().SetPosition({0, 10, 0});
        camGo->transform().SetEulerAngles({90, 0, 0});
        cam = camGo->AddComponent<Camera>();
        // This is half the visible height: 10 units over 960 pixels give the 96 pixels per unit
        // used below.
        cam->orthographicSize = 5;

        panel = MakeCanvas("AirportUI", 0, RenderMode::WorldSpace);
        panel->transform().SetPosition({1, 0, 2});
        // Sizes on this canvas are world units, so 2 x 1 becomes 192 x 96 pixels and the label's
        // font size of 0.5 becomes 48.
        panel->gameObject()->GetComponent<RectTransform>()->sizeDelta = {2, 1};
        label = MakeBox(panel->gameObject(), "txtLevel", {0, 0}, {2, 1})->gameObject()->AddComponent<Text>();
        label->text = "Lv.1";
        label->fontSize = 0.5f;
    }
    Rect PanelRect() const { return panel->gameObject()->GetComponent<RectTransform>()->GetScreenRect(); }
    static DrawList DrawWorld() {
        DrawList dl;
        UiRenderer::DrawWorldCanvases(dl);
        return dl;
    }
};

TEST_F(WorldCanvasTest, FollowsTheCameraProjection) {
    const Vector3 centre = cam->WorldToScreenPoint({1, 0, 2});
    ExpectRectNear(PanelRect(), {centre.x - 96, centre.y - 48, 192, 96}, 1e-2f);
    // The panel has no Image yet, so the label's text is the only command.
    ASSERT_EQ(DrawWorld().commands.size(), 1u);
    EXPECT_NEAR(DrawWorld().commands[0].fontSize, 48.0f, 1e-3f);

    // Panning moves the panel the other way; zooming out shrinks it and its text.
    cam->transform().Translate({1, 0, 0});
    // One unit to the right for the camera is 96 pixels to the left for the panel.
    EXPECT_NEAR(PanelRect().center().x, centre.x - 96, 1e-2f);
    // Doubling the visible height halves the scale to 48 pixels per unit: the panel is 96 wide and
    // the text 24 high.
    cam->orthographicSize = 10;
    EXPECT_NEAR(PanelRect().width, 96.0f, 1e-2f);
    EXPECT_NEAR(DrawWorld().commands[0].fontSize, 24.0f, 1e-3f);

    // It always faces the camera: its own rotation does not tilt it.
    const Rect before = PanelRect();
    panel->transform().SetEulerAngles({0, 45, 30});
    ExpectRectNear(PanelRect(), before, 1e-2f);
}

TEST_F(WorldCanvasTest, DrawnInTheWorldPassAndBelowScreenCanvases) {
    panel->gameObject()->AddComponent<Image>();
    // The panel now has an Image, yet the screen pass must leave the world canvas alone.
    EXPECT_TRUE(DrawScreen().commands.empty());
    EXPECT_EQ(DrawWorld().commands.size(), 2u);  // the panel's image and its label
    const Vector2 at = PanelRect().center();
    EXPECT_EQ(EventSystem::HitTest(at), label->gameObject());  // drawn over the panel's image
    // With the label out of the way, the hit goes through to the image behind it.
    label->raycastTarget = false;
    EXPECT_EQ(EventSystem::HitTest(at), panel->gameObject());
    Canvas* hud = MakeCanvas("Hud");
    // At a scale of 0.75 this covers the whole 540 x 960 screen. Both canvases have sorting order
    // 0, so the screen canvas wins by its kind.
    MakeImage(hud->gameObject(), "Bar", {0, 0}, {720, 1280});
    EXPECT_EQ(EventSystem::HitTest(at)->name(), "Bar");
}

TEST_F(WorldCanvasTest, CulledWhenTheCameraSkipsItsLayer) {
    panel->gameObject()->AddComponent<Image>();
    const int layer = Layers::NameToLayer("UI");
    panel->gameObject()->SetLayer(layer);
    // Taken while the panel is still visible, so the later miss comes from the mask and not from a
    // different point.
    const Vector2 at = PanelRect().center();
    ASSERT_FALSE(DrawWorld().commands.empty());
    cam->cullingMask &= ~Layers::MaskOf(layer);
    EXPECT_TRUE(DrawWorld().commands.empty());
    EXPECT_EQ(EventSystem::HitTest(at), nullptr);
    EXPECT_FALSE(EventSystem::IsOnScreen(*panel->gameObject()->GetComponent<RectTransform>()));
}

}  // namespace
}  // namespace engine::uitest
