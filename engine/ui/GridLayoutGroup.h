#pragma once
// Places the active children in a grid of fixed cells, row by row from the top-left, `columns`
// per row. The children's anchors, pivot and size are overwritten on every layout pass.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class RectTransform;

enum class GridAlignment { UpperLeft, UpperCenter, MiddleCenter };

class GridLayoutGroup : public Component {
public:
    Vector2 cellSize{100.f, 100.f};
    Vector2 spacing{0.f, 0.f};
    int columns = 3;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    GridAlignment childAlignment = GridAlignment::UpperLeft;

    bool WantsUpdates() const override { return false; }
    // Sets the children of this object for a parent rect `rect` (own space, y up).
    void Arrange(const Rect& rect);

private:
    std::vector<RectTransform*> _cells;  // scratch, kept to avoid per-frame allocation
};

}  // namespace engine
