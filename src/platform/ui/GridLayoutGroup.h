// Places the active children (those with a RectTransform) of its object in a
// grid of equal cells, row by row from the upper-left corner by default. Each
// child gets anchors and pivot position at the parent's upper-left, size
// cellSize. Runs every frame before drawing (and on SetLayout()).
#pragma once
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiComponent.h"

namespace engine {

struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

class GridLayoutGroup : public UiComponent {
    AR_COMPONENT(GridLayoutGroup)
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{};
    RectOffset padding;
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;  // where the block of cells sits
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    // Sizes this object's height to the rows it holds (scroll view contents;
    // meant for the horizontal start axis).
    bool fitContentHeight = false;

    UiKind uiKind() const override { return UiKind::Layout; }

    void SetLayout();
    // Columns and rows the active children take now.
    int ColumnCount() const;
    int RowCount() const;
    // Padding plus the rows' height (what fitContentHeight applies).
    float PreferredHeight() const;

    // Every enabled grid (laid out by the UI module each frame).
    static const std::vector<GridLayoutGroup*>& allGrids();

    // "cellSize", "spacing", "padding" ([left, right, top, bottom] or an object),
    // "startCorner", "startAxis", "childAlignment", "constraint"
    // ("Flexible" | "FixedColumnCount" | "FixedRowCount"), "constraintCount",
    // "fitContentHeight".
    void LoadFields(const nlohmann::json& j) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int ActiveChildCount() const;
    Vector2 OwnSize() const;
    void CellCounts(int n, float width, float height, int& cols, int& rows) const;
};

}  // namespace engine
