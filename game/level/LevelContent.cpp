#include "game/level/LevelContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/ContentReader.h"
#include "game/level/LevelFactory.h"
#include "game/level/StaffFactory.h"
#include "game/level/TrackFactory.h"
#include "game/level/TrackVisuals.h"
#include "game/level/PickupContent.h"

namespace skylane {

LevelContent LevelContent::Load(const std::string& rootIn) {
    const std::string root = rootIn.empty() ? engine::content::Root() : rootIn;
    LevelContent c;
    c.blocks = std::make_shared<BlockLibrary>();
    const int n = c.blocks->LoadDirectory(root + "/blocks");
    std::vector<std::string> levelErrors, styleErrors;
    const bool levelsOk = c.levels.Load(root + "/levels/levels.json", &levelErrors);
    const bool stylesOk = LevelFactory::LoadStyles(root + "/styles/styles.json", c.styles, c.defaultStyle, &styleErrors);
    // Without scenery the race still runs: the track floats in the fog.
    Scenery::Load(root + "/styles/scenery.json", c.scenery);
    c.ok = n > 0 && levelsOk && stylesOk;
    // What stops the game, first the catalogue (nothing can be raced without it).
    if (!levelsOk) c.problem = levelErrors.empty() ? root + "/levels/levels.json: unusable" : levelErrors.back();
    else if (n == 0) c.problem = root + "/blocks: no block template loaded";
    else if (!stylesOk) c.problem = styleErrors.empty() ? root + "/styles/styles.json: unusable" : styleErrors.back();
    engine::Log::Info("level content: {} block templates, {} levels, {} styles", c.blocks->Count(),
                      c.levels.levels.size(), c.styles.size());
    return c;
}

LevelContent& LevelContent::Shared() {
    static LevelContent shared = Load();
    return shared;
}

void LevelContent::AddFactories(engine::GameObject* factories) const {
    engine::BuildScope scope;  // the tables fill once every field is set
    auto* lf = factories->AddComponent<LevelFactory>();
    lf->styles = styles;
    lf->defaultStyle = defaultStyle;
    lf->CreateMaterials();
    auto* tf = factories->AddComponent<TrackFactory>();
    if (blocks) tf->blocks = TrackFactory::TemplatesFrom(blocks);
    auto* sf = factories->AddComponent<StaffFactory>();
    factories->AddComponent<Scenery>()->styles = scenery;
    auto* visuals = factories->AddComponent<TrackVisuals>();
    visuals->levelFactory = lf;
    // Blocks built from now on are dressed with this scene's materials.
    engine::Weak<TrackVisuals> weak(visuals);
    auto dress = [weak](engine::GameObject* g) {
        if (TrackVisuals* v = weak.get()) v->Dress(g);
    };
    if (blocks) blocks->onPiece = [dress](engine::GameObject* g, const PieceDef&) { dress(g); };
    // Pickups, obstacles, rings and the platform come alive as each block is built.
    engine::Weak<PickupContent> pickups(factories->AddComponent<PickupContent>());
    if (blocks)
        blocks->onBlock = [pickups](engine::GameObject* g, BlockType type) {
            if (PickupContent* p = pickups.get()) p->MakeLive(g, type);
        };
    sf->crownHolder = StaffFactory::DefaultCrownHolder();
}

}  // namespace skylane
