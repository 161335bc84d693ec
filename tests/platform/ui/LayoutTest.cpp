/*
 * Checks where layout puts things: grids that arrange their children, and scroll lists that move
 * their content by drag, wheel, inertia or direct setting. Grid tests set the fields, run the
 * layout and compare the resulting rectangles. Scroll tests share a list whose content can move
 * from 0 at the top to 1000 - 400 = 600 at the end, and read its anchored y after each action.
 * Layout and motion are run by explicit calls, so no frames need to pass.
 */
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/ScrollRect.h"

namespace engine::uitest {
namespace {

using LayoutTest = UiFixture;

// Three columns take 3 * 100 + 2 * 10 = 320 of the 330 left beside the padding, and a fourth does
// not fit. Two centred columns take 210, so half of the spare 120 goes in front: 10 + 60 = 70.
TEST_F(LayoutTest, GridPlacesActiveChildrenInRowsFromTheUpperLeft) {
    struct Case {
        const char* name;
        GridLayoutGroup::Constraint constraint;
        int count;
        TextAnchor alignment;
        int columns;
        float startX;  // left edge of the first column, from the grid's left
    };
    // A 340 x 400 grid, cells 100 x 50, spacing 10 x 5, padding left 10, top 20.
    const Case cases[] = {
        {"flexible", GridLayoutGroup::Constraint::Flexible, 0, TextAnchor::UpperLeft, 3, 10},
        {"two fixed columns", GridLayoutGroup::Constraint::FixedColumnCount, 2, TextAnchor::UpperLeft, 2, 10},
        {"two columns centred", GridLayoutGroup::Constraint::FixedColumnCount, 2, TextAnchor::UpperCenter, 2, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().Reset();
        Canvas* canvas = MakeCanvas("C");
        // Upper-left corner of the grid at screen (100, 1000).
        RectTransform* rt = MakeRect(canvas->gameObject(), "Grid", {0, 0}, {0, 0}, {0, 1}, {100, 1000}, {340, 400});
        auto* grid = rt->gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 5};
        grid->padding = {10, 0, 20, 0};
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->childAlignment = c.alignment;
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 7; ++i) {
            // The cell's own size and position are meant to be overwritten by the grid.
            RectTransform* cell = MakeBox(rt->gameObject(), "Cell", {0, 0}, {10, 10});
            if (i == 2)
                cell->gameObject()->SetActive(false);  // takes no place
            else
                cells.push_back(cell);
        }
        UpdateUiLayout();
        EXPECT_EQ(grid->ColumnCount(), c.columns);
        for (size_t i = 0; i < cells.size(); ++i) {
            // Cells fill a row before starting the next. In the flexible case index 4 is column 1,
            // row 1: left 100 + 10 + 110 = 220, top 1000 - 20 - 55 = 925. The steps of 110 and 55
            // are cell size plus spacing.
            const int col = static_cast<int>(i) % c.columns, row = static_cast<int>(i) / c.columns;
            const float left = 100 + c.startX + 110.0f * static_cast<float>(col);
            const float top = 1000 - 20 - 55.0f * static_cast<float>(row);
            ExpectRectNear(cells[i]->GetScreenRect(), {left, top - 50, 100, 50});
        }
    }
}

// The height starts at 10 and must grow to four cells and the three gaps between them, 430. The
// entries' own 1 x 1 size plays no part.
TEST_F(LayoutTest, GridCanSizeItsHeightToItsRows) {
    Canvas* canvas = MakeCanvas("C");
    RectTransform* rt = MakeRect(canvas->gameObject(), "Strip", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {110, 10});
    auto* grid = rt->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->spacing = {0, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    grid->fitContentHeight = true;
    for (int i = 0; i < 4; ++i) MakeBox(rt->gameObject(), "Entry", {0, 0}, {1, 1});
    grid->SetLayout();
    EXPECT_FLOAT_EQ(rt->rect().height, 4 * 100 + 3 * 10);
}

struct ScrollTest : UiFixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    // A 300 x 400 list at the screen centre (y 440..840) over 1000 units of rows.
    void SetUp() override {
        // Must run first: it prepares the engine that the canvas is then created in.
        UiFixture::SetUp();
        Canvas* canvas = MakeCanvas("C");
        RectTransform* view = MakeBox(canvas->gameObject(), "List", {0, 0}, {300, 400});
        // Gives the list a surface for the pointer to hit, since the content has no image of its
        // own.
        view->gameObject()->AddComponent<Image>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        // Without inertia the content stays where a drag leaves it, so positions can be compared
        // exactly.
        scroll->inertia = false;
        content = MakeRect(view->gameObject(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
    }
    // Moves in two steps, so a drag that starts at the halfway point must still carry the content
    // the whole distance.
    void Drag(Vector2 from, Vector2 to) {
        EventSystem::PointerDown(from);
        EventSystem::PointerMove((from + to) * 0.5f);
        EventSystem::PointerMove(to);
        EventSystem::PointerUp(to);
    }
};

// The content follows the pointer one to one and stops at 0 and 600: from 300, a drag of -900
// would give -600 and is held at 0. The pointer may leave the list on the way.
TEST_F(ScrollTest, DraggingMovesTheContentWithinItsBounds) {
    struct Case {
        const char* name;
        float startY, dragBy, expectY;
    };
    const Case cases[] = {
        {"up a little", 0, 300, 300},
        {"up past the end", 0, 2000, 600},
        {"down past the top", 300, -900, 0},
        {"down a little", 600, -100, 500},
    };
    for (const Case& c : cases) {
        content->SetAnchoredPosition({0, c.startY});
        Drag({360, 500}, {360, 500 + c.dragBy});
        EXPECT_NEAR(content->anchoredPosition().y, c.expectY, 1e-3f) << c.name;
    }
    content->SetAnchoredPosition({0, 0});
    // The normalized position runs against the anchored one: 1 is the top, 0 the end.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 600.0f, 1e-3f);
}

TEST_F(ScrollTest, WheelScrollsOnlyOverTheList) {
    EventSystem::Wheel({360, 640}, -2);  // towards the user: further down the list
    EXPECT_NEAR(content->anchoredPosition().y, 2 * scroll->scrollSensitivity, 1e-3f);
    // This point is below the list, which covers y 440..840, so the content must stay put.
    EventSystem::Wheel({360, 100}, -2);
    EXPECT_NEAR(content->anchoredPosition().y, 2 * scroll->scrollSensitivity, 1e-3f);
    EventSystem::Wheel({360, 640}, 10);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
}

// Content of 200 in a viewport of 400 leaves no range to scroll, so both a drag and a position set
// by hand end at 0.
TEST_F(ScrollTest, ShortContentStaysAtTheTop) {
    content->sizeDelta = {0, 200};
    Drag({360, 500}, {360, 700});
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    content->SetAnchoredPosition({0, -50});
    scroll->ClampContent();
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(ScrollTest, ADragCancelsTheClickOfAButtonInTheList) {
    int clicks = 0;
    Image* row = MakeImage(content->gameObject(), "Row", {0, 450}, {280, 100});  // y 740..840 on screen
    row->gameObject()->AddComponent<Button>()->AddListener([&] { ++clicks; });
    Drag({360, 790}, {360, 796});  // under the threshold: still a tap
    EXPECT_EQ(clicks, 1);
    content->SetAnchoredPosition({0, 0});
    // After this drag the row covers y 770..870, so press and release both land on the button.
    // Only the distance dragged can be what cancels the click.
    Drag({360, 760}, {360, 790});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content->anchoredPosition().y, 30.0f, 1e-3f);
}

// A positive velocity moves the content up, towards the end of the list.
TEST_F(ScrollTest, InertiaGlidesOnAndSlowsDown) {
    scroll->inertia = true;
    scroll->velocity = {0, 500};
    scroll->UpdateMotion(0.1f);
    const float first = content->anchoredPosition().y;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(scroll->velocity.y, 500.0f);
    for (int i = 0; i < 100; ++i) scroll->UpdateMotion(0.1f);
    // Compared exactly: the slowing must finish at zero and not merely creep towards it.
    EXPECT_EQ(scroll->velocity.y, 0.0f);
    EXPECT_GT(content->anchoredPosition().y, first);
    // Gliding into the end stops there.
    content->SetAnchoredPosition({0, 550});
    scroll->velocity = {0, 500};
    for (int i = 0; i < 10; ++i) scroll->UpdateMotion(0.1f);
    EXPECT_NEAR(content->anchoredPosition().y, 600.0f, 1e-3f);
    EXPECT_EQ(scroll->velocity.y, 0.0f);
}

}  // namespace
}  // namespace engine::uitest
