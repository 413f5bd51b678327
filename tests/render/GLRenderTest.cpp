#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/core/Layers.h"
#include "engine/platform/App.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenBatch.h"
#include "engine/render/Screenshot.h"
#include "support/CountingAllocator.h"

using namespace engine;

namespace {
class GLPixels : public rendertest::GLRender {
protected:
    // The default blue background shares no channel with the red and green boxes, so one pixel
    // tells box from background. The camera shares the texture with the test, which keeps its own
    // pointer for ReadPixels.
    Camera* MakeCamera(std::shared_ptr<RenderTexture> rt, Color bg = Color(0, 0, 1)) {
        auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = bg;
        cam->targetTexture = std::move(rt);
        cam->SetEnabled(false);  // on demand only
        return cam;
    }
    // Emission-only material: its pixels are exactly the emission colour.
    std::shared_ptr<Material> Glow(Color c) {
        auto m = std::make_shared<Material>(ShaderKind::Lit);
        // A black main colour leaves light nothing to reflect. With another colour, lighting could
        // add to the emission and the exact 0 and 255 checks would no longer hold.
        m->SetMainColor(Color::Black());
        m->SetColor("_EmissionColor", c);
        return m;
    }
    // The cameras here keep their default transform, so positions read as view coordinates: +Z is
    // ahead, +X right and +Y up. The size is the full edge of the cube, so a unit box at z = 5 has
    // its front face at z = 4.5.
    GameObject* Put(Vector3 pos, std::shared_ptr<Material> mat, float size = 1.f, int layer = 0) {
        GameObject* go = GameObject::Create("box");
        go->transform()->SetPosition(pos);
        go->SetLayer(layer);
        go->AddComponent<MeshRenderer>(Primitives::Box(Vector3(size)), mat);
        return go;
    }
    // Each pixel takes four bytes, so in a 32-wide image (16, 16) starts at byte (16 * 32 + 16) *
    // 4 = 2112. Nothing is range checked. The pointer aims into px and must not be used after that
    // vector is reassigned.
    static const uint8_t* At(const std::vector<uint8_t>& px, int w, int x, int y) { return &px[((size_t)y * w + x) * 4]; }
};

// A mesh whose vertices run far past one upload slice: one quad at the end, the rest
// collapsed out of sight, so only vertices from the last slices can colour the picture.
std::shared_ptr<Mesh> LongMesh(int vertices, float left, float right) {
    std::vector<Vector3> v((size_t)vertices, Vector3(0.f, 0.f, -50.f));
    std::vector<uint32_t> t;
    for (int i = 0; i + 3 < vertices; i += 4) t.insert(t.end(), {(uint32_t)i, (uint32_t)i + 1, (uint32_t)i + 2});
    const uint32_t last = (uint32_t)vertices - 4;
    v[last] = {left, -1.f, 0.f};
    v[last + 1] = {right, -1.f, 0.f};
    v[last + 2] = {right, 1.f, 0.f};
    v[last + 3] = {left, 1.f, 0.f};
    t.insert(t.end(), {last, last + 2, last + 1, last, last + 3, last + 2});
    auto m = std::make_shared<Mesh>();
    m->SetVertices(std::move(v));
    m->SetTriangles(std::move(t));
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

// Uploaded in slices through a scratch of fixed size: a large mesh first drawn mid-race draws
// whole, and its first upload takes nothing from the heap.
TEST_F(GLPixels, ALargeMeshFirstDrawnLateUploadsWholeWithoutAllocating) {
    auto rt = RenderTexture::Create(32, 32, 16, TextureFilter::Point);
    Camera* cam = MakeCamera(rt, Color::Black());
    auto red = Glow(Color(1, 0, 0));
    GameObject* first = GameObject::Create("first");
    first->transform()->SetPosition({0, 0, 5});
    first->AddComponent<MeshRenderer>(LongMesh(5000, -2.f, 0.f), red);
    cam->Render();
    GameObject* late = GameObject::Create("late");
    late->transform()->SetPosition({0, 0, 5});
    auto* lateRenderer = late->AddComponent<MeshRenderer>(LongMesh(9001 * 4, 0.f, 2.f), red);
    lateRenderer->SetEnabled(false);
    cam->Render();  // the renderer lists know it
    lateRenderer->SetEnabled(true);
    EXPECT_EQ(alloc_count::During([&] { cam->Render(); }), 0);
    auto px = rt->ReadPixels();
    EXPECT_EQ(At(px, 32, 8, 16)[0], 255);   // the first mesh, left of centre
    EXPECT_EQ(At(px, 32, 24, 16)[0], 255);  // the late one's last vertices, right of centre
    EXPECT_EQ(At(px, 32, 16, 2)[0], 0);     // nothing above them
}

TEST_F(GLPixels, ReportsAnES3Context) {
    std::string v = Graphics::GLVersion();
    // A substring match accepts any 3.x version and whatever the driver appends to the string.
    EXPECT_NE(v.find("OpenGL ES 3"), std::string::npos) << v;
}

TEST_F(GLPixels, RenderTextureReadsBackTheClearColourAndTheMesh) {
    auto rt = RenderTexture::Create(32, 32, 16, TextureFilter::Point);
    Camera* cam = MakeCamera(rt);
    Put({0, 0, 5}, Glow(Color(1, 0, 0)));
    cam->Render();
    auto px = rt->ReadPixels();
    // 4096 bytes means there is no row padding, which At() relies on. The assert ends the test
    // before a short buffer could be indexed.
    ASSERT_EQ(px.size(), 32u * 32u * 4u);
    const uint8_t* corner = At(px, 32, 0, 0);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 255);
    const uint8_t* centre = At(px, 32, 16, 16);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 0);
}

TEST_F(GLPixels, ImageIsUprightAndNotMirrored) {
    auto rt = RenderTexture::Create(32, 32, 16);
    Camera* cam = MakeCamera(rt, Color::Black());
    // Two colours in opposite corners expose a flip on either axis: mirrored left to right, red
    // would land at (24, 8), and upside down it would leave (8, 8).
    Put({-1.5f, 1.5f, 6}, Glow(Color(1, 0, 0)));  // up-left: red
    Put({1.5f, -1.5f, 6}, Glow(Color(0, 1, 0)));  // down-right: green
    cam->Render();
    auto px = rt->ReadPixels();
    EXPECT_EQ(At(px, 32, 8, 8)[0], 255);    // top-left quadrant (rows top to bottom)
    EXPECT_EQ(At(px, 32, 24, 24)[1], 255);  // bottom-right quadrant
    EXPECT_EQ(At(px, 32, 24, 8)[0], 0);
}

TEST_F(GLPixels, OverlayLayerDrawsOverNearerWorldObjects) {
    auto rt = RenderTexture::Create(32, 32, 16);
    Camera* cam = MakeCamera(rt);
    Put({0, 0, 4}, Glow(Color(0, 1, 0)), 1.f);
    // The red box's front face is at z = 9.5, behind the green one's at 3.5 on the same axis.
    // Depth alone would show green at the centre, so red there proves that the overlay layer
    // ignores world depth.
    Put({0, 0, 10}, Glow(Color(1, 0, 0)), 1.f, Layers::Overlay);
    cam->Render();
    auto px = rt->ReadPixels();
    const uint8_t* c = At(px, 32, 16, 16);
    EXPECT_EQ(c[0], 255);
    EXPECT_EQ(c[1], 0);
    // without the overlay layer in the mask, the world box shows
    cam->cullingMask = ~Layers::MaskOf(Layers::Overlay);
    cam->Render();
    px = rt->ReadPixels();
    EXPECT_EQ(At(px, 32, 16, 16)[1], 255);
}

TEST_F(GLPixels, SharedMaterialChangesShowOnTheNextRender) {
    auto rt = RenderTexture::Create(16, 16, 16);
    Camera* cam = MakeCamera(rt);
    auto mat = Glow(Color(1, 0, 0));
    Put({0, 0, 3}, mat, 1.f);
    cam->Render();
    // (8 * 16 + 8) * 4 = 544 is the red byte of pixel (8, 8) in the 16-wide target; adding 1 gives
    // its green byte.
    EXPECT_EQ(rt->ReadPixels()[(8 * 16 + 8) * 4 + 0], 255);
    // The renderer is not touched between the two renders. If colour values from the first one
    // were kept, the pixel would stay red.
    mat->SetColor("_EmissionColor", Color(0, 1, 0));
    cam->Render();
    auto px = rt->ReadPixels();
    EXPECT_EQ(px[(8 * 16 + 8) * 4 + 0], 0);
    EXPECT_EQ(px[(8 * 16 + 8) * 4 + 1], 255);
}

TEST_F(GLPixels, AGpuOnlyTextureDrawsWhatItWasSentAndKeepsNoCpuCopy) {
    for (bool gpuOnly : {false, true}) {
        auto map = Texture::Create(2, 2, TextureFormat::RGBA8, nullptr, TextureFilter::Point);
        map->SetGpuOnly(gpuOnly);
        const uint8_t green[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
        map->Update(0, 0, 2, 2, green);
        auto mat = Glow(Color(1, 1, 1));
        mat->SetTexture("_EmissionMap", map);
        GameObject* plane = GameObject::Create("plane");
        plane->AddComponent<MeshRenderer>(Primitives::Plane(4.f, 4.f, 1), mat);
        plane->transform()->SetPosition({0, 0, 2});
        plane->transform()->SetRotation(Quat::Euler(-90, 0, 0));
        auto rt = RenderTexture::Create(32, 32, 16);
        Camera* cam = MakeCamera(rt, Color::Black());
        cam->fieldOfView = 60.f;
        cam->Render();
        // a second update after the first draw reaches the GPU as well: the right half turns red
        const uint8_t red[8] = {255, 0, 0, 255, 255, 0, 0, 255};
        map->Update(1, 0, 1, 2, red);
        cam->Render();
        auto px = rt->ReadPixels();
        const uint8_t* left = At(px, 32, 12, 16);
        const uint8_t* right = At(px, 32, 20, 16);
        EXPECT_EQ(left[0], 0) << gpuOnly;
        EXPECT_EQ(left[1], 255) << gpuOnly;
        EXPECT_EQ(right[0], 255) << gpuOnly;
        EXPECT_EQ(right[1], 0) << gpuOnly;
        // only the texture kept on the CPU holds the pixels there; the other holds no copy at all
        if (gpuOnly) {
            EXPECT_TRUE(map->Pixels().empty());
        } else {
            ASSERT_EQ(map->Pixels().size(), 16u);
            EXPECT_EQ(map->Pixels()[1], 255);
        }
        plane->SetActive(false);  // out of the next pass
        cam->gameObject()->SetActive(false);
    }
}

TEST_F(GLPixels, EmissionMapIsSampledAcrossTheSurface) {
    // 2 x 2 texels: red, green / green, red
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255};
    auto map = Texture::Create(2, 2, TextureFormat::RGBA8, texels, TextureFilter::Point);
    // White emission leaves the map's texels unscaled, so pure red and green can be expected.
    auto mat = Glow(Color(1, 1, 1));
    mat->SetTexture("_EmissionMap", map);
    GameObject* plane = GameObject::Create("plane");
    plane->AddComponent<MeshRenderer>(Primitives::Plane(4.f, 4.f, 1), mat);
    plane->transform()->SetPosition({0, 0, 2});
    plane->transform()->SetRotation(Quat::Euler(-90, 0, 0));  // face the camera
    auto rt = RenderTexture::Create(32, 32, 16);
    Camera* cam = MakeCamera(rt, Color::Black());
    // At distance 2 a 60 degree view reaches 2 * tan(30°), about 1.15 units, from its centre. The
    // plane reaches 2, so it fills the target, and the four probes around the centre fall into
    // four different texels.
    cam->fieldOfView = 60.f;
    cam->Render();
    auto px = rt->ReadPixels();
    const uint8_t* a = At(px, 32, 12, 12);
    const uint8_t* b = At(px, 32, 20, 12);
    const uint8_t* c = At(px, 32, 12, 20);
    const uint8_t* d = At(px, 32, 20, 20);
    // Which colour lands at the top left depends on how the plane's UVs are laid out, so either is
    // accepted and only the checker pattern is fixed.
    EXPECT_TRUE((a[0] == 255 && a[1] == 0) || (a[0] == 0 && a[1] == 255));
    EXPECT_EQ(a[0], d[0]);  // diagonal texels match
    EXPECT_EQ(b[0], c[0]);
    EXPECT_NE(a[0], b[0]);  // neighbours differ

    // a height map on the bump slot changes the lighting across a flat surface
    auto lit = std::make_shared<Material>(ShaderKind::Lit);
    lit->SetMainColor(Color(0.4f, 0.4f, 0.4f));  // stay clear of saturation
    plane->GetComponent<MeshRenderer>()->sharedMaterial = lit;
    GameObject* sun = GameObject::Create("sun");
    sun->transform()->SetRotation(Quat::Euler(20, 30, 0));
    sun->AddComponent<Light>();
    cam->Render();
    auto flat = rt->ReadPixels();
    // The bump map is the only change between the two lit renders, so a difference in spread must
    // come from it.
    lit->SetTexture("_BumpMap", ProceduralTexture::Stripes(64, Color(0, 0, 0), Color(1, 1, 1), 8));
    cam->Render();
    auto bumped = rt->ReadPixels();
    int flatSpread = 0, bumpSpread = 0;
    // Spread is the largest red difference from the pixel at x = 4 along row 16. Columns 4 to 27
    // keep clear of the target's edges.
    for (int x = 4; x < 28; ++x) {
        flatSpread = std::max(flatSpread, std::abs(At(flat, 32, x, 16)[0] - At(flat, 32, 4, 16)[0]));
        bumpSpread = std::max(bumpSpread, std::abs(At(bumped, 32, x, 16)[0] - At(bumped, 32, 4, 16)[0]));
    }
    EXPECT_LE(flatSpread, 2);
    EXPECT_GT(bumpSpread, 10);
}

TEST_F(GLPixels, SkyGradientRunsFromTopToBottomColour) {
    auto sky = std::make_shared<Material>(ShaderKind::Sky);
    sky->SetColor("_Color1", Color(1, 0, 0));
    sky->SetColor("_Color2", Color(0, 1, 0));
    sky->SetColor("_Color3", Color(0, 0, 1));
    // The Skybox clear flag takes its material from the global RenderSettings, not from the
    // camera.
    RenderSettings::skybox = sky;
    auto rt = RenderTexture::Create(8, 64, 0);
    Camera* cam = MakeCamera(rt);
    cam->clearFlags = CameraClearFlags::Skybox;
    // The very wide view spreads the 64 rows from nearly straight up to nearly straight down. A
    // narrow one would show only the middle of the gradient, and the end colours would not pass
    // 200.
    cam->fieldOfView = 170.f;
    cam->Render();
    auto px = rt->ReadPixels();
    const uint8_t* top = At(px, 8, 4, 0);
    const uint8_t* mid = At(px, 8, 4, 32);
    const uint8_t* bottom = At(px, 8, 4, 63);
    EXPECT_GT(top[0], 200);
    EXPECT_GT(mid[1], mid[0]);  // the horizon colour dominates the middle
    EXPECT_GT(mid[1], mid[2]);
    EXPECT_GT(bottom[2], 200);
}

// Every pixel shows the gradient colour of its own view direction: the height of the direction
// through the pixel's centre picks a power curve from the horizon to the top or to the bottom.
TEST_F(GLPixels, SkyColoursEachPixelByTheHeightOfItsViewDirection) {
    const Color top(1, 0, 0), horizon(0, 1, 0), bottom(0, 0, 1);
    auto sky = std::make_shared<Material>(ShaderKind::Sky);
    sky->SetColor("_Color1", top);
    sky->SetColor("_Color2", horizon);
    sky->SetColor("_Color3", bottom);
    RenderSettings::skybox = sky;
    const int w = 24, h = 48;
    auto rt = RenderTexture::Create(w, h, 0);
    Camera* cam = MakeCamera(rt);
    cam->clearFlags = CameraClearFlags::Skybox;
    cam->fieldOfView = 100.f;
    cam->transform()->SetPositionAndRotation({3.f, 40.f, -7.f}, Quat::Euler(-25.f, 30.f, 10.f));
    cam->Render();
    auto px = rt->ReadPixels();
    const Matrix4x4 inv = glm::inverse(cam->projectionMatrix() * cam->worldToCameraMatrix());
    const Vector3 eye = cam->transform()->position();
    int above = 0, below = 0, worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vector4 far = inv * Vector4((x + 0.5f) / w * 2.f - 1.f, 1.f - (y + 0.5f) / h * 2.f, 1.f, 1.f);
            const Vector3 dir = Vec3::Normalize(Vector3(far) / far.w - eye);
            const float t = dir.y;
            const Color c = t >= 0.f ? horizon + (top - horizon) * std::pow(t, 0.55f)
                                     : horizon + (bottom - horizon) * std::pow(-t, 0.45f);
            (t >= 0.f ? above : below)++;
            const uint8_t* p = At(px, w, x, y);
            const float want[3] = {c.r, c.g, c.b};
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs((int)p[k] - (int)std::lround(want[k] * 255.f)));
        }
    EXPECT_GT(above, 50);  // both halves of the sky are in view
    EXPECT_GT(below, 50);
    EXPECT_LE(worst, 2);
}

TEST_F(GLPixels, SkyFillsOnlyWhatTheWorldLeavesAndBlendedObjectsShowOverIt) {
    auto sky = std::make_shared<Material>(ShaderKind::Sky);
    for (const char* c : {"_Color1", "_Color2", "_Color3"}) sky->SetColor(c, Color(0, 0, 1));
    RenderSettings::skybox = sky;
    auto glass = std::make_shared<Material>(ShaderKind::Unlit);
    glass->SetMainColor(Color(1, 0, 0, 0.5f));
    glass->transparent = true;
    glass->renderQueue = 3000;
    struct Case {
        int depthBits;
        const char* name;
    };
    for (Case c : {Case{24, "with depth"}, Case{0, "without depth"}}) {
        auto rt = RenderTexture::Create(64, 64, c.depthBits);
        Camera* cam = MakeCamera(rt);
        cam->clearFlags = CameraClearFlags::Skybox;
        GameObject* wall = Put({-0.6f, 0, 4}, Glow(Color(0, 1, 0)), 1.f);  // opaque, left of centre
        GameObject* pane = Put({0.6f, 0, 3}, glass, 1.f);                  // blended, right of centre
        cam->Render();
        auto px = rt->ReadPixels();
        const uint8_t* left = At(px, 64, 20, 32);
        const uint8_t* right = At(px, 64, 44, 32);
        const uint8_t* corner = At(px, 64, 2, 2);
        EXPECT_GT(left[1], 200) << c.name;  // the wall, not the sky over it
        EXPECT_LT(left[2], 60) << c.name;
        EXPECT_GT(right[0], 90) << c.name;  // the pane blended over the sky
        EXPECT_GT(right[2], 90) << c.name;
        EXPECT_GT(corner[2], 200) << c.name;  // sky where nothing is
        EXPECT_LT(corner[1], 60) << c.name;
        wall->SetActive(false);
        pane->SetActive(false);
    }
}

TEST_F(GLPixels, ScreenBatchDrawsOverTheWorldWithAlpha) {
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 0);
    int w = Graphics::ScreenWidth(), h = Graphics::ScreenHeight();
    uint8_t glyph[4] = {255, 255, 255, 0};  // R8 mask: left column opaque, right transparent
    auto tex = Texture::Create(2, 2, TextureFormat::R8, glyph, TextureFilter::Point);
    auto v = [](float x, float y, float u, float vv) { return ScreenVertex{x, y, u, vv, 255, 255, 0, 255}; };
    float W = (float)w, H = (float)h;
    // Two triangles share the diagonal from (0, 0) to (W, H) and cover the screen in pixel
    // coordinates, with the origin at the top left. Only the last mask texel is 0, so the
    // bottom-right quarter is the transparent one.
    ScreenVertex quad[6] = {v(0, 0, 0, 0), v(W, 0, 1, 0), v(W, H, 1, 1), v(0, 0, 0, 0), v(W, H, 1, 1), v(0, H, 0, 1)};
    ScreenBatch::Submit(tex.get(), quad, 6);
    Graphics::RenderFrame();
    int sw = 0, sh = 0;
    auto px = Screenshot::ReadScreen(sw, sh);
    ASSERT_EQ(sw, w);
    // top-left texel: opaque yellow; bottom-right texel: mask 0, background stays black
    const uint8_t* tl = At(px, sw, w / 4, h / 4);
    EXPECT_EQ(tl[0], 255);
    EXPECT_EQ(tl[1], 255);
    EXPECT_EQ(tl[2], 0);
    const uint8_t* br = At(px, sw, 3 * w / 4, 3 * h / 4);
    EXPECT_EQ(br[0], 0);
    EXPECT_EQ(br[1], 0);
}

TEST_F(GLPixels, ALentListDrawsWhereItLiesBetweenCopiedOnes) {
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 0);
    const float W = (float)Graphics::ScreenWidth(), H = (float)Graphics::ScreenHeight();
    // Three bands across the screen: red copied, green lent, blue copied after it.
    auto band = [&](float x0, float x1, uint8_t r, uint8_t g, uint8_t b) {
        auto v = [&](float x, float y) { return ScreenVertex{x, y, 0.f, 0.f, r, g, b, 255}; };
        return std::vector<ScreenVertex>{v(x0, 0), v(x1, 0), v(x1, H), v(x0, 0), v(x1, H), v(x0, H)};
    };
    const auto red = band(0, W / 3, 255, 0, 0), blue = band(2 * W / 3, W, 0, 0, 255);
    // The lent list starts with a triangle its runs leave out, so an offset taken from the
    // wrong piece draws the wrong corners.
    auto lent = band(0, W, 255, 255, 255);
    const auto green = band(W / 3, 2 * W / 3, 0, 255, 0);
    lent.resize(3);
    lent.insert(lent.end(), green.begin(), green.end());
    ScreenBatch::Submit(nullptr, red.data(), red.size());
    const size_t base = ScreenBatch::Lend(lent.data(), lent.size());
    ScreenBatch::SubmitQueued(nullptr, base + 3, 6);
    ScreenBatch::Submit(nullptr, blue.data(), blue.size());
    Graphics::RenderFrame();
    int w = 0, h = 0;
    auto px = Screenshot::ReadScreen(w, h);
    const uint8_t* l = At(px, w, w / 6, h / 2);
    const uint8_t* m = At(px, w, w / 2, h / 2);
    const uint8_t* r = At(px, w, 5 * w / 6, h / 2);
    EXPECT_EQ(l[0], 255);
    EXPECT_EQ(l[1], 0);
    EXPECT_EQ(m[0], 0);
    EXPECT_EQ(m[1], 255);
    EXPECT_EQ(m[2], 0);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 255);
}

TEST_F(GLPixels, MotionBlurBlendsWithThePreviousFrameOnlyWhileAVolumeAsksForIt) {
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    auto* vol = GameObject::Create("volume")->AddComponent<PostProcessVolume>();
    struct Case {
        float intensity;
        int minRed, maxRed;
    } cases[] = {{0.f, 0, 0}, {0.5f, 120, 135}};
    for (auto& c : cases) {
        // Each case draws a red frame, then a blue one. At 0.5 half of the red stays, 255 * 0.5 or
        // about 127, which lies within 120 to 135; blue is also about 127, just above its limit of
        // 120. At 0 no red may remain.
        vol->motionBlur.intensity = c.intensity;
        cam->backgroundColor = Color(1, 0, 0);
        Graphics::RenderFrame();
        cam->backgroundColor = Color(0, 0, 1);
        Graphics::RenderFrame();
        int w = 0, h = 0;
        auto px = Screenshot::ReadScreen(w, h);
        const uint8_t* p = At(px, w, w / 2, h / 2);
        EXPECT_GE(p[0], c.minRed) << c.intensity;
        EXPECT_LE(p[0], c.maxRed) << c.intensity;
        EXPECT_GT(p[2], 120);
    }
}

TEST_F(GLPixels, MotionBlurTrailsTheWholeFinishedFrameTheUIIncluded) {
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 0);
    auto* vol = GameObject::Create("volume")->AddComponent<PostProcessVolume>();
    vol->motionBlur.intensity = 0.f;
    Graphics::RenderFrame();  // no history left from before
    vol->motionBlur.intensity = 0.5f;
    uint8_t mask[4] = {255, 255, 255, 255};
    auto tex = Texture::Create(2, 2, TextureFormat::R8, mask, TextureFilter::Point);
    float W = (float)Graphics::ScreenWidth(), H = (float)Graphics::ScreenHeight();
    auto v = [](float x, float y) { return ScreenVertex{x, y, 0.5f, 0.5f, 255, 255, 0, 255}; };
    ScreenVertex quad[6] = {v(0, 0), v(W, 0), v(W, H), v(0, 0), v(W, H), v(0, H)};
    ScreenBatch::Submit(tex.get(), quad, 6);
    Graphics::RenderFrame();  // a yellow UI over a black world
    Graphics::RenderFrame();  // the world alone: half of the yellow frame stays
    int w = 0, h = 0;
    auto px = Screenshot::ReadScreen(w, h);
    const uint8_t* p = At(px, w, w / 2, h / 2);
    EXPECT_GE(p[0], 120);
    EXPECT_LE(p[0], 135);
    EXPECT_GE(p[1], 120);
    EXPECT_LE(p[1], 135);
    EXPECT_EQ(p[2], 0);
}

TEST_F(GLPixels, WarmUpRunsOnceAndLeavesTheNextFrameIntact) {
    // A positive result marks work done and exactly 0.0 a call that found it done already, so this
    // test needs a context that has not been warmed up before.
    EXPECT_GT(Graphics::WarmUp(), 0.0);
    EXPECT_EQ(Graphics::WarmUp(), 0.0);  // once per context
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 1, 0);
    Graphics::RenderFrame();
    int w = 0, h = 0;
    auto px = Screenshot::ReadScreen(w, h);
    ASSERT_EQ(w, Graphics::ScreenWidth());
    // the whole viewport again, not the warm-up's corner
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 2, h / 2}}) {
        const uint8_t* p = At(px, w, x, y);
        EXPECT_EQ(p[0], 0) << x << "," << y;
        EXPECT_EQ(p[1], 255) << x << "," << y;
    }
}

TEST_F(GLPixels, WarmUpInSlicesTakesSeveralFramesThenLeavesNothingToDo) {
    // a context of its own: the warm-up is once per context
    Graphics::Shutdown();
    ASSERT_TRUE(Graphics::Init({false, 64, 64, "test", false}));
    // a zero budget still issues one draw per slice: the list goes over many calls
    int slices = 1;
    while (!Graphics::WarmUpStep(0.0)) {
        ++slices;
        ASSERT_LT(slices, 200) << "the warm-up never finished";
    }
    EXPECT_GT(slices, 5);
    EXPECT_TRUE(Graphics::WarmUpStep(0.0));
    EXPECT_EQ(Graphics::WarmUp(), 0.0);  // the slices did the whole list
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(1, 0, 0);
    Graphics::RenderFrame();
    int w = 0, h = 0;
    auto px = Screenshot::ReadScreen(w, h);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{w / 2, h / 2}}) {
        const uint8_t* p = At(px, w, x, y);
        EXPECT_EQ(p[0], 255) << x << "," << y;
        EXPECT_EQ(p[1], 0) << x << "," << y;
    }
}

TEST_F(GLPixels, LowEndModeScalesTheWorldUpAndDropsMotionBlur) {
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    auto* vol = GameObject::Create("volume")->AddComponent<PostProcessVolume>();
    // If low-end mode kept the blur, about half of the red frame would remain at the edge, so a
    // red value of 0 there proves that it was dropped.
    vol->motionBlur.intensity = 0.5f;
    Put({0, 0, 5}, Glow(Color(1, 1, 1)));
    Graphics::SetLowEnd(true);
    cam->backgroundColor = Color(1, 0, 0);
    Graphics::RenderFrame();
    cam->backgroundColor = Color(0, 0, 1);
    Graphics::RenderFrame();
    // No frame is drawn between here and ReadScreen, so the pixels read next still come from
    // low-end mode.
    Graphics::SetLowEnd(false);
    int w = 0, h = 0;
    auto px = Screenshot::ReadScreen(w, h);
    // no red left from the frame before; the box still in the middle, the background at the edge
    const uint8_t* edge = At(px, w, 2, 2);
    EXPECT_EQ(edge[0], 0);
    EXPECT_EQ(edge[2], 255);
    const uint8_t* mid = At(px, w, w / 2, h / 2);
    EXPECT_EQ(mid[0], 255);
    EXPECT_EQ(mid[1], 255);
    // the world drew at half the screen: edges of the box are scaled up, so a row across it
    // has in-between texels where a full-resolution draw has only box or background
    int between = 0;
    for (int x = 0; x < w; ++x) {
        const uint8_t* p = At(px, w, x, h / 2);
        // Red is 255 on the white box and 0 on the blue background, so a value from 11 to 244 can
        // only be a mix of the two along an edge.
        if (p[0] > 10 && p[0] < 245) ++between;
    }
    EXPECT_GT(between, 0);
    // back to full resolution: hard edges
    Graphics::RenderFrame();
    px = Screenshot::ReadScreen(w, h);
    between = 0;
    for (int x = 0; x < w; ++x) {
        const uint8_t* p = At(px, w, x, h / 2);
        if (p[0] > 10 && p[0] < 245) ++between;
    }
    EXPECT_EQ(between, 0);
}

TEST_F(GLPixels, ScreenshotWritesAPng) {
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    Graphics::RenderFrame();
    std::string path = ::testing::TempDir() + "shot.png";
    EXPECT_TRUE(Screenshot::SavePNG(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    // A PNG file opens with an eight-byte signature that spells the format's name in bytes 1 to 3.
    // The image data itself is not decoded here.
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
    EXPECT_EQ(sig[3], 'G');
}

TEST(AppLifecycle, PauseAndQuitAreBroadcastOnce) {
    // App keeps its state statically, so it is reset on entry and again at the end to keep a
    // pending quit out of other tests.
    App::ResetForTests();
    std::vector<bool> seen;
    auto sub = App::OnPause().Subscribe([&](const bool& p) { seen.push_back(p); });
    App::NotifyPause(true);
    // Repeating the current state notifies nobody: true, true, false arrives as true, false.
    App::NotifyPause(true);
    App::NotifyPause(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    int quits = 0;
    auto q = App::OnQuit().Subscribe([&](const bool&) { ++quits; });
    App::RequestQuit();
    App::RequestQuit();
    EXPECT_EQ(quits, 1);
    // The request stays readable after its single broadcast, until the reset below.
    EXPECT_TRUE(App::QuitRequested());
    App::ResetForTests();
}
}  // namespace
