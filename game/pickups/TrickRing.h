#pragma once
// A trick ring that stands at one of several authored places, picked at random when it is made.
#include <vector>

#include "engine/core/Component.h"

namespace skylane {

class TrickRing : public engine::Component {
public:
    std::vector<engine::Transform*> positions;

    void Awake() override;
    bool WantsUpdates() const override { return false; }
    int ChosenIndex() const { return _chosen; }

private:
    int _chosen = -1;
};

}  // namespace skylane
