/*
 * Checks that the visible track is drawn from a small set of shared meshes and materials, and that
 * restyling reaches blocks that already exist. Both factories come from the same object: the track
 * factory builds pieces with renderers, and the level factory owns the materials those renderers
 * must point to. Render settings are global, so the fixture resets them together with the world.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/level/BlockPiece.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelFactory.h"
#include "game/level/TrackBuilder.h"
#include "game/level/TrackFactory.h"
#include "game/race/Block.h"

using namespace engine;
using namespace skylane;

namespace {

class TrackVisualsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        RenderSettings::Reset();
        GameObject* g = GameObject::Create("factories");
        LevelContent::Shared().AddFactories(g);
        levelFactory = g->GetComponent<LevelFactory>();
        trackFactory = g->GetComponent<TrackFactory>();
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        RenderSettings::Reset();
    }
    LevelFactory* levelFactory = nullptr;
    TrackFactory* trackFactory = nullptr;
};

TEST_F(TrackVisualsTest, LongestLevelDrawsFromAFewSharedMeshMaterialPairs) {
    const LevelSetup& level = LevelContent::Shared().levels.levels.back();
    auto blocks = BuildTrack(*trackFactory, level.blocks);
    std::vector<MeshRenderer*> renderers;
    std::vector<BlockPiece*> pieces;
    // Both lists are passed again for each block, so the totals below rely on the calls appending
    // to them.
    for (Block* b : blocks) {
        b->gameObject()->GetComponentsInChildren(renderers);
        b->gameObject()->GetComponentsInChildren(pieces);
    }
    // The track's own pieces (the pickups on it bring models of their own).
    std::erase_if(renderers, [](MeshRenderer* r) {
        // A piece's renderer sits on a child object, so the piece is looked up on the parent. The
        // null check comes first because a root object has no parent.
        Transform* parent = r->transform()->parent();
        return !parent || !parent->gameObject()->GetComponent<BlockPiece>();
    });
    EXPECT_EQ(renderers.size(), pieces.size());  // every piece is drawn
    // Pairs are compared by address, so two identical but separate materials would count as two.
    // That is what exposes a piece that got its own copy instead of the shared one.
    std::set<std::pair<const Mesh*, const Material*>> pairs;
    for (MeshRenderer* r : renderers) pairs.insert({r->sharedMesh.get(), r->sharedMaterial.get()});
    // Each pair is one instanced draw: the whole track stays far below the frame's budget.
    EXPECT_LE(pairs.size(), 16u);
    // Keeps the pair limit meaningful, as a nearly empty track would meet it without sharing
    // anything.
    EXPECT_GT(renderers.size(), 500u);
}

TEST_F(TrackVisualsTest, RolesUseTheStyledSharedMaterialsAndRecolourLive) {
    Block* b = trackFactory->Create(BlockType::BlockStraight_LeftBlocker_X_1, Vector3(0.f), Quat::Identity());
    std::vector<BlockPiece*> pieces;
    b->gameObject()->GetComponentsInChildren(pieces);
    for (BlockPiece* p : pieces) {
        auto* r = p->gameObject()->GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(r, nullptr) << p->gameObject()->name;
        // Only the three named roles are tied to a material of the level factory. A piece with
        // another role is compared with its own material, so it only has to have a renderer.
        const std::shared_ptr<Material> expected = p->role == PieceRole::Track     ? levelFactory->trackMaterial
                                                   : p->role == PieceRole::Blocker ? levelFactory->obstacleMaterial
                                                   : p->role == PieceRole::Glow    ? levelFactory->glowMaterial
                                                                                   : r->sharedMaterial;
        EXPECT_EQ(r->sharedMaterial, expected) << p->gameObject()->name;
        // The renderer is a scaled child: the piece object (and its collider) keeps unit scale.
        EXPECT_EQ(p->transform()->localScale(), Vector3(1.f));
    }
    // The style is applied after the block was built. Since the renderers point at the same
    // material objects, changing the colours there recolours existing pieces without touching or
    // rebuilding them.
    levelFactory->Create(LevelStyle::Season5);
    const Style& s = levelFactory->Resolve(LevelStyle::Season5);
    EXPECT_EQ(levelFactory->obstacleMaterial->GetColor("_BaseColor"), s.obstacleMainColor);
    EXPECT_EQ(levelFactory->trackMaterial->GetColor("_BaseColor"), s.trackColor);
    EXPECT_EQ(RenderSettings::skybox, levelFactory->skyboxMaterial);
}

}  // namespace
