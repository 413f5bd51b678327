#pragma once
// One icon per unit under its own object: SetCount adds copies of `item` at the end or removes
// icons from the front until there are n.
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace skylane {

class ImageCounter : public engine::Component {
public:
    engine::Template item;

    bool WantsUpdates() const override { return false; }
    void SetCount(int n);
    // Icons in the container now.
    int Shown() const;

private:
    int _count = 0;
};

}  // namespace skylane
