#pragma once
// Three key slots: the first n are lit; the newest one pops to startSize and back (0.3 s out with an
// ease-out, 0.3 s back linear) unless forced.
#include <vector>

#include "engine/core/Component.h"

namespace skylane {

class KeysCounter : public engine::Component {
public:
    std::vector<engine::GameObject*> images;
    float startSize = 1.5f;

    bool WantsUpdates() const override { return false; }
    void SetCount(int n, bool force);
    int Count() const { return _count; }
    void OnDestroy() override;

private:
    void ShowAnimation(engine::GameObject* slot);
    int _count = 0;
};

}  // namespace skylane
