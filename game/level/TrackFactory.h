#pragma once
// Makes blocks from their templates by BlockType. The table is filled from `blocks` when the
// component wakes: a second template for a type is refused, a type without one is skipped by
// the builder.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "game/race/BlockType.h"

namespace skylane {

class Block;
class BlockLibrary;

struct BlockTemplate {
    BlockType type = BlockType::BlockStraight;
    engine::Template build;
};

class TrackFactory : public engine::Component {
public:
    std::vector<BlockTemplate> blocks;

    void Awake() override;
    // A new block of that type at the pose (no parent), or nullptr without a template.
    Block* Create(BlockType type, const engine::Vector3& position, const engine::Quaternion& rotation) const;
    bool Has(BlockType type) const { return _blocks.count(type) != 0; }

    // One template per type the library knows, in BlockType order.
    static std::vector<BlockTemplate> TemplatesFrom(const std::shared_ptr<BlockLibrary>& library);

    bool WantsUpdates() const override { return false; }

private:
    std::map<BlockType, engine::Template> _blocks;
};

}  // namespace skylane
