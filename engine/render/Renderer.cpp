// The frame renderer. For each camera: clear, sky, then the visible renderers of its culling mask
// grouped by (mesh, material) into instanced draws (a renderer under a LodGroup is drawn with the
// coarser mesh its group's level picks), each instance with its own tint (opaque first,
// blended ones far to near), the particle systems (one draw per material), and last the "Overlay"
// layer over a cleared depth buffer. After the screen cameras: motion blur, then the UI's screen
// batch, then the finished frame is kept as the blur's history. The counters are kept on the null
// backend too, so culling and batching can be checked headless.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/WithRoom.h"
#include "engine/render/Camera.h"
#include "engine/render/CullGroup.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LodGroup.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenBatch.h"
#include "engine/render/detail/Gpu.h"
#include "engine/render/detail/Registry.h"

namespace engine {
namespace detail {
RenderRegistry& Registry() {
    // Effects are switched on and off all race long (a pickup's sparkle, a hit's burst): their list
    // gets room for far more than a race has playing at once, so a busy moment does not grow it.
    static RenderRegistry r = [] {
        RenderRegistry made;
        made.particles.reserve(512);
        made.cullGroups.reserve(64);
        return made;
    }();
    return r;
}

RenderStats& Stats() {
    static RenderStats s;
    return s;
}
int& HeadlessWidth() {
    static int w = 540;
    return w;
}
int& HeadlessHeight() {
    static int h = 960;
    return h;
}
int ScreenW();
int ScreenH();

namespace {
struct Batch {
    Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::vector<InstanceData> models;
    float sortDistance = 0.f;
};

// Batch lists keep their capacity from frame to frame: `used` entries are live.
struct BatchList {
    std::vector<Batch> items;
    size_t used = 0;
    size_t last = 0;
    // Where each pair of this pass sits, so that a renderer finds its batch without walking the
    // list: open addressing on the two pointers; slots stamped with an older pass are free.
    struct PairSlot {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        uint32_t index = 0;
        uint32_t pass = 0;
    };
    static constexpr size_t PairSlots = 512;                 // a power of two
    static constexpr size_t IndexedPairs = PairSlots / 2;  // past this, pairs are found by walking
    std::array<PairSlot, PairSlots> slots{};
    uint32_t pass = 1;
    void Reset() {
        used = last = 0;
        if (++pass == 0) {
            slots.fill({});
            pass = 1;
        }
    }
    static size_t SlotOf(const Mesh* m, const Material* mat) {
        const uint64_t key = (uint64_t)(uintptr_t)m * 0x9E3779B97F4A7C15ull ^ (uint64_t)(uintptr_t)mat * 0xC2B2AE3D27D4EB4Full;
        return (size_t)(key >> 40) & (PairSlots - 1);
    }
    // The pair's entry, or `used` when it has none yet.
    size_t Find(const Mesh* m, const Material* mat) const {
        for (size_t s = SlotOf(m, mat);; s = (s + 1) & (PairSlots - 1)) {
            const PairSlot& slot = slots[s];
            if (slot.pass != pass) break;
            if (slot.mesh == m && slot.material == mat) return slot.index;
        }
        if (used > IndexedPairs)
            for (size_t k = IndexedPairs; k < used; ++k)
                if (items[k].mesh == m && items[k].material == mat) return k;
        return used;
    }
    void Index(const Mesh* m, const Material* mat, size_t i) {
        if (i >= IndexedPairs) return;
        size_t s = SlotOf(m, mat);
        while (slots[s].pass == pass) s = (s + 1) & (PairSlots - 1);
        slots[s] = {m, mat, (uint32_t)i, pass};
    }
};

struct Frame {
    BatchList world, overlay;
    std::vector<ParticleVertex> quads;
    std::vector<const Material*> particleMaterials;
};

// Room made once for the pairs a race shows (the largest field and track use some 60): a pair that
// first comes into view mid-race takes a ready entry instead of growing the list.
// A few entries have room for the largest batches (a field of coins, a broken obstacle's
// pieces), which the full ones borrow; reserved pages that are never written are not resident.
// The particle lists get room for a busy finish as well.
constexpr size_t ReadyBatches = 96, ReadyInstances = 32, LargeBatches = 8, LargeInstances = 512;
constexpr size_t ReadyParticleMaterials = 64, ReadyParticleVertices = 6 * 2048;

Frame MakeFrame() {
    Frame f;
    for (BatchList* bl : {&f.world, &f.overlay}) {
        bl->items.resize(ReadyBatches);
        for (size_t i = 0; i < bl->items.size(); ++i)
            bl->items[i].models.reserve(i + LargeBatches >= bl->items.size() ? LargeInstances : ReadyInstances);
    }
    f.particleMaterials.reserve(ReadyParticleMaterials);
    f.quads.reserve(ReadyParticleVertices);
    return f;
}

Frame& Scratch() {
    static Frame f = MakeFrame();
    return f;
}

// Stable and allocation-free (std::stable_sort takes a buffer); the lists are short.
template <typename It, typename Less>
void InsertionSort(It first, It last, Less less) {
    for (It i = first; i != last; ++i)
        for (It j = i; j != first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

// A frustum plane with its normal's absolute values, worked out once per camera.
struct CullPlane {
    Vector3 normal, absNormal;
    float distance;
};

// `hint` is the plane that last rejected this box: a renderer out of view usually stays out
// past the same plane, so it is tried first. Which plane is tried first never changes the answer.
bool BoundsVisible(const Bounds& b, const CullPlane planes[6], int& hint) {
    auto outside = [&b](const CullPlane& p) {
        const float r = b.extents.x * p.absNormal.x + b.extents.y * p.absNormal.y + b.extents.z * p.absNormal.z;
        return Vec3::Dot(p.normal, b.center) + p.distance < -r;
    };
    const int first = hint;
    if (outside(planes[first])) return false;
    for (int i = 0; i < 6; ++i)
        if (i != first && outside(planes[i])) {
            hint = i;
            return false;
        }
    return true;
}

FrameUniforms MakeUniforms(const Camera& cam) {
    FrameUniforms fu;
    Matrix4x4 view = cam.worldToCameraMatrix();
    fu.viewProj = cam.projectionMatrix() * view;
    fu.invViewProj = glm::inverse(fu.viewProj);
    const Transform* t = cam.transform();
    fu.cameraPos = t->position();
    fu.cameraRight = t->right();
    fu.cameraUp = t->up();
    if (Light* l = Light::Main()) {
        fu.lightDir = l->transform()->forward();
        fu.lightColor = l->color * l->intensity;
    }
    fu.ambient = RenderSettings::ambientLight;
    if (RenderSettings::fog) {
        fu.fogMode = 1 + (int)RenderSettings::fogMode;
        fu.fogColor = RenderSettings::fogColor;
        fu.fogStart = RenderSettings::fogStartDistance;
        fu.fogEnd = RenderSettings::fogEndDistance;
        fu.fogDensity = RenderSettings::fogDensity;
    }
    return fu;
}

// Finds or opens the batch of this renderer's (mesh, material) pair. Neighbouring renderers
// usually share a pair, so the last hit is tried first; the lists hold tens of batches at most.
void Add(BatchList& bl, MeshRenderer* r, Mesh* m, const Vector3& camPos) {
    const Material* mat = r->sharedMaterial.get();
    auto& list = bl.items;
    size_t i = bl.used;
    if (bl.last < bl.used && list[bl.last].mesh == m && list[bl.last].material == mat) {
        i = bl.last;
    } else {
        i = bl.Find(m, mat);
    }
    if (i == bl.used) {
        bl.Index(m, mat, i);
        ++bl.used;
        if (i == list.size()) {
            list.emplace_back();
            // A new pair starts with room for a typical batch rather than a series of doublings.
            list.back().models.reserve(ReadyInstances);
        }
        list[i].mesh = m;
        list[i].material = mat;
        list[i].models.clear();
        list[i].sortDistance = 0.f;
    }
    bl.last = i;
    auto& models = list[i].models;
    if (models.size() == models.capacity()) {
        // Full: borrow the room of an entry nobody uses this frame before growing. Which entry a
        // pair lands in changes as things come into view, so the room a big batch once needed
        // moves with it instead of every entry growing in turn.
        bool borrowed = false;
        for (size_t k = bl.used; k < list.size() && !borrowed; ++k)
            if (list[k].models.capacity() > models.size()) {
                list[k].models.assign(models.begin(), models.end());
                models.swap(list[k].models);
                borrowed = true;
            }
        // Or trade rooms with a pair in use this frame whose instances fit in this one's.
        for (size_t k = 0; k < bl.used && !borrowed; ++k) {
            auto& other = list[k].models;
            if (k == i || other.capacity() <= models.size() || other.size() > models.capacity()) continue;
            const size_t mine = models.size(), theirs = other.size();
            const size_t common = std::min(mine, theirs);
            std::swap_ranges(models.begin(), models.begin() + (std::ptrdiff_t)common, other.begin());
            if (mine > theirs) {
                other.insert(other.end(), models.begin() + (std::ptrdiff_t)theirs, models.end());
                models.resize(theirs);
            } else {
                models.insert(models.end(), other.begin() + (std::ptrdiff_t)mine, other.end());
                other.resize(mine);
            }
            models.swap(other);
            borrowed = true;
        }
    }
    const Matrix4x4& mm = r->gameObject()->transform()->localToWorldMatrix();
    models.push_back({mm, r->tint});
    float d = Vec3::SqrMagnitude(Vector3(mm[3]) - camPos);
    list[i].sortDistance = std::max(list[i].sortDistance, d);
}

void DrawSky(const Material& sky, const FrameUniforms& fu, bool behindTheWorld) {
    auto& st = Stats();
    st.drawCalls++;
    st.triangles += 1;
    GLDrawSky(sky, fu, behindTheWorld);
}

constexpr int FirstBlendedQueue = 2500;

// With a `sky`, it is drawn after the opaque batches and before the blended ones: at the far plane
// and depth-tested, it is shaded only where the world left the screen uncovered (on a software
// renderer the sky's per-pixel gradient is one of the costlier full-screen passes).
void DrawBatches(BatchList& bl, const FrameUniforms& fu, const Material* sky = nullptr) {
    auto first = bl.items.begin(), last = bl.items.begin() + (long)bl.used;
    InsertionSort(first, last, [](const Batch& a, const Batch& b) {
        if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
        if (a.material->transparent) return a.sortDistance > b.sortDistance;
        return false;
    });
    auto blendedPart = [](const Batch& b) {
        return b.material->transparent || b.material->renderQueue >= FirstBlendedQueue;
    };
    // A blended batch among the opaque queues would be painted over by a late sky: draw it first then.
    bool skyFirst = false;
    for (auto it = first; it != last && sky; ++it)
        if (it->material->transparent && it->material->renderQueue < FirstBlendedQueue) skyFirst = true;
    if (sky && skyFirst) {
        DrawSky(*sky, fu, false);
        sky = nullptr;
    }
    auto& st = Stats();
    for (auto it = first; it != last; ++it) {
        Batch& b = *it;
        if (sky && blendedPart(b)) {
            DrawSky(*sky, fu, true);
            sky = nullptr;
        }
        if (b.mesh->triangleCount() == 0) continue;
        // A mesh's stand-ins go up with it, so an object going far later does not upload mid-race.
        for (Mesh* c = b.mesh->coarser(); c; c = c->coarser()) GLUploadMesh(*c);
        st.drawCalls++;
        st.triangles += b.mesh->triangleCount() * (int)b.models.size();
        GLDrawInstanced(*b.mesh, *b.material, b.models.data(), (int)b.models.size(), fu);
    }
    if (sky) DrawSky(*sky, fu, true);
}

// Appends the camera-facing quads of one system to `out`.
void BuildQuads(const ParticleSystem& ps, const FrameUniforms& fu, std::vector<ParticleVertex>& out) {
    const Vector3 r = fu.cameraRight, u = fu.cameraUp;
    const Matrix4x4* local =
        ps.simulationSpace == SimulationSpace::Local ? &ps.transform()->localToWorldMatrix() : nullptr;
    const auto& particles = ps.particles();
    const size_t at = out.size();
    out.resize(at + particles.size() * 6);
    ParticleVertex* v = out.data() + at;
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int order[6] = {0, 2, 1, 0, 3, 2};
    for (const Particle& p : particles) {
        Vector3 c = local ? Vector3(*local * Vector4(p.position, 1.f)) : p.position;
        const float h = ps.SizeOf(p) * 0.5f;
        const Color col = ps.ColorOf(p);
        const Vector3 rh = r * h, uh = u * h;
        const Vector3 corners[4] = {c - rh - uh, c + rh - uh, c + rh + uh, c - rh + uh};
        for (int k : order)
            *v++ = {corners[k].x, corners[k].y, corners[k].z, 0, 0, -1, uvs[k][0], uvs[k][1], col.r, col.g, col.b, col.a};
    }
}

bool DrawsParticles(const ParticleSystem* ps, const Camera& cam, bool overlayPass) {
    if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) return false;
    int layer = ps->gameObject()->layer();
    if (!(cam.cullingMask & Layers::MaskOf(layer))) return false;
    return (layer == Layers::Overlay) == overlayPass;
}

// Systems that share a material draw together: their quads are already in world space, so one
// draw per material serves any number of emitters (every rider's flames and trails in one call).
void DrawParticles(const Camera& cam, bool overlayPass, const FrameUniforms& fu) {
    auto& st = Stats();
    auto& quads = Scratch().quads;
    auto& materials = Scratch().particleMaterials;
    materials.clear();
    const auto& systems = Registry().particles;
    for (ParticleSystem* ps : systems) {
        if (!DrawsParticles(ps, cam, overlayPass)) continue;
        const Material* m = ps->material.get();
        if (std::find(materials.begin(), materials.end(), m) == materials.end()) materials.push_back(m);
    }
    for (const Material* m : materials) {
        quads.clear();
        int count = 0;
        // Without GL nothing reads the quads: the null renderer only counts.
        const bool build = Graphics::HasGL();
        for (ParticleSystem* ps : systems) {
            if (ps->material.get() != m || !DrawsParticles(ps, cam, overlayPass)) continue;
            if (build) BuildQuads(*ps, fu, quads);
            count += ps->particleCount();
        }
        st.drawCalls++;
        st.particleDraws++;
        st.triangles += count * 2;
        GLDrawParticles(quads, m, fu);
    }
}

// The renderer list cut into runs of neighbours under the same cull group (or under none), in list
// order: a group out of view skips its whole run, and the order of what is drawn stays the list's.
// Renderers under no group go in short runs that keep a box around their meshes: the level's
// standing pieces are mostly out of view, and a box out of view passes over a whole run in one
// test. The box is kept while no member's transform went stale (each member's transform carries
// the run's pose watch) and no member's mesh changed; a run whose member shares its transform
// with a renderer of another run cannot rely on the watch and is tested one by one.
// Rebuilt only when renderers, groups, components or the hierarchy change.
struct RendererRun {
    size_t begin, end;
    const CullGroup* group;
    uint32_t* watch = nullptr;  // null: no kept box
    uint32_t seen = 0;
    bool kept = false, empty = true;
    int hint = 0;
    Bounds box;
};

// Each renderer's mesh and mesh version when its run's box was last made.
struct RunMesh {
    const Mesh* mesh;
    uint32_t version;
};

constexpr size_t StandingRun = 16, MaxStandingRuns = 4096;

std::vector<RendererRun>& RendererRuns() {
    static std::vector<RendererRun> runs = WithRoom<RendererRun>(1024);
    // Counters outlive the runs (a transform may still point at one), so the list never moves: a
    // run takes the one at its place, and runs past its room go without a kept box.
    static std::vector<uint32_t> watches = WithRoom<uint32_t>(MaxStandingRuns);
    static uint64_t registrySeen = ~0ull, hierarchySeen = 0, componentsSeen = 0;
    auto& reg = Registry();
    if (registrySeen == reg.version && hierarchySeen == Transform::HierarchyVersion() &&
        componentsSeen == GameObject::ComponentsVersion())
        return runs;
    for (MeshRenderer* r : reg.renderers) {
        r->cullOwner = nullptr;
        r->gameObject()->transform()->SetPoseWatch(nullptr);
    }
    // A renderer under two groups takes either: each alone being out of view puts it out of view.
    for (CullGroup* g : reg.cullGroups)
        for (MeshRenderer* r : g->Parts()) r->cullOwner = g;
    runs.clear();
    for (size_t i = 0; i < reg.renderers.size(); ++i) {
        const CullGroup* g = reg.renderers[i]->cullOwner;
        if (!runs.empty() && runs.back().group == g && (g || runs.back().end - runs.back().begin < StandingRun))
            runs.back().end = i + 1;
        else
            runs.push_back({i, i + 1, g});
    }
    size_t watched = 0;
    for (RendererRun& run : runs) {
        if (run.group) continue;
        if (watched == watches.capacity()) break;
        if (watched == watches.size()) watches.push_back(0);
        uint32_t* w = &watches[watched++];
        run.watch = w;
        for (size_t i = run.begin; i < run.end; ++i) {
            Transform* t = reg.renderers[i]->gameObject()->transform();
            if (t->poseWatch() && t->poseWatch() != w) run.watch = nullptr;
            else t->SetPoseWatch(w);
        }
    }
    registrySeen = reg.version;
    hierarchySeen = Transform::HierarchyVersion();
    componentsSeen = GameObject::ComponentsVersion();
    return runs;
}

std::vector<RunMesh>& RunMeshes() {
    static std::vector<RunMesh> v = WithRoom<RunMesh>(4096);  // one per renderer
    return v;
}

enum class RunSide { Out, In, Across };

// Where a box lies against the frustum, with room for the rounding of the one-by-one tests of the
// boxes inside it: wholly out, wholly in, or across a plane.
RunSide SideOf(const Bounds& b, const CullPlane planes[6], int& hint) {
    bool in = true;
    for (int k = 0; k < 6; ++k) {
        const int i = (hint + k) % 6;
        const CullPlane& p = planes[i];
        const float r = b.extents.x * p.absNormal.x + b.extents.y * p.absNormal.y + b.extents.z * p.absNormal.z;
        const float at = Vec3::Dot(p.normal, b.center) + p.distance;
        const float slack = 1e-5f * (Vec3::Dot(p.absNormal, glm::abs(b.center)) + r + std::fabs(p.distance)) + 1e-6f;
        if (at < -(r + slack)) {
            hint = i;
            return RunSide::Out;
        }
        in = in && at >= r + slack;
    }
    return in ? RunSide::In : RunSide::Across;
}

// Where a standing run's box lies. Remakes the box first when a member moved or changed its mesh
// since.
RunSide StandingRunSide(RendererRun& run, const std::vector<MeshRenderer*>& renderers, const CullPlane planes[6]) {
    auto& meshes = RunMeshes();
    if (meshes.size() < renderers.size()) meshes.resize(renderers.size());
    bool holds = run.kept && *run.watch == run.seen;
    for (size_t i = run.begin; i < run.end && holds; ++i) {
        const Mesh* m = renderers[i]->sharedMesh.get();
        holds = m == meshes[i].mesh && (!m || m->version() == meshes[i].version);
    }
    if (!holds) {
        // Every member with a mesh, drawn or not: one shown or put on another layer later must
        // not fall outside. Asking for the bounds brings each member's transform up to date, so
        // the watch hears of its next move.
        run.empty = true;
        Vector3 lo(0.f), hi(0.f);
        for (size_t i = run.begin; i < run.end; ++i) {
            const MeshRenderer* r = renderers[i];
            const Mesh* m = r->sharedMesh.get();
            meshes[i] = {m, m ? m->version() : 0u};
            if (!m) continue;
            const Bounds b = r->bounds();
            const Vector3 bl = b.center - b.extents, bh = b.center + b.extents;
            lo = run.empty ? bl : glm::min(lo, bl);
            hi = run.empty ? bh : glm::max(hi, bh);
            run.empty = false;
        }
        run.box.center = (lo + hi) * 0.5f;
        // A shade larger, so the halving cannot leave a member's edge outside.
        run.box.extents = (hi - lo) * (0.5f + 1e-6f) + Vector3(1e-6f * Vec3::Magnitude(run.box.center));
        run.seen = *run.watch;
        run.kept = true;
    }
    return run.empty ? RunSide::Out : SideOf(run.box, planes, run.hint);
}

// `internal`: a smaller stand-in for the screen (the low-end mode), null otherwise.
void RenderCamera(Camera& cam, RenderTexture* internal = nullptr) {
    PassClock clock(cam.gameObject()->name.c_str());
    auto& st = Stats();
    RenderTexture* target = cam.targetTexture ? cam.targetTexture.get() : internal;
    int w = target ? target->Width() : cam.pixelWidth(), h = target ? target->Height() : cam.pixelHeight();
    GLBeginTarget(target, w, h);
    FrameUniforms fu = MakeUniforms(cam);
    const Material* sky = nullptr;  // drawn with the world's batches
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            GLClear(true, true, RenderSettings::fog ? RenderSettings::fogColor : cam.backgroundColor);
            sky = RenderSettings::skybox.get();
            // without a depth buffer nothing could hold a late sky back: it goes first, under all
            if (sky && target && target->depthBits() == 0) {
                DrawSky(*sky, fu, false);
                sky = nullptr;
            }
            break;
        case CameraClearFlags::SolidColor: GLClear(true, true, cam.backgroundColor); break;
        case CameraClearFlags::Depth: GLClear(false, true, cam.backgroundColor); break;
        case CameraClearFlags::Nothing: break;
    }

    Frame& f = Scratch();
    f.world.Reset();
    f.overlay.Reset();
    Plane3 frustum[6];
    cam.FrustumPlanes(frustum);
    CullPlane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = {frustum[i].normal, glm::abs(frustum[i].normal), frustum[i].distance};
    // Whole groups out of view first: their renderers then skip their own world poses.
    static uint64_t pass = 0;
    ++pass;
    for (CullGroup* g : Registry().cullGroups)
        if (g->isActiveAndEnabled() && !g->MarkCulled(frustum, pass) && g->watcher) g->watcher->GroupInView();
    const auto& renderers = Registry().renderers;
    for (RendererRun& run : RendererRuns()) {
        // A whole group or standing run out of view counts each of its listed renderers as culled,
        // whatever its layer.
        const RunSide side = run.watch ? StandingRunSide(run, renderers, planes) : RunSide::Across;
        if ((run.group && run.group->culledPass == pass) || side == RunSide::Out) {
            st.culledRenderers += (int)(run.end - run.begin);
            continue;
        }
        // Wholly in view, its members need no test of their own.
        const bool inView = side == RunSide::In;
        for (size_t ri = run.begin; ri < run.end; ++ri) {
            MeshRenderer* r = renderers[ri];
            if (!r->sharedMesh || !r->sharedMaterial || !r->isActiveAndEnabled()) continue;
            int layer = r->gameObject()->layer();
            if (!(cam.cullingMask & Layers::MaskOf(layer))) continue;
            if (!inView && !BoundsVisible(r->bounds(), planes, r->cullHint)) {
                st.culledRenderers++;
                continue;
            }
            st.visibleRenderers++;
            Mesh* mesh = r->sharedMesh.get();
            if (r->lodGroup && mesh->coarser()) {
                mesh = mesh->AtDetail(r->lodGroup->LevelFor(cam, pass));
                if (mesh != r->sharedMesh.get()) st.coarserRenderers++;
            }
            Add(layer == Layers::Overlay ? f.overlay : f.world, r, mesh, fu.cameraPos);
        }
    }
    DrawBatches(f.world, fu, sky);
    DrawParticles(cam, false, fu);
    bool overlayParticles = false;
    for (ParticleSystem* ps : Registry().particles)
        if (ps->isActiveAndEnabled() && ps->gameObject()->layer() == Layers::Overlay && ps->particleCount() > 0)
            overlayParticles = true;
    if (f.overlay.used > 0 || overlayParticles) {
        GLClear(false, true, cam.backgroundColor);
        DrawBatches(f.overlay, fu);
        DrawParticles(cam, true, fu);
    }
}
}  // namespace

void RenderOneCamera(Camera& cam) { RenderCamera(cam); }
}  // namespace detail

const RenderStats& Graphics::LastFrameStats() { return detail::Stats(); }

void Graphics::RenderFrame() {
    using namespace detail;
    Stats() = {};
    static std::vector<Camera*> cams;
    cams = Registry().cameras;  // on-demand renders may enable or disable cameras
    InsertionSort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    int w = ScreenW(), h = ScreenH();
    // The low-end mode draws the world at half size into this target, then scales it up once.
    static std::shared_ptr<RenderTexture> internal;
    const bool low = Graphics::LowEnd() && Graphics::HasGL();
    if (low && (!internal || internal->Width() != std::max(1, w / 2) || internal->Height() != std::max(1, h / 2)))
        internal = RenderTexture::Create(std::max(1, w / 2), std::max(1, h / 2), 16, TextureFilter::Linear);
    if (!low) internal.reset();
    bool screenDrawn = false;
    for (Camera* c : cams) {
        if (!c->isActiveAndEnabled()) continue;
        if (!c->targetTexture) screenDrawn = true;
        RenderCamera(*c, internal.get());
    }
    GLBeginTarget(nullptr, w, h);
    if (!screenDrawn) GLClear(true, true, Color::Black());
    if (screenDrawn && internal) {
        Stats().drawCalls++;
        GLBlit(internal.get());
    }
    float blur = Graphics::LowEnd() ? 0.f : PostProcessVolume::ActiveMotionBlur();
    if (screenDrawn && blur > 0.f) {
        Stats().drawCalls++;
        GLMotionBlur(blur, w, h);
    } else {
        GLMotionBlur(0.f, w, h);  // forget the history so a later pass starts clean
    }
    auto& q = Screen();
    if (!q.commands.empty()) {
        Stats().drawCalls += (int)q.commands.size();
        Stats().screenDraws += (int)q.commands.size();
        Stats().triangles += (int)(q.total / 3);
        PassClock clock("UI");
        GLDrawScreen(q, w, h);
    }
    q.Clear();
    GLKeepHistory();
}

}  // namespace engine
