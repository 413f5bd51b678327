#pragma once
// Clips what the subtree under this element draws to the element's rectangle, rounded by
// `cornerRadius` (reference pixels): a highlight sweeping across a button stays inside it. The
// element's own graphic is not clipped. Fingers outside the rectangle do not reach the clipped
// children. Masks nest: a child mask clips within its parent's.
#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class RectMask : public Component {
public:
    float cornerRadius = 0.f;
    bool WantsUpdates() const override { return false; }

private:
    friend class Canvas;
    KeptStretch _block;  // where the canvas last wrote the cut subtree
};

}  // namespace engine
