/*
 * Arranges an object's children in rows and columns by rewriting their anchors, size and position.
 * CellCounts finds how many cells fit or are prescribed; ColumnCount, RowCount and PreferredHeight
 * answer from it without moving anything, while SetLayout places the children with it. Counting
 * and placing share one test, TakesPart, and must keep doing so, or the child index would no
 * longer match the count. Enabled grids are listed in a shared registry.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiJson.h"

namespace engine {

namespace {
// Never destroyed: at exit the scene is torn down after the other statics,
// and its components still leave the registry as they are disabled.
std::vector<GridLayoutGroup*>& Registry() {
    static auto* grids = new std::vector<GridLayoutGroup*>();
    return *grids;
}

// Asks activeSelf and not the state in the hierarchy, so a grid under an inactive parent still
// counts its children. Those about to be destroyed leave no gap.
bool TakesPart(const GameObject& child) { return child.activeSelf() && !child.IsDestroyPending() && child.GetComponent<RectTransform>(); }

int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

const std::vector<GridLayoutGroup*>& GridLayoutGroup::allGrids() { return Registry(); }

void GridLayoutGroup::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void GridLayoutGroup::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

int GridLayoutGroup::ActiveChildCount() const {
    int n = 0;
    for (auto& ch : gameObject()->children())
        if (TakesPart(*ch)) ++n;
    return n;
}

// Cells per row and per column, as the usual grid layout counts them.
void GridLayoutGroup::CellCounts(int n, float width, float height, int& cols, int& rows) const {
    cols = 1;
    rows = 1;
    const int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        rows = std::max(1, CeilDiv(n, cols));
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = std::max(1, CeilDiv(n, rows));
    } else {
        // A line of cells has one gap fewer than cells, so one spacing is added before dividing:
        // width 310, padding 10 and 10, cells of 90 and spacing 10 give 300.001 / 100, so 3
        // columns. The 0.001 keeps rounding from losing a cell that fits exactly.
        const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
        cols = stepX <= 0.0f ? INT_MAX
                             : std::max(1, static_cast<int>(std::floor((width - padding.left - padding.right + spacing.x + 0.001f) / stepX)));
        rows = stepY <= 0.0f ? INT_MAX
                             : std::max(1, static_cast<int>(std::floor((height - padding.top - padding.bottom + spacing.y + 0.001f) / stepY)));
    }
}

Vector2 GridLayoutGroup::OwnSize() const {
    const RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    return rt ? rt->size() : Vector2{};
}

int GridLayoutGroup::ColumnCount() const {
    const int n = ActiveChildCount();
    // std::clamp needs a lower bound not above the upper one, so zero children must leave before
    // the clamps to 1..n.
    if (n == 0) return 0;
    const Vector2 size = OwnSize();
    int cols, rows;
    CellCounts(n, size.x, size.y, cols, rows);
    if (startAxis == StartAxis::Horizontal) return std::clamp(cols, 1, n);
    return CeilDiv(n, std::clamp(rows, 1, n));
}

int GridLayoutGroup::RowCount() const {
    const int n = ActiveChildCount();
    if (n == 0) return 0;
    const Vector2 size = OwnSize();
    int cols, rows;
    CellCounts(n, size.x, size.y, cols, rows);
    if (startAxis == StartAxis::Horizontal) return CeilDiv(n, std::clamp(cols, 1, n));
    return std::clamp(rows, 1, n);
}

float GridLayoutGroup::PreferredHeight() const {
    const int rows = RowCount();
    const float body = rows > 0 ? static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y : 0.0f;
    return padding.top + padding.bottom + body;
}

void GridLayoutGroup::SetLayout() {
    RectTransform* self = gameObject()->GetComponent<RectTransform>();
    if (!self) return;
    // Fitted first, because the size read next must already hold the new height. With no children
    // the height shrinks to the padding.
    if (fitContentHeight) self->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, PreferredHeight());
    const Vector2 size = self->size();
    const int n = ActiveChildCount();
    if (n == 0) return;

    int cellsX, cellsY;
    CellCounts(n, size.x, size.y, cellsX, cellsY);
    int perMainAxis, countX, countY;
    if (startAxis == StartAxis::Horizontal) {
        // perMainAxis is where a line wraps, while countX and countY are the block that alignment
        // works with: 3 children on 5 fixed columns wrap at 5 but form a block of 3 by 1.
        perMainAxis = cellsX;
        countX = std::clamp(cellsX, 1, n);
        countY = std::clamp(cellsY, 1, CeilDiv(n, perMainAxis));
    } else {
        perMainAxis = cellsY;
        countY = std::clamp(cellsY, 1, n);
        countX = std::clamp(cellsX, 1, CeilDiv(n, perMainAxis));
    }
    const Vector2 required{static_cast<float>(countX) * cellSize.x + static_cast<float>(countX - 1) * spacing.x,
                           static_cast<float>(countY) * cellSize.y + static_cast<float>(countY - 1) * spacing.y};
    // The enum's number carries both axes, so its order matters: 5 (MiddleRight) gives 5 % 3 = 2
    // and 5 / 3 = 1, a factor of 1 across and 0.5 down.
    const int align = static_cast<int>(childAlignment);
    // With width 400, a block 300 wide and padding 10 left and 20 right, 70 is spare, so the block
    // starts at 10, 45 or 80.
    const float startX =
        padding.left + (size.x - required.x - padding.left - padding.right) * static_cast<float>(align % 3) * 0.5f;
    const float startY =
        padding.top + (size.y - required.y - padding.top - padding.bottom) * static_cast<float>(align / 3) * 0.5f;
    const int corner = static_cast<int>(startCorner);

    int i = 0;
    for (auto& ch : gameObject()->children()) {
        if (!TakesPart(*ch)) continue;
        RectTransform* rt = ch->GetComponent<RectTransform>();
        // With 3 per line, child 5 gets column 2, row 1 on the horizontal axis and column 1, row 2
        // on the vertical one.
        int px = startAxis == StartAxis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int py = startAxis == StartAxis::Horizontal ? i / perMainAxis : i % perMainAxis;
        // Odd corner values are the right-hand ones, 2 and 3 the lower ones. Counting is mirrored
        // there: of 3 columns, 0 becomes 2.
        if (corner % 2 == 1) px = countX - 1 - px;
        if (corner / 2 == 1) py = countY - 1 - py;
        // Distances from the upper-left corner inwards.
        const float x = startX + (cellSize.x + spacing.x) * static_cast<float>(px);
        const float y = startY + (cellSize.y + spacing.y) * static_cast<float>(py);
        rt->anchorMin = {0.0f, 1.0f};
        rt->anchorMax = {0.0f, 1.0f};
        rt->sizeDelta = cellSize;
        // Positions are those of the pivot, with y pointing up from the upper-left anchor, hence
        // the minus signs: a 100 by 100 cell at x 110, y 0 with a centred pivot lands at (160,
        // -50).
        rt->SetAnchoredPosition({x + cellSize.x * rt->pivot.x, -y - cellSize.y * (1.0f - rt->pivot.y)});
        ++i;
    }
}

void GridLayoutGroup::LoadFields(const nlohmann::json& j) {
    cellSize = jsonf::Vec2(j, "cellSize", cellSize);
    spacing = jsonf::Vec2(j, "spacing", spacing);
    if (const auto* p = jsonf::Member(j, "padding")) {
        // The order is left, right, top, bottom. An array of another length leaves the padding
        // alone, and an entry that is not a number counts as 0.
        if (p->is_array() && p->size() == 4) {
            const float v[4] = {(*p)[0].is_number() ? (*p)[0].get<float>() : 0.0f, (*p)[1].is_number() ? (*p)[1].get<float>() : 0.0f,
                                (*p)[2].is_number() ? (*p)[2].get<float>() : 0.0f, (*p)[3].is_number() ? (*p)[3].get<float>() : 0.0f};
            padding = {v[0], v[1], v[2], v[3]};
        } else if (p->is_object()) {
            // An object replaces all four sides: one left out becomes 0 instead of keeping its
            // earlier value.
            padding = {jsonf::Float(*p, "left", 0.0f), jsonf::Float(*p, "right", 0.0f), jsonf::Float(*p, "top", 0.0f),
                       jsonf::Float(*p, "bottom", 0.0f)};
        }
    }
    startCorner = ui::EnumField(j, "startCorner", startCorner, {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"});
    startAxis = ui::EnumField(j, "startAxis", startAxis, {"Horizontal", "Vertical"});
    childAlignment = ui::EnumField(j, "childAlignment", childAlignment,
                                   {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                                    "LowerLeft", "LowerCenter", "LowerRight"});
    constraint = ui::EnumField(j, "constraint", constraint, {"Flexible", "FixedColumnCount", "FixedRowCount"});
    constraintCount = jsonf::Int(j, "constraintCount", constraintCount);
    fitContentHeight = jsonf::Bool(j, "fitContentHeight", fitContentHeight);
}

}  // namespace engine
