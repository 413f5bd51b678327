/*
 * Turns a list of templates into a lookup by type on waking, then makes blocks from it at a given
 * pose. The list has to be filled before Awake, since later changes to it do not reach the lookup.
 */
#include "game/level/TrackFactory.h"

#include "engine/core/Log.h"
#include "game/level/BlockLibrary.h"
#include "game/race/Block.h"

namespace skylane {

void TrackFactory::Awake() {
    _blocks.clear();
    for (const BlockTemplate& t : blocks) {
        // An empty template does not claim its type, so a later usable entry for the same type
        // still counts.
        if (!t.build) continue;
        if (!_blocks.emplace(t.type, t.build).second)
            engine::Log::Warning("TrackFactory: a second template for {} is ignored", BlockTypeName(t.type));
    }
}

Block* TrackFactory::Create(BlockType type, const engine::Vector3& position, const engine::Quaternion& rotation) const {
    auto it = _blocks.find(type);
    if (it == _blocks.end()) return nullptr;
    engine::GameObject* go = engine::Instantiate(it->second, position, rotation);
    if (!go) return nullptr;
    Block* block = go->GetComponent<Block>();
    if (!block) {
        engine::Log::Error("TrackFactory: the template for {} has no Block at its root", BlockTypeName(type));
        // Removes the object just made, which would otherwise stay in the scene; block is null
        // here, so the caller gets nullptr.
        engine::Destroy(go);
    }
    return block;
}

std::vector<BlockTemplate> TrackFactory::TemplatesFrom(const std::shared_ptr<BlockLibrary>& library) {
    std::vector<BlockTemplate> out;
    out.reserve(BlockTypeCount);
    for (int i = 0; i < BlockTypeCount; ++i) {
        const auto type = static_cast<BlockType>(i);
        if (library->Find(type)) out.push_back({type, library->MakeTemplate(type)});
    }
    return out;
}

}  // namespace skylane
