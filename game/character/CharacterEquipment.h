#pragma once
// The attachment points of one character rig: jetpack on the back, crown on the head and a trail
// under each foot. An item bound to a point takes the point's world pose and becomes its child.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace skylane {

class CharacterEquipment : public engine::Component {
public:
    engine::Transform* jetpackBinding = nullptr;
    engine::Transform* crownBinding = nullptr;
    engine::Transform* footLeftTrailBinding = nullptr;
    engine::Transform* footRightTrailBinding = nullptr;

    engine::Transform* JetpackBinding() const { return jetpackBinding; }
    engine::Transform* CrownBinding() const { return crownBinding; }
    engine::Transform* FootLeftTrailBinding() const { return footLeftTrailBinding; }
    engine::Transform* FootRightTrailBinding() const { return footRightTrailBinding; }

    void BindJetpack(engine::Transform* item) { Bind(jetpackBinding, item); }
    void BindCrown(engine::Transform* item) { Bind(crownBinding, item); }
    void BindFootLeftTrail(engine::Transform* item) { Bind(footLeftTrailBinding, item); }
    void BindFootRightTrail(engine::Transform* item) { Bind(footRightTrailBinding, item); }

    bool WantsUpdates() const override { return false; }

private:
    static void Bind(engine::Transform* binding, engine::Transform* item);
};

}  // namespace skylane
