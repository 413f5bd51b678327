#pragma once
// Graphics start-up and the per-frame renderer. With `headless` (or when no GL context can be
// made) a null backend runs: objects, cameras, culling and particles work, nothing is drawn.
#include <string>
#include <vector>

namespace engine {

class Material;
class Mesh;

struct GraphicsDesc {
    bool headless = false;
    int width = 540, height = 960;
    std::string title = "Skylane";
    bool vsync = true;
};

// Wall time of one kind of render pass, added up while pass timing is on.
struct PassTime {
    std::string name;
    double ms = 0.0;
    long count = 0;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int particleDraws = 0;  // of drawCalls: particle systems
    int screenDraws = 0;    // of drawCalls: the UI's screen batch
    int coarserRenderers = 0;  // of visibleRenderers: drawn with a coarser mesh than their own
};

// Render resources alive at a moment: a scene's should go with it.
struct ResourceCounts {
    int textures = 0;         // texture objects, with their CPU pixels
    size_t textureBytes = 0;  // those pixels
    int meshes = 0;
    int gpuTextures = 0;      // GL textures made for them in the current context
    int gpuMeshes = 0;        // GL vertex arrays (with their two buffers) made for meshes
    int gpuTargets = 0;       // GL framebuffers of render textures
    bool operator==(const ResourceCounts&) const = default;
};

class Graphics {
public:
    // Returns true when a GL context is running, false for the null backend.
    static bool Init(const GraphicsDesc& desc);
    static void Shutdown();
    static bool IsInitialized();
    static bool HasGL();
    static std::string GLVersion();
    // Size of the screen target in pixels (the window's drawable, or the headless size).
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetHeadlessSize(int w, int h);
    // Has the driver compile every shader variant a frame uses (a few frames of work, paid once in
    // the boot scene). Returns its milliseconds; 0 on the null backend or
    // when this context is warm already.
    static double WarmUp();
    // A slice of the same work: warm-up draws until `budgetMs` have passed (at least one), so a
    // loading screen can spread it over its frames. True once the context is warm (or has no GL).
    static bool WarmUpStep(double budgetMs);
    // Uploads a mesh and its material's maps and draws them once where the next frame covers them,
    // in the states a frame draws them with, so the first frame that shows them neither uploads nor
    // waits for the driver to compile; its coarser stand-ins too. Nothing on the null backend.
    static void Prewarm(Mesh& mesh, const Material& material);
    // The same for a particle material (null: the plain round dot).
    static void PrewarmParticles(const Material* material);
    // The low-end mode: screen cameras draw at half the resolution, scaled up; no motion blur; half
    // the particles.
    static void SetLowEnd(bool on);
    static bool LowEnd();
    static ResourceCounts Resources();
    // Counters of the last rendered frame (or of the frame being rendered).
    static const RenderStats& LastFrameStats();
    // Finding where a frame goes: the renderer waits for the driver before and after every camera
    // (by its object's name), the screen batch ("UI") and the swap ("Swap"), and adds up each one's
    // wall time. The waits cost time of their own, so a timed frame is slower than a plain one.
    static void SetPassTiming(bool on);
    static bool PassTiming();
    static const std::vector<PassTime>& PassTimes();
    // Renders every enabled camera, the post pass and the screen batch (the Render phase does this).
    static void RenderFrame();
};

}  // namespace engine
