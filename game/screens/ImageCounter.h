#pragma once
// One icon per unit under its own object: SetCount adds copies of `item` at the end or removes
// icons from the front until there are n. Icons made ahead with Prepare are shown and hidden
// instead of made and destroyed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace skylane {

class ImageCounter : public engine::Component {
public:
    engine::Template item;

    bool WantsUpdates() const override { return false; }
    // Makes n hidden icons now (with the screen), for counts up to n.
    void Prepare(int n);
    void SetCount(int n);
    // Icons shown in the container now.
    int Shown() const;

private:
    int _count = 0;
    bool _prepared = false;
    std::vector<engine::Weak<engine::GameObject>> _spares;
};

}  // namespace skylane
