#pragma once
// Internal: GPU-side objects and the GL backend's entry points. With no GL context every call is a
// no-op, which is the null backend. Nothing outside engine/render includes this.
#include <cstdint>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/math/Mathf.h"
#include "engine/render/Graphics.h"
#include "engine/render/ScreenBatch.h"
#include "engine/render/Texture.h"

namespace engine {
class Mesh;
class Material;
class RenderTexture;
}  // namespace engine

namespace engine::detail {

// 0 while no context exists; bumped for each new context so stale handles are never used.
int ContextGeneration();
inline bool GLActive() { return ContextGeneration() != 0; }

struct MeshGpu {
    // From the block pools: a mesh first seen mid-race (a block coming into view) gets its record
    // without going to the heap.
    static void* operator new(std::size_t bytes) { return PoolAllocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { PoolFree(p, bytes); }
    unsigned vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    int generation = 0;
    int indexCount = 0;
    ~MeshGpu();
};

struct TextureGpu {
    unsigned tex = 0;
    int generation = 0;
    int dirtyY0 = 1 << 30, dirtyY1 = -1;  // rows changed since the last upload
    ~TextureGpu();
};

struct TargetGpu {
    unsigned fbo = 0, color = 0, depth = 0;
    int generation = 0;
    ~TargetGpu();
};

// The CPU texture behind Texture::Create.
class TextureImpl : public Texture {
public:
    TextureImpl(int w, int h, TextureFormat f, const void* pixels, TextureFilter filter, bool repeat);
    ~TextureImpl() override;
    void Update(int x, int y, int w, int h, const void* pixels) override;
    TextureFilter filter;
    bool repeat;
    TextureGpu gpu;
};

// Sends a sub-rectangle straight to the texture's GL copy (made first if it has none); false
// when there is no GL copy to send it to.
bool GLUpdateTexture(TextureImpl& texture, int x, int y, int w, int h, const void* pixels);

// What is alive now (Graphics::Resources reports it). The GL counts are names in the current
// context; a context that goes takes its names with it.
ResourceCounts& Live();

struct FrameUniforms {
    Matrix4x4 viewProj{1.f};
    Matrix4x4 invViewProj{1.f};
    Vector3 cameraPos{0.f};
    Vector3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    Vector3 lightDir{0, -1, 0};  // direction the light travels
    Color lightColor = Color::Black();
    Color ambient = Color::Black();
    int fogMode = 0;  // 0 none, 1 linear, 2 exp, 3 exp²
    Color fogColor;
    float fogStart = 0, fogEnd = 1, fogDensity = 0;
};

struct ParticleVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};

struct ScreenCommand {
    const Texture* texture;
    bool clipped;
    float cx, cy, cw, ch;
    size_t first, count;
};

bool GLInit();      // after the context is current
void GLShutdown();  // before the context goes
const char* GLVersionString();
// Draws each program in each state a frame uses once, off to the side, so the driver compiles
// its variants now rather than in the first frame that needs one: the next `draws` of that list
// (all of it when negative). Returns the draws still to go, 0 when this finished the list, -1
// when there was nothing to do (no context, or warm already).
int GLWarmUpStep(int width, int height, int draws);

// Waits until the driver has finished every command given so far.
void GLFinish();
// Binds the target (null = screen) and sets the viewport.
void GLBeginTarget(RenderTexture* target, int width, int height);
void GLClear(bool color, bool depth, const Color& c);
// `behindTheWorld`: at the far plane, depth-tested against what is drawn (not written); else over all.
void GLDrawSky(const Material& sky, const FrameUniforms& fu, bool behindTheWorld);
// One instance of an instanced draw: its model matrix and a colour multiplied into the mesh's.
struct InstanceData {
    Matrix4x4 model;
    Color tint;
};
// Puts the mesh's current data on the GPU now if it is not there yet (nothing without a context).
void GLUploadMesh(Mesh& mesh);
void GLDrawInstanced(Mesh& mesh, const Material& mat, const InstanceData* instances, int count, const FrameUniforms& fu);
// Uploads the mesh and the material's maps and draws them once into the screen's corner (no mesh:
// a particle quad in the material), then clears the screen: the driver compiles and allocates for
// them now, not in the first frame that shows them.
void GLPrewarm(Mesh* mesh, const Material* mat, int width, int height);
void GLDrawParticles(const std::vector<ParticleVertex>& quads, const Material* mat, const FrameUniforms& fu);
void GLMotionBlur(float amount, int width, int height);
// Copies the finished frame into the blur's history when the blur ran this frame. Called last, so
// the driver's wait for the frame's pixels is the one the swap needs anyway.
void GLKeepHistory();
// Copies `source` over the bound target, scaled to its viewport.
void GLBlit(RenderTexture* source);
struct ScreenQueue;
void GLDrawScreen(const ScreenQueue& q, int width, int height);
// RGBA8 rows top to bottom from the bound target.
std::vector<uint8_t> GLReadPixels(RenderTexture* target, int width, int height);

// The screen batch's queue (filled by ScreenBatch::Submit and Lend, drained by the frame
// renderer). The vertices the commands index are the pieces one after the other.
struct ScreenQueue {
    struct Piece {
        const ScreenVertex* lent;  // null: `vertices` from `from`
        size_t from, count;
    };
    std::vector<ScreenVertex> vertices;  // the copies Submit makes
    std::vector<Piece> pieces;
    size_t total = 0;  // vertices over all pieces
    std::vector<ScreenCommand> commands;
    bool clipped = false;
    float cx = 0, cy = 0, cw = 0, ch = 0;
    void Clear();
    const ScreenVertex* Data(const Piece& p) const { return p.lent ? p.lent : vertices.data() + p.from; }
};
ScreenQueue& Screen();

// Times one pass when pass timing is on (see Graphics::SetPassTiming); does nothing otherwise.
class PassClock {
public:
    explicit PassClock(const char* name);
    ~PassClock();
    PassClock(const PassClock&) = delete;
    PassClock& operator=(const PassClock&) = delete;

private:
    const char* _name;
    int64_t _start = -1;
};

}  // namespace engine::detail
