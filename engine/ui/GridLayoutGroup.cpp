/*
 * Lays out the active children as equal cells: Arrange gathers their RectTransforms, measures the
 * whole grid, then writes each child's anchors, pivot, size and position.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::Arrange(const Rect& rect) {
    auto& cells = _cells;
    cells.clear();
    // Room for every child, hidden ones too: one shown later takes no new storage.
    if (cells.capacity() < (size_t)transform()->childCount()) cells.reserve((size_t)transform()->childCount());
    for (Transform* c : transform()->children())
        if (c->gameObject()->activeSelf())
            if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) cells.push_back(rt);
    if (cells.empty()) return;
    int cols = std::max(1, columns);
    // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows. The clamp above keeps the divisor
    // at 1 or more.
    int rows = ((int)cells.size() + cols - 1) / cols;
    // A single short row is centred by the cells it has, so 2 cells in 3 columns measure 2 wide.
    int usedCols = std::min(cols, (int)cells.size());
    float gridW = (float)usedCols * cellSize.x + (float)(usedCols - 1) * spacing.x;
    float gridH = (float)rows * cellSize.y + (float)(rows - 1) * spacing.y;
    float innerW = rect.width - paddingLeft - paddingRight;
    float innerH = rect.height - paddingTop - paddingBottom;
    float offX = childAlignment == GridAlignment::UpperLeft ? 0.f : (innerW - gridW) * 0.5f;
    float offY = childAlignment == GridAlignment::MiddleCenter ? (innerH - gridH) * 0.5f : 0.f;
    for (size_t i = 0; i < cells.size(); ++i) {
        int r = (int)i / cols, c = (int)i % cols;
        RectTransform* rt = cells[i];
        rt->anchorMin = rt->anchorMax = {0.f, 1.f};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = cellSize;
        // The offset runs from the parent's top-left to the cell's centre, with y negative
        // downwards: unpadded 100 x 100 cells without spacing put the second at (150, -50).
        rt->anchoredPosition = {paddingLeft + offX + (float)c * (cellSize.x + spacing.x) + cellSize.x * 0.5f,
                                -(paddingTop + offY + (float)r * (cellSize.y + spacing.y) + cellSize.y * 0.5f)};
    }
}

}  // namespace engine
