// The OpenGL ES 3.0 backend: shaders, buffers, textures and targets. Every entry point returns at
// once when no context is live, which makes it the null backend too.
#include <GLES3/gl3.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenBatch.h"
#include "engine/render/detail/Gpu.h"

namespace engine::detail {
namespace {

// Zero means that no context is live. GPU handles are stamped with this number when made, and a
// stamp that differs from it marks them as stale.
int g_generation = 0;
// Only ever counts up, so a handle from an earlier context cannot match a later one, even though
// GL may hand out the same object names again.
int g_nextGeneration = 1;

// The mat4 takes attribute locations 4 to 7, which is why the tint sits at 8; EnsureMesh and the
// particle draws rely on these numbers. Normals go through the inverse transpose so that uneven
// scaling keeps them perpendicular to the surface. Their length is not kept, so the lit shader
// normalizes them.
const char* kMeshVS = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec2 aUV;
layout(location=3) in vec4 aColor;
layout(location=4) in mat4 aModel;
layout(location=8) in vec4 aTint;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 wp = aModel * vec4(aPos, 1.0);
    vWorldPos = wp.xyz;
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vUV = aUV;
    vColor = aColor * aTint;
    gl_Position = uViewProj * wp;
}
)";

// Has no version line because it is pasted behind kFragHeader. Mode 1 is linear: with start 10 and
// end 110, a point 60 away keeps (110 - 60) / 100 = 0.5 of its colour, and the 1e-4 floor avoids a
// division by zero when start equals end. Mode 2 is exponential, and other non-zero modes square
// the exponent.
const char* kFogFS = R"(
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
// the share of the surface colour that survives the fog
float fogFactor(vec3 worldPos) {
    if (uFogMode == 0) return 1.0;
    float d = distance(worldPos, uCameraPos);
    if (uFogMode == 1) return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFogParams.z * d);
    float k = uFogParams.z * d;
    return exp(-k * k);
}
vec3 applyFog(vec3 c, vec3 worldPos) { return mix(uFogColor, c, fogFactor(worldPos)); }
)";

// What the mesh vertex shader hands both surface shaders, and the material basics they share.
const char* kSurfaceFS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform vec4 uST;
uniform sampler2D uBaseMap;
)";

// uLightDir is the way the light travels, hence the minus sign in the dot product. The ambient
// factor is 1.0 for a normal pointing straight up, 0.85 for a level one and 0.70 for one pointing
// down. Emission is added before the fog, so glowing surfaces fade with distance too.
const char* kLitFS = R"(
uniform sampler2D uEmissionMap;
uniform sampler2D uBumpMap;
uniform int uHasBase;
uniform int uHasEmissionMap;
uniform int uHasBump;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 oColor;
void main() {
    vec2 uv = vUV * uST.xy + uST.zw;
    vec4 base = uBaseColor * vColor;
    if (uHasBase == 1) base *= texture(uBaseMap, uv);
    vec3 n = normalize(vNormal);
    if (uHasBump == 1) {
        // height-map bump from screen-space derivatives (no tangents needed)
        float hgt = texture(uBumpMap, uv).r;
        vec3 dpx = dFdx(vWorldPos), dpy = dFdy(vWorldPos);
        float dhx = dFdx(hgt), dhy = dFdy(hgt);
        vec3 r1 = cross(dpy, n), r2 = cross(n, dpx);
        float det = dot(dpx, r1);
        vec3 grad = sign(det) * (dhx * r1 + dhy * r2);
        n = normalize(abs(det) * n - grad);
    }
    float ndl = max(dot(n, -uLightDir), 0.0);
    // a little sky bounce on faces turned up keeps the shadowed sides readable
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    vec3 c = base.rgb * (ambient + uLightColor * ndl);
    vec3 e = uEmission;
    if (uHasEmissionMap == 1) e *= texture(uEmissionMap, uv).rgb;
    c += e;
    oColor = vec4(applyFog(c, vWorldPos), base.a);
}
)";

// The additive branch multiplies by alpha itself, because UseMaterial blends it with ONE, ONE and
// the blend stage then ignores alpha. At full fog it outputs black, which adds nothing to the
// picture.
const char* kUnlitFS = R"(
uniform int uHasBase;
uniform int uAdditive;
out vec4 oColor;
void main() {
    vec4 c = uBaseColor * vColor;
    if (uHasBase == 1) c *= texture(uBaseMap, vUV * uST.xy + uST.zw);
    c.rgb += uEmission;
    if (uAdditive == 1) {
        // fog fades added light toward nothing rather than toward the fog colour
        oColor = vec4(c.rgb * c.a * fogFactor(vWorldPos), 1.0);
    } else {
        oColor = vec4(applyFog(c.rgb, vWorldPos), c.a);
    }
}
)";

// The direction through each pixel: the far point is linear in screen space (w stays 1 for the
// full-screen triangle), so the vertex shader unprojects it once per corner and the pixels only
// divide. Only the direction's height picks the colour, and one power serves either half of the sky.
const char* kSkyVS = R"(#version 300 es
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// t is the sine of the view direction's elevation. Exponents below 1 leave the horizon colour
// quickly: at t = 0.25 the upward mix is already 0.25^0.55, about 0.47 of the top colour. At t = 0
// both halves give the horizon colour, so there is no seam.
const char* kSkyFS = R"(#version 300 es
precision highp float;
in vec4 vFar;
uniform vec3 uCameraPos;
uniform vec3 uColor1;  // top
uniform vec3 uColor2;  // horizon
uniform vec3 uColor3;  // bottom
out vec4 oColor;
void main() {
    vec3 d = vFar.xyz / vFar.w - uCameraPos;
    float t = d.y * inversesqrt(dot(d, d));
    bool up = t >= 0.0;
    oColor = vec4(mix(uColor2, up ? uColor1 : uColor3, pow(abs(t), up ? 0.55 : 0.45)), 1.0);
}
)";

// Turns window pixels into clip space and flips y. On an 800x600 screen x = 200 becomes -0.5, y =
// 0 becomes +1 (the top edge) and y = 600 becomes -1.
const char* kScreenVS = R"(#version 300 es
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUV;
layout(location=2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// An R8 texture samples as (r, 0, 0, 1), so a plain multiply would lose green and blue. The mask
// branch takes the colour from the vertex and uses red as coverage.
const char* kScreenFS = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaMask;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUV);
    oColor = uAlphaMask == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// Builds one triangle, (-1,-1), (3,-1), (-1,3), from the vertex number alone. It covers the whole
// viewport, and the uv runs from 0 to 1 over the visible part. No vertex buffer is read, so it is
// drawn with emptyVao.
const char* kBlitVS = R"(#version 300 es
out vec2 vUV;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The source's own alpha is ignored; uAlpha alone sets how strongly the picture covers the target,
// when blending is on.
const char* kBlitFS = R"(#version 300 es
precision mediump float;
in vec2 vUV;
uniform sampler2D uTex;
uniform float uAlpha;
out vec4 oColor;
void main() { oColor = vec4(texture(uTex, vUV).rgb, uAlpha); }
)";

// A linked program with its uniform locations. An id of 0 means it has not been created in this
// context.
struct Program {
    GLuint id = 0;
    // keyed by the literal's address: no allocation per lookup
    std::unordered_map<const char*, GLint> locs;
    // Pass string literals only: the map compares addresses, not text, so a reused buffer could
    // return another uniform's location. The same text at a second address merely costs one more
    // lookup. A missing uniform is cached as -1, which glUniform calls ignore.
    GLint U(const char* name) {
        auto it = locs.find(name);
        if (it != locs.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locs.emplace(name, l);
        return l;
    }
};

// The backend's own objects and flags for one context. GLInit creates it and GLShutdown deletes
// it, so a new context starts again with nothing linked, warmed or kept.
struct GLState {
    Program lit, unlit, sky, screen, blit;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    // Size in bytes of the buffer's current storage, not of the data last written. ReserveStream
    // keeps it, as it does the particle and screen capacities.
    size_t instanceCapacity = 0;
    GLuint particleVao = 0, particleVbo = 0;
    size_t particleCapacity = 0;
    GLuint screenVao = 0, screenVbo = 0;
    size_t screenCapacity = 0;
    GLuint white = 0;
    GLuint history = 0;
    int historyW = 0, historyH = 0;
    // False while the texture holds no finished frame, such as after a resize or while the blur is
    // off; GLMotionBlur then skips the blend.
    bool historyValid = false;
    bool historyWanted = false;  // the blur ran this frame: keep the finished frame for the next
    bool worldLinked = false, worldOk = false;  // the world's programs, linked at their first use
    bool warmed = false;  // once per context
    int warmNext = 0;     // draws of the warm-up list already issued
    GLuint warmTextures[3] = {0, 0, 0}, warmR8 = 0;
    std::string version;
};
// Null without a live context. The entry points test it before making GL calls; the helpers in
// this namespace expect it to be set.
GLState* g = nullptr;

// Returns 0 on failure, after logging the driver's message and deleting the shader, so callers
// need only test the handle.
GLuint Compile(GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("GL: shader compile failed: {}", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& p, const std::string& vs, const std::string& fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // The shaders are attached, so deleting them here only marks them; GL frees them together with
    // the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Log::Error("GL: program link failed: {}", log);
        // p.id stays set after a failed link, and GLShutdown deletes the program along with the
        // others.
        return false;
    }
    return true;
}

// GLSL requires the version directive to come first, so this must lead each fragment shader that
// is put together from parts.
const std::string kFragHeader = "#version 300 es\nprecision highp float;\n";

// Gives the GL name to bind for a texture, creating or refreshing its GPU copy on the way. It
// falls back to the white texture for null, for an unknown type and for a render target not yet
// made in this context. An upload binds the texture to the active unit, so callers choose the unit
// first.
GLuint TextureHandle(const Texture* t) {
    if (!t) return g->white;
    if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
        TargetGpu* tg = rt->gpu();
        return tg && tg->generation == g_generation ? tg->color : g->white;
    }
    auto* ti = dynamic_cast<const TextureImpl*>(t);
    if (!ti) return g->white;
    // Drawing takes textures as const, but the GPU copy is made lazily at the first bind, so the
    // handle and the dirty range have to change here.
    auto* impl = const_cast<TextureImpl*>(ti);
    TextureGpu& gpu = impl->gpu;
    bool r8 = impl->Format() == TextureFormat::R8;
    if (gpu.generation != g_generation || !gpu.tex) {
        // A name from an earlier context is dropped without deleting it: in this context the same
        // number may belong to another object.
        gpu.tex = 0;
        glGenTextures(1, &gpu.tex);
        gpu.generation = g_generation;
        ++Live().gpuTextures;
        glBindTexture(GL_TEXTURE_2D, gpu.tex);
        GLint filter = impl->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        GLint wrap = impl->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // GL expects rows to start on 4-byte boundaries by default. An R8 texture 13 pixels wide
        // has 13-byte rows, which would be read as 16 and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A GPU-only texture has no CPU pixels, and a null pointer makes GL allocate storage with
        // undefined contents. GLUpdateTexture fills it afterwards.
        glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, impl->Width(), impl->Height(), 0, r8 ? GL_RED : GL_RGBA,
                     GL_UNSIGNED_BYTE, impl->Pixels().data());
        // An empty range: any later Update lowers the start and raises the end past these values.
        // The upload above already sent the whole texture.
        gpu.dirtyY0 = 1 << 30;
        gpu.dirtyY1 = -1;
    } else if (gpu.dirtyY1 > gpu.dirtyY0) {
        // only the changed rows: a glyph added to the atlas sends a few rows, not all of it
        const int y0 = std::max(gpu.dirtyY0, 0), y1 = std::min(gpu.dirtyY1, impl->Height());
        // Bytes per row, used to find the first changed row: dirty rows 5 to 9 (end excluded) of a
        // 256-wide R8 texture start at byte 1280 and send 1024 bytes.
        const size_t row = (size_t)impl->Width() * (r8 ? 1 : 4);
        glBindTexture(GL_TEXTURE_2D, gpu.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, impl->Width(), y1 - y0, r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                        impl->Pixels().data() + (size_t)y0 * row);
        gpu.dirtyY0 = 1 << 30;
        gpu.dirtyY1 = -1;
    }
    return gpu.tex;
}

// Makes the colour texture, framebuffer and optional depth buffer once per context. New colour
// storage is undefined until something clears or draws into it.
void EnsureTarget(RenderTexture* rt) {
    TargetGpu* tg = rt->gpu();
    if (tg && tg->generation == g_generation) return;
    auto ng = std::make_unique<TargetGpu>();
    ng->generation = g_generation;
    ++Live().gpuTargets;
    glGenTextures(1, &ng->color);
    glBindTexture(GL_TEXTURE_2D, ng->color);
    GLint filter = rt->filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->Width(), rt->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &ng->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, ng->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ng->color, 0);
    if (rt->depthBits() > 0) {
        glGenRenderbuffers(1, &ng->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, ng->depth);
        // More than 16 requested bits gives a 24-bit depth buffer; 1 to 16 gives a 16-bit one.
        // With 0 there is no attachment, and depth tests on that target then always pass.
        glRenderbufferStorage(GL_RENDERBUFFER, rt->depthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              rt->Width(), rt->Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ng->depth);
    }
    // An incomplete target is only reported; its handles are stored all the same, so it is not
    // rebuilt on each use.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GL: render texture {}x{} is incomplete", rt->Width(), rt->Height());
    rt->SetGpu(std::move(ng));
}

// Enables attribute `index` and points it into the bound array buffer.
void Attrib(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    // GL records the array buffer bound at this moment in the current vertex array, so both must
    // be bound before the call. `offset` is a byte position in that buffer, passed as a pointer.
    glVertexAttribPointer(index, size, type, normalized, stride, (void*)offset);
}

// Meshes and particles share one vertex: position, normal, uv, colour.
void MeshVertexLayout() {
    // Twelve floats per vertex, at float offsets 0, 3, 6 and 8. ParticleVertex, the shader's
    // locations 0 to 3 and these offsets must change together.
    const GLsizei stride = sizeof(ParticleVertex);
    Attrib(0, 3, GL_FLOAT, GL_FALSE, stride, 0);
    Attrib(1, 3, GL_FLOAT, GL_FALSE, stride, 3 * sizeof(float));
    Attrib(2, 2, GL_FLOAT, GL_FALSE, stride, 6 * sizeof(float));
    Attrib(3, 4, GL_FLOAT, GL_FALSE, stride, 8 * sizeof(float));
}

// Grows the bound stream buffer to hold `bytes`, doubling so that uploads rarely reallocate.
void ReserveStream(size_t& capacity, size_t bytes) {
    if (bytes <= capacity) return;
    // With a capacity of 1000 bytes, a request for 1200 grows it to 2000 and one for 5000 to 5000.
    // New storage discards the old contents, so this has to run before the upload. The buffer
    // keeps its name, so vertex arrays that point at it stay valid.
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)capacity, nullptr, GL_STREAM_DRAW);
}

// Brings the mesh's GPU copy up to date. The vertex array and buffers are made once per context,
// while the data is sent again whenever the mesh's version differs from the one uploaded.
void EnsureMesh(Mesh& m) {
    MeshGpu* gpu = m.gpu();
    if (gpu && gpu->generation == g_generation && gpu->version == m.version()) return;
    if (!gpu || gpu->generation != g_generation) {
        auto ng = std::make_unique<MeshGpu>();
        ng->generation = g_generation;
        ++Live().gpuMeshes;
        glGenVertexArrays(1, &ng->vao);
        glGenBuffers(1, &ng->vbo);
        glGenBuffers(1, &ng->ibo);
        glBindVertexArray(ng->vao);
        glBindBuffer(GL_ARRAY_BUFFER, ng->vbo);
        MeshVertexLayout();
        // The vertex array takes its per-instance attributes from the one instance buffer shared
        // by the meshes. GLDrawInstanced can therefore refill that buffer without touching the
        // vertex array.
        glBindBuffer(GL_ARRAY_BUFFER, g->instanceVbo);
        for (int i = 0; i < 4; ++i) {
            Attrib(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), i * sizeof(Vector4));
            // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
            // The matrix needs four such attributes, one for each column.
            glVertexAttribDivisor(4 + i, 1);
        }
        Attrib(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), sizeof(Matrix4x4));
        glVertexAttribDivisor(8, 1);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ng->ibo);
        glBindVertexArray(0);
        m.SetGpu(std::move(ng));
        gpu = m.gpu();
    }
    // Interleaved in slices through one scratch of fixed size, made once: a mesh first drawn
    // mid-race, however large, uploads without allocating.
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& uv = m.uv();
    const auto& col = m.colors();
    constexpr size_t Slice = 2048;
    static std::vector<ParticleVertex> data(Slice);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    // Reserves the full size first, so that the slices below can be written into place.
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(v.size() * sizeof(ParticleVertex)), nullptr, GL_STATIC_DRAW);
    for (size_t first = 0; first < v.size(); first += Slice) {
        // The last slice may be short: 5000 vertices go up as 2048, 2048 and 904.
        const size_t count = std::min(Slice, v.size() - first);
        for (size_t k = 0; k < count; ++k) {
            const size_t i = first + k;
            // Normals, uvs and colours may be missing or shorter than the positions. The gaps get
            // an up normal, uv zero and white, so every vertex is fully defined.
            Vector3 nn = i < n.size() ? n[i] : Vec3::up;
            Vector2 t = i < uv.size() ? uv[i] : Vector2(0.f);
            Color c = i < col.size() ? col[i] : Color::White();
            data[k] = {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, t.x, t.y, c.r, c.g, c.b, c.a};
        }
        glBufferSubData(GL_ARRAY_BUFFER, (GLintptr)(first * sizeof(ParticleVertex)),
                        (GLsizeiptr)(count * sizeof(ParticleVertex)), data.data());
    }
    // The index buffer binding belongs to the vertex array, so the array is bound first; otherwise
    // the binding would land in the default one.
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(m.triangles().size() * sizeof(uint32_t)), m.triangles().data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu->indexCount = (int)m.triangles().size();
    // Recorded after the upload, so the early return at the top holds only for data that has been
    // sent.
    gpu->version = m.version();
}

// Acts on the program in use, so glUseProgram must come before it. The camera position goes along
// because the fog distance is measured from it.
void SetFog(Program& p, const FrameUniforms& fu) {
    glUniform3f(p.U("uCameraPos"), fu.cameraPos.x, fu.cameraPos.y, fu.cameraPos.z);
    glUniform1i(p.U("uFogMode"), fu.fogMode);
    glUniform3f(p.U("uFogColor"), fu.fogColor.r, fu.fogColor.g, fu.fogColor.b);
    glUniform3f(p.U("uFogParams"), fu.fogStart, fu.fogEnd, fu.fogDensity);
}

// A null texture binds white and sets the flag to 0, so the shader skips the sample while the unit
// still holds a complete texture.
void BindMap(Program& p, const char* sampler, const char* flag, int unit, const Texture* t) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, TextureHandle(t));
    glUniform1i(p.U(sampler), unit);
    if (flag) glUniform1i(p.U(flag), t ? 1 : 0);
}

// Program, uniforms and blend state for a mesh or particle material.
void UseMaterial(const Material* mat, const FrameUniforms& fu, bool particles) {
    // A null material draws unlit, white and alpha-blended. Additive materials share the unlit
    // program and are told apart by uAdditive.
    ShaderKind kind = mat ? mat->shader : ShaderKind::Unlit;
    // Particles are never lit; a lit material on them keeps its colours and base map but takes the
    // unlit program.
    if (particles && kind == ShaderKind::Lit) kind = ShaderKind::Unlit;
    Program& p = kind == ShaderKind::Lit ? g->lit : g->unlit;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, &fu.viewProj[0][0]);
    SetFog(p, fu);
    Color base = mat ? mat->color() : Color::White();
    Color em = mat ? mat->GetColor(ShaderProps::EmissionColor()) : Color::Black();
    Vector4 st = mat ? mat->textureScaleOffset : Vector4(1, 1, 0, 0);
    glUniform4f(p.U("uBaseColor"), base.r, base.g, base.b, base.a);
    glUniform3f(p.U("uEmission"), em.r, em.g, em.b);
    glUniform4f(p.U("uST"), st.x, st.y, st.z, st.w);
    auto baseMap = mat ? mat->GetTexture(ShaderProps::BaseMap()) : nullptr;
    // A particle without a map of its own is a soft round dot, as a default particle is.
    if (particles && !baseMap) {
        // Made once and kept for the life of the process. After a context change TextureHandle
        // uploads it again, as the generations no longer match.
        static std::shared_ptr<Texture> dot = ProceduralTexture::SoftDot(64);
        baseMap = dot;
    }
    BindMap(p, "uBaseMap", "uHasBase", 0, baseMap.get());
    bool blended = mat ? mat->transparent : true;
    if (kind == ShaderKind::Lit) {
        auto em2 = mat ? mat->GetTexture(ShaderProps::EmissionMap()) : nullptr;
        auto bump = mat ? mat->GetTexture(ShaderProps::BumpMap()) : nullptr;
        BindMap(p, "uEmissionMap", "uHasEmissionMap", 1, em2.get());
        BindMap(p, "uBumpMap", "uHasBump", 2, bump.get());
        glUniform3f(p.U("uLightDir"), fu.lightDir.x, fu.lightDir.y, fu.lightDir.z);
        glUniform3f(p.U("uLightColor"), fu.lightColor.r, fu.lightColor.g, fu.lightColor.b);
        glUniform3f(p.U("uAmbient"), fu.ambient.r, fu.ambient.g, fu.ambient.b);
    } else {
        glUniform1i(p.U("uAdditive"), kind == ShaderKind::Additive ? 1 : 0);
    }
    if (kind == ShaderKind::Additive) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        // Blended surfaces still test depth but do not write it, so they cannot hide what is drawn
        // behind them later.
        glDepthMask(GL_FALSE);
    } else if (blended) {
        glEnable(GL_BLEND);
        // Colour is weighted by source alpha, but alpha itself uses ONE. Drawing alpha 0.5 over 0
        // then stores 0.5; the colour factors would store 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// The programs that draw the world and the blur, linked when first needed (by the warm-up, behind
// the boot screen) rather than before the first picture. False when they cannot be linked: the
// world is then not drawn (logged once).
bool WorldPrograms() {
    if (g->worldLinked) return g->worldOk;
    // Set before linking, so a failure is remembered and not tried again on every draw.
    g->worldLinked = true;
    const std::string fog = kFogFS;
    // The order of the parts matters: header, fog functions, shared inputs, then the body that
    // uses them. The sky and blit shaders carry their own version line.
    g->worldOk = Link(g->lit, kMeshVS, kFragHeader + fog + kSurfaceFS + kLitFS) &&
                 Link(g->unlit, kMeshVS, kFragHeader + fog + kSurfaceFS + kUnlitFS) && Link(g->sky, kSkyVS, kSkyFS) &&
                 Link(g->blit, kBlitVS, kBlitFS);
    if (!g->worldOk) Log::Error("GL: the world's programs did not link; only the UI is drawn");
    return g->worldOk;
}

// The motion blur's copy of the last finished frame, as large as the screen.
void EnsureHistory(int width, int height) {
    // Nothing is done while the size stays the same. A new size replaces the storage under the
    // same texture name.
    if (g->history && g->historyW == width && g->historyH == height) return;
    if (!g->history) glGenTextures(1, &g->history);
    glBindTexture(GL_TEXTURE_2D, g->history);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    g->historyW = width;
    g->historyH = height;
    // The new storage holds undefined pixels, so it must not be blended before a frame has been
    // copied into it.
    g->historyValid = false;
}

// The history drawn over the bound target at `alpha`.
void BlendHistory(float alpha) {
    glUseProgram(g->blit.id);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g->history);
    glUniform1i(g->blit.U("uTex"), 0);
    // The target becomes history * alpha + current * (1 - alpha).
    glUniform1f(g->blit.U("uAlpha"), alpha);
    glBindVertexArray(g->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Copies from the lower-left corner of the default framebuffer. EnsureHistory must have run
// before, since the copy writes into storage that already exists.
void CopyScreenToHistory() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, g->history);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, g->historyW, g->historyH);
}

// A small texture of the given format and sampling: the warm-up binds the kinds the game uses.
GLuint WarmTexture(bool r8, GLint filter, GLint wrap, int size) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Zero pixels, enough for a 16x16 RGBA8 texture, so `size` must not exceed 16. An R8 texture
    // reads only the first quarter.
    static const uint8_t px[4 * 16 * 16] = {};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, size, size, 0, r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, px);
    return t;
}

enum class WarmBlend { Opaque, Alpha, Additive };

// Repeats the blend and depth-write states set by UseMaterial. If one changes, change the other
// too, or the warm-up prepares states that no frame uses.
void WarmBlendState(WarmBlend b) {
    if (b == WarmBlend::Additive) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
    } else if (b == WarmBlend::Alpha) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// Draws every program in the blend, depth and sampler states a frame uses, into the screen. Each
// new combination costs the software driver a compile, so the list is what the renderer sets:
// meshes and particles always depth-test, opaque ones write depth, blended ones do not.
// Only the draws numbered [from, to) are issued (the states are set for all, which is cheap), so
// the list can be spread over frames; returns how many draws the list has.
int WarmPrograms(const GLuint* textures, int textureCount, GLuint r8, int width, int height, int from, int to) {
    // Counts skipped draws as well as issued ones, so a draw has the same number on each call.
    // With three textures the list has 25: 1 for the blur, 8 lit, 9 unlit, 2 sky, 1 blit and 4
    // screen.
    int n = 0;
    auto draw = [&] {
        if (n >= from && n < to) glDrawArrays(GL_TRIANGLES, 0, 3);
        ++n;
    };
    // The blur's copy of the screen is a draw of the driver's own, compiled at its first use; its
    // history (a screen-sized texture) is made here too, and drawn back as the blur blends it.
    if (n >= from && n < to) {
        EnsureHistory(width, height);
        CopyScreenToHistory();
        // Four pixels are enough to make the driver prepare a draw, and they keep the fill cost
        // near zero.
        glViewport(0, 0, 2, 2);
        BlendHistory(0.5f);
        // What was copied is not a finished frame, so the blur must not blend it.
        g->historyValid = false;
    }
    ++n;
    glViewport(0, 0, 2, 2);
    glBindVertexArray(g->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->particleVbo);
    ParticleVertex tri[3] = {};
    tri[1].x = 1.f;
    tri[2].y = 1.f;
    ReserveStream(g->particleCapacity, sizeof tri);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof tri, tri);
    // The particle vertex array leaves attributes 4 to 8 disabled, so the shader reads these
    // constants instead: an identity matrix, column by column, and then a white tint.
    for (int i = 0; i < 4; ++i) {
        float col[4] = {0, 0, 0, 0};
        col[i] = 1.f;
        glVertexAttrib4fv(4 + i, col);
    }
    glVertexAttrib4f(8, 1.f, 1.f, 1.f, 1.f);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (Program* p : {&g->lit, &g->unlit}) {
        const bool lit = p == &g->lit;
        glUseProgram(p->id);
        glUniformMatrix4fv(p->U("uViewProj"), 1, GL_FALSE, identity);
        glUniform1i(p->U("uBaseMap"), 0);
        if (lit) {
            glUniform1i(p->U("uEmissionMap"), 1);
            glUniform1i(p->U("uBumpMap"), 2);
        }
        for (WarmBlend b : {WarmBlend::Opaque, WarmBlend::Alpha, WarmBlend::Additive}) {
            // Additive materials use the unlit program, so this pair does not occur in a frame.
            if (lit && b == WarmBlend::Additive) continue;
            WarmBlendState(b);
            for (int t = 0; t < textureCount; ++t) {
                for (int unit = 0; unit < 3; ++unit) {
                    glActiveTexture(GL_TEXTURE0 + unit);
                    // Units 1 and 2 get white, as BindMap does for a material without emission and
                    // bump maps.
                    glBindTexture(GL_TEXTURE_2D, unit == 0 ? textures[t] : g->white);
                }
                draw();
            }
        }
        if (lit) {
            // the track: base, emission and bump maps bound together
            WarmBlendState(WarmBlend::Opaque);
            for (int t = 1; t < textureCount; ++t) {
                for (int unit = 0; unit < 3; ++unit) {
                    glActiveTexture(GL_TEXTURE0 + unit);
                    glBindTexture(GL_TEXTURE_2D, textures[t]);
                }
                draw();
            }
        }
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(g->sky.id);
    glBindVertexArray(g->emptyVao);
    draw();
    // and behind the world: at the far plane, depth-tested
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    draw();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g->blit.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glUniform1i(g->blit.U("uTex"), 0);
    draw();
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g->screen.id);
    // With a 2x2 screen, the triangle (0,0), (2,0), (0,2) below has legs as long as the viewport's
    // sides.
    glUniform2f(g->screen.U("uScreen"), 2.f, 2.f);
    glUniform1i(g->screen.U("uTex"), 0);
    glBindVertexArray(g->screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->screenVbo);
    ScreenVertex quad[3] = {};
    quad[1].x = 2.f;
    quad[2].y = 2.f;
    ReserveStream(g->screenCapacity, sizeof quad);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
    // Round -1 is the R8 texture with the alpha mask, as for glyphs; the others draw the RGBA
    // textures without it.
    for (int t = -1; t < textureCount; ++t) {
        glBindTexture(GL_TEXTURE_2D, t < 0 ? r8 : textures[t]);
        glUniform1i(g->screen.U("uAlphaMask"), t < 0 ? 1 : 0);
        draw();
    }
    glBindVertexArray(0);
    // Depth writes must be on again before the caller clears the depth buffer, because glClear
    // obeys the depth mask.
    glDepthMask(GL_TRUE);
    return n;
}

}  // namespace

// Returns true only when the rows reached the GPU; on false, Texture::Update stores them in the
// CPU copy instead. The caller has already checked the rectangle against the texture's size.
bool GLUpdateTexture(TextureImpl& texture, int x, int y, int w, int h, const void* pixels) {
    if (!g) return false;
    const GLuint id = TextureHandle(&texture);
    // The white texture stands for "no handle" here. Writing into it would tint everything that is
    // drawn without a texture.
    if (!id || id == g->white) return false;
    const bool r8 = texture.Format() == TextureFormat::R8;
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return true;
}

// Runs the next `draws` entries of the warm-up list; a negative number runs the rest at once.
// Returns the number left, 0 when this call finished the list, or -1 when there is nothing to do:
// no context, already warmed, or programs that did not link. With 25 draws in all, 8 done and 8
// asked for, it issues 8 to 15 and returns 9.
int GLWarmUpStep(int width, int height, int draws) {
    if (!g || g->warmed || !WorldPrograms()) return -1;
    if (g->warmNext == 0 && !g->warmTextures[0]) {
        // Sampling kinds: the blank white, linear maps that clamp or repeat, and the point-sampled glyph
        // atlas (software drivers key their compiled variants on the sampler state).
        g->warmTextures[0] = g->white;
        g->warmTextures[1] = WarmTexture(false, GL_LINEAR, GL_CLAMP_TO_EDGE, 16);
        g->warmTextures[2] = WarmTexture(false, GL_LINEAR, GL_REPEAT, 16);
        g->warmR8 = WarmTexture(true, GL_NEAREST, GL_CLAMP_TO_EDGE, 16);  // as the glyph atlas samples
    }
    const int count = (int)(sizeof g->warmTextures / sizeof g->warmTextures[0]);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const int to = draws < 0 ? 1 << 30 : g->warmNext + draws;
    const int total = WarmPrograms(g->warmTextures, count, g->warmR8, width, height, g->warmNext, to);
    g->warmNext = std::min(to, total);
    // Wait for the driver so the compiles are paid here, not in the first frame that needs them.
    glFinish();
    // The warm-up draws leave marks in the corner of the screen and a 2x2 viewport; both are put
    // right before the next picture.
    glViewport(0, 0, width, height);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (g->warmNext < total) return total - g->warmNext;
    g->warmed = true;
    // Starts at index 1, because entry 0 is the shared white texture, which is still needed.
    glDeleteTextures(2, &g->warmTextures[1]);
    glDeleteTextures(1, &g->warmR8);
    return 0;
}

int ContextGeneration() { return g_generation; }

// Deletes the GL names only if they belong to the live context. Once that context is gone, the
// same numbers may name objects of a newer one. The two destructors below follow the same rule.
MeshGpu::~MeshGpu() {
    if (generation != 0 && generation == g_generation) {
        --Live().gpuMeshes;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
}
TextureGpu::~TextureGpu() {
    if (generation != 0 && generation == g_generation && tex) {
        --Live().gpuTextures;
        glDeleteTextures(1, &tex);
    }
}
TargetGpu::~TargetGpu() {
    if (generation != 0 && generation == g_generation) {
        --Live().gpuTargets;
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
}

// Needs a current GL context, since the version query returns null without one. On failure no
// state is left behind, and the other entry points stay inactive.
bool GLInit() {
    const char* ver = (const char*)glGetString(GL_VERSION);
    if (!ver) return false;
    int major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        Log::Error("GL: need OpenGL ES 3, got {}", ver);
        return false;
    }
    g = new GLState();
    g->version = ver;
    // The generation is set before the first link, so the failure path through GLShutdown can
    // reset it together with the state.
    g_generation = g_nextGeneration++;
    // Only the screen's program is linked now: the first picture (the boot screen) needs no other.
    if (!Link(g->screen, kScreenVS, kScreenFS)) {
        GLShutdown();
        return false;
    }
    glGenVertexArrays(1, &g->emptyVao);
    glGenBuffers(1, &g->instanceVbo);
    // particles share the mesh vertex layout
    glGenVertexArrays(1, &g->particleVao);
    glGenBuffers(1, &g->particleVbo);
    glBindVertexArray(g->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->particleVbo);
    MeshVertexLayout();
    glBindVertexArray(0);
    glGenVertexArrays(1, &g->screenVao);
    glGenBuffers(1, &g->screenVbo);
    glBindVertexArray(g->screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->screenVbo);
    Attrib(0, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), offsetof(ScreenVertex, x));
    Attrib(1, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), offsetof(ScreenVertex, u));
    // The colour bytes are normalized, so 255 reaches the shader as 1.0.
    Attrib(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ScreenVertex), offsetof(ScreenVertex, r));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g->white);
    glBindTexture(GL_TEXTURE_2D, g->white);
    // The default minifying filter wants mipmaps, which this texture lacks; it would then count as
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Triangles wound clockwise on screen face the viewer, and GLDrawInstanced culls the others.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    return true;
}

// Must run while the context is still current, because it deletes GL objects. Calling it without a
// context does nothing.
void GLShutdown() {
    if (!g) return;
    for (Program* p : {&g->lit, &g->unlit, &g->sky, &g->screen, &g->blit})
        if (p->id) glDeleteProgram(p->id);
    GLuint vaos[3] = {g->emptyVao, g->particleVao, g->screenVao};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[3] = {g->instanceVbo, g->particleVbo, g->screenVbo};
    glDeleteBuffers(3, bufs);
    glDeleteTextures(1, &g->white);
    if (g->history) glDeleteTextures(1, &g->history);
    delete g;
    g = nullptr;
    g_generation = 0;  // handles made in this context are now stale
    // Destructors of stale handles skip their decrement, so the counts are zeroed here.
    Live().gpuTextures = Live().gpuMeshes = Live().gpuTargets = 0;
}

const char* GLVersionString() { return g ? g->version.c_str() : ""; }

void GLFinish() {
    if (g) glFinish();
}

// Directs the draws that follow to `target`, or to the screen when it is null, creating the
// target's GPU side if needed.
void GLBeginTarget(RenderTexture* target, int width, int height) {
    if (!g) return;
    if (target) {
        EnsureTarget(target);
        glBindFramebuffer(GL_FRAMEBUFFER, target->gpu()->fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    // A scissor left on would also limit the clears that follow.
    glDisable(GL_SCISSOR_TEST);
}

void GLClear(bool color, bool depth, const Color& c) {
    if (!g || (!color && !depth)) return;
    GLbitfield bits = 0;
    if (color) {
        glClearColor(c.r, c.g, c.b, 1.f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear leaves depth untouched while depth writes are off, and GLDrawSky leaves them
        // off.
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(bits);
}

void GLDrawSky(const Material& sky, const FrameUniforms& fu, bool behindTheWorld) {
    if (!g || !WorldPrograms()) return;
    Program& p = g->sky;
    glUseProgram(p.id);
    if (behindTheWorld) {
        glEnable(GL_DEPTH_TEST);
        // The sky lies exactly on the far plane. With LEQUAL it passes where depth still holds the
        // cleared 1.0 and fails behind anything nearer.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUniformMatrix4fv(p.U("uInvViewProj"), 1, GL_FALSE, &fu.invViewProj[0][0]);
    glUniform3f(p.U("uCameraPos"), fu.cameraPos.x, fu.cameraPos.y, fu.cameraPos.z);
    Color c1 = sky.GetColor(ShaderProps::Color1()), c2 = sky.GetColor(ShaderProps::Color2()),
          c3 = sky.GetColor(ShaderProps::Color3());
    glUniform3f(p.U("uColor1"), c1.r, c1.g, c1.b);
    glUniform3f(p.U("uColor2"), c2.r, c2.g, c2.b);
    glUniform3f(p.U("uColor3"), c3.r, c3.g, c3.b);
    glBindVertexArray(g->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void GLUploadMesh(Mesh& mesh) {
    if (g) EnsureMesh(mesh);
}

// Draws `count` copies of one mesh in a single call, with matrix and tint taken from `instances`.
// The shared instance buffer is overwritten each time, so the array is needed only during the
// call.
void GLDrawInstanced(Mesh& mesh, const Material& mat, const InstanceData* instances, int count,
                     const FrameUniforms& fu) {
    if (!g || count <= 0 || !WorldPrograms()) return;
    EnsureMesh(mesh);
    UseMaterial(&mat, fu, false);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, g->instanceVbo);
    size_t bytes = (size_t)count * sizeof(InstanceData);
    // Works on whichever array buffer is bound, so the bind above has to come first.
    ReserveStream(g->instanceCapacity, bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)bytes, instances);
    glBindVertexArray(mesh.gpu()->vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.gpu()->indexCount, GL_UNSIGNED_INT, nullptr, count);
    glBindVertexArray(0);
    // UseMaterial turns depth writes off for blended materials; they are restored for whatever
    // draws next.
    glDepthMask(GL_TRUE);
}

// Draws the pair once into a 2x2 corner, so that uploads and driver compiles happen now and not in
// a played frame. If the mesh or the material is null, a particle quad is drawn instead.
void GLPrewarm(Mesh* mesh, const Material* mat, int width, int height) {
    if (!g) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 2, 2);
    FrameUniforms fu;
    if (mesh && mat) {
        InstanceData one{Matrix4x4(1.f), Color::White()};
        GLDrawInstanced(*mesh, *mat, &one, 1, fu);
    } else {
        std::vector<ParticleVertex> quad(6, ParticleVertex{});
        quad[1].x = quad[2].y = quad[4].x = quad[5].y = 1.f;
        GLDrawParticles(quad, mat, fu);
    }
    glFinish();
    // Only the corner drawn into is cleared: a full-screen clear per prewarmed pair would cost more
    // than the draws.
    glEnable(GL_SCISSOR_TEST);
    // The scissor limits clears; the viewport does not.
    glScissor(0, 0, 2, 2);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
}

void GLDrawParticles(const std::vector<ParticleVertex>& quads, const Material* mat, const FrameUniforms& fu) {
    if (!g || quads.empty() || !WorldPrograms()) return;
    UseMaterial(mat, fu, true);
    glEnable(GL_DEPTH_TEST);
    // Both sides are drawn, so the winding of a quad does not matter.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(g->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->particleVbo);
    size_t bytes = quads.size() * sizeof(ParticleVertex);
    ReserveStream(g->particleCapacity, bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)bytes, quads.data());
    // one model matrix for the whole batch: identity (positions are already in world space)
    for (int i = 0; i < 4; ++i) {
        float col[4] = {0, 0, 0, 0};
        col[i] = 1.f;
        glVertexAttrib4fv(4 + i, col);
    }
    glVertexAttrib4f(8, 1.f, 1.f, 1.f, 1.f);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)quads.size());
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// The blend reads the last finished frame (UI included); the copy for the next one waits until the
// frame is complete: reading the screen makes the driver finish drawing it, and a copy in mid-frame
// cost the software renderer a second such wait per frame.
void GLMotionBlur(float amount, int width, int height) {
    if (!g) return;
    if (amount <= 0.f) {
        // Without this, switching the blur on again would blend in a frame from before it was
        // turned off.
        g->historyValid = g->historyWanted = false;
        return;
    }
    if (!WorldPrograms()) return;
    EnsureHistory(width, height);
    // The first frame after switching on has no history and is only marked to be kept. The 0.95
    // limit leaves each new frame at least 5 percent. At 0.5, older frames fade as 0.5, 0.25,
    // 0.125.
    if (g->historyValid) BlendHistory(Mathf::Clamp(amount, 0.f, 0.95f));
    g->historyWanted = true;
}

// Call it once the frame is complete. It does nothing unless GLMotionBlur ran for this frame, so
// an unused blur costs no copy.
void GLKeepHistory() {
    if (!g || !g->historyWanted) return;
    g->historyWanted = false;
    CopyScreenToHistory();
    g->historyValid = true;
}

// Covers the current viewport of the bound target with `source`. Blending is off, so the old
// contents are replaced.
void GLBlit(RenderTexture* source) {
    if (!g || !source || !WorldPrograms()) return;
    EnsureTarget(source);
    glUseProgram(g->blit.id);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source->gpu()->color);
    glUniform1i(g->blit.U("uTex"), 0);
    glUniform1f(g->blit.U("uAlpha"), 1.f);
    glBindVertexArray(g->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void GLDrawScreen(const ScreenQueue& q, int width, int height) {
    if (!g || q.total == 0) return;
    Program& p = g->screen;
    glUseProgram(p.id);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniform2f(p.U("uScreen"), (float)width, (float)height);
    glUniform1i(p.U("uTex"), 0);
    glBindVertexArray(g->screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->screenVbo);
    // Room for the whole queue is made before the first piece, since growing the buffer midway
    // would discard what was already written.
    ReserveStream(g->screenCapacity, q.total * sizeof(ScreenVertex));
    // Each piece goes up from where it lies (canvases lend their lists), no gathering copy.
    size_t at = 0;
    for (const auto& piece : q.pieces) {
        glBufferSubData(GL_ARRAY_BUFFER, (GLintptr)(at * sizeof(ScreenVertex)),
                        (GLsizeiptr)(piece.count * sizeof(ScreenVertex)), q.Data(piece));
        at += piece.count;
    }
    // TextureHandle may bind and upload while the commands run, so unit 0, which uTex reads, is
    // selected first.
    glActiveTexture(GL_TEXTURE0);
    for (const auto& c : q.commands) {
        glBindTexture(GL_TEXTURE_2D, TextureHandle(c.texture));
        glUniform1i(p.U("uAlphaMask"), c.texture && c.texture->Format() == TextureFormat::R8 ? 1 : 0);
        if (c.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // The clip counts from the top, GL's scissor from the bottom: on a 600-pixel screen, y
            // 100 with height 50 becomes 600 - 150 = 450.
            glScissor((GLint)c.cx, (GLint)(height - (c.cy + c.ch)), (GLsizei)c.cw, (GLsizei)c.ch);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // `first` counts through all pieces in queue order, which matches the way they were laid
        // end to end above.
        glDrawArrays(GL_TRIANGLES, (GLint)c.first, (GLsizei)c.count);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// Returns RGBA rows from top to bottom. Without a context the buffer still has the full size,
// filled with zeros.
std::vector<uint8_t> GLReadPixels(RenderTexture* target, int width, int height) {
    std::vector<uint8_t> px((size_t)width * height * 4, 0);
    if (!g) return px;
    if (target) {
        EnsureTarget(target);
        glBindFramebuffer(GL_FRAMEBUFFER, target->gpu()->fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows start at the bottom
    std::vector<uint8_t> row((size_t)width * 4);
    // Swaps rows from both ends toward the middle. With 5 rows, 0 trades with 4 and 1 with 3, and
    // row 2 stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &px[(size_t)y * width * 4];
        uint8_t* b = &px[(size_t)(height - 1 - y) * width * 4];
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
    return px;
}

}  // namespace engine::detail
