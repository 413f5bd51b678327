/*
 * Checks that renderers share a material by pointer until one asks for its own copy, that property
 * names and ids agree, and that textures hold the expected bytes on the CPU side. Materials are
 * edited through one handle and read back through the renderers' sharedMaterial. Texture checks
 * index Pixels() directly, so their offsets depend on the format: four bytes a pixel for the
 * procedural patterns, one for R8.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {
class MaterialSharing : public rendertest::NullRender {};

TEST_F(MaterialSharing, AChangeIsSeenByEveryRendererHoldingTheMaterial) {
    auto mat = std::make_shared<Material>(ShaderKind::Lit, "Shared");
    auto mesh = Primitives::Box();
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>(mesh, mat);
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>(mesh, mat);
    mat->SetColor("_BaseColor", Color(0.1f, 0.2f, 0.3f));
    mat->SetColor("_EmissionColor", Color(1, 0, 0));
    auto tex = ProceduralTexture::Stripes(8, Color::White(), Color::Black(), 2);
    mat->SetTexture("_BaseMap", tex);
    for (auto* r : {a, b}) {
        EXPECT_EQ(r->sharedMaterial->GetColor("_BaseColor"), Color(0.1f, 0.2f, 0.3f));
        // Written by name and read by id, so both routes must reach the same slot.
        EXPECT_EQ(r->sharedMaterial->GetColor(ShaderProps::EmissionColor()), Color(1, 0, 0));
        EXPECT_EQ(r->sharedMaterial->GetTexture("_BaseMap"), tex);
    }
}

TEST_F(MaterialSharing, PerRendererMaterialLeavesTheSharedOneAlone) {
    auto mat = std::make_shared<Material>(ShaderKind::Lit, "Shared");
    mat->SetMainColor(Color(0, 1, 0));
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>(Primitives::Box(), mat);
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>(Primitives::Box(), mat);
    // The first material() call replaces this renderer's sharedMaterial with a private copy. The
    // edit therefore misses both b and mat, and a no longer points at mat.
    a->material()->SetMainColor(Color(1, 0, 0));
    EXPECT_EQ(a->sharedMaterial->color(), Color(1, 0, 0));
    EXPECT_EQ(b->sharedMaterial->color(), Color(0, 1, 0));
    EXPECT_EQ(mat->color(), Color(0, 1, 0));
    EXPECT_NE(a->sharedMaterial, mat);
    // a second call returns the same copy
    Material* first = a->material();
    EXPECT_EQ(a->material(), first);
}

TEST_F(MaterialSharing, PropertyIdsAreStableAndNamed) {
    struct Case {
        const char* name;
        int id;
    } cases[] = {{"_BaseColor", ShaderProps::BaseColor()},     {"_BaseMap", ShaderProps::BaseMap()},
                 {"_EmissionColor", ShaderProps::EmissionColor()}, {"_EmissionMap", ShaderProps::EmissionMap()},
                 {"_BumpMap", ShaderProps::BumpMap()},         {"_Color1", ShaderProps::Color1()},
                 {"_Color2", ShaderProps::Color2()},           {"_Color3", ShaderProps::Color3()}};
    for (auto& c : cases) {
        EXPECT_EQ(ShaderProps::PropertyToID(c.name), c.id) << c.name;
        EXPECT_EQ(ShaderProps::NameOf(c.id), c.name);
    }
    EXPECT_NE(ShaderProps::BaseColor(), ShaderProps::EmissionColor());
}

TEST_F(MaterialSharing, SkyHasThreeColoursAndUnsetPropertiesReadAsDefaults) {
    Material sky(ShaderKind::Sky);
    EXPECT_TRUE(sky.HasProperty("_Color1"));
    EXPECT_TRUE(sky.HasProperty("_Color3"));
    sky.SetColor("_Color2", Color(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(sky.GetColor("_Color2"), Color(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(sky.HasProperty("_Missing"));
    EXPECT_EQ(sky.GetTexture("_BaseMap"), nullptr);
    EXPECT_EQ(sky.GetFloat("_Missing"), 0.f);
    uint32_t v = sky.version();
    // The slot already reads as null, yet setting null still counts as a change and must raise the
    // version.
    sky.SetTexture("_BaseMap", nullptr);
    EXPECT_GT(sky.version(), v);
}

TEST_F(MaterialSharing, ProceduralTexturesHaveTheirPatterns) {
    auto stripes = ProceduralTexture::Stripes(8, Color(1, 1, 1), Color(0, 0, 0), 2);  // 4 bands of 2 px
    const auto& p = stripes->Pixels();
    EXPECT_EQ(p[0], 255);
    // Pixel 2 starts at byte 8 and opens the second, black band; pixel 4 at byte 16 opens the
    // third, white again.
    EXPECT_EQ(p[2 * 4], 0);
    EXPECT_EQ(p[4 * 4], 255);
    auto checker = ProceduralTexture::Checker(4, Color(1, 1, 1), Color(0, 0, 0), 2);
    EXPECT_EQ(checker->Pixels()[0], 255);
    EXPECT_EQ(checker->Pixels()[(0 * 4 + 2) * 4], 0);
    // The cell is 2 pixels wide, so (2, 0) is one cell across and black, while (2, 2) is one
    // across and one down and white again, at byte (2 * 4 + 2) * 4 = 40.
    EXPECT_EQ(checker->Pixels()[(2 * 4 + 2) * 4], 255);
    auto n1 = ProceduralTexture::Noise(16, Color(0, 0, 0), Color(1, 1, 1), 4.f, 3);
    auto n2 = ProceduralTexture::Noise(16, Color(0, 0, 0), Color(1, 1, 1), 4.f, 3);
    // Only the last argument differs from the two calls above: equal arguments must repeat the
    // pattern exactly, and a changed one must alter it.
    auto n3 = ProceduralTexture::Noise(16, Color(0, 0, 0), Color(1, 1, 1), 4.f, 4);
    EXPECT_EQ(n1->Pixels(), n2->Pixels());
    EXPECT_NE(n1->Pixels(), n3->Pixels());
}

TEST_F(MaterialSharing, TextureUpdateWritesTheRectangleOnly) {
    std::vector<uint8_t> zeros(4 * 4, 0);
    auto t = Texture::Create(4, 4, TextureFormat::R8, zeros.data());
    uint8_t patch[4] = {1, 2, 3, 4};
    // The arguments are x, y, width and height. Columns 1 to 2 of rows 2 to 3 are bytes 9, 10, 13
    // and 14, filled from the patch row by row.
    t->Update(1, 2, 2, 2, patch);
    const auto& p = t->Pixels();
    EXPECT_EQ(p[2 * 4 + 1], 1);
    EXPECT_EQ(p[2 * 4 + 2], 2);
    EXPECT_EQ(p[3 * 4 + 1], 3);
    EXPECT_EQ(p[3 * 4 + 2], 4);
    EXPECT_EQ(p[0], 0);
    // 3 + 2 passes the width of 4, and the whole call is dropped rather than clipped. Clipping
    // would have put a 1 into the last texel, index 15.
    t->Update(3, 3, 2, 2, patch);  // out of bounds: ignored
    EXPECT_EQ(p[15], 0);
}
}  // namespace
