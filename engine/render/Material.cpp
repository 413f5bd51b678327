/*
 * Interns shader property names as small ids, stores each material's colours, floats and textures
 * under those ids, and paints simple patterns into textures. The setters raise a version counter,
 * which lets a reader notice a change without comparing maps. The pattern functions share one
 * path: fill an RGBA byte buffer pixel by pixel through Put, then hand it to Texture::Create.
 */
#include "engine/render/Material.h"

#include <cmath>

#include "engine/render/Texture.h"

namespace engine {
namespace ShaderProps {
namespace {
// The two containers mirror each other: `names` is indexed by id and `ids` maps back. They grow
// together, so ids run from 0 without gaps.
struct Registry {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
// Built on first use, so static initialisers elsewhere may ask for ids in any order.
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

int PropertyToID(const std::string& name) {
    auto& r = R();
    auto it = r.ids.find(name);
    if (it != r.ids.end()) return it->second;
    // The next id is the current count: with three names known, a new one gets 3.
    int id = (int)r.names.size();
    r.names.push_back(name);
    r.ids.emplace(name, id);
    return id;
}

const std::string& NameOf(int id) {
    // Static because the function returns a reference, which must outlive the call. Unknown ids
    // yield this empty name.
    static const std::string none;
    auto& r = R();
    return id >= 0 && id < (int)r.names.size() ? r.names[(size_t)id] : none;
}

// These accessors do the string lookup on their first call only. Ids follow the order of first
// use, so they must not be saved or compared between runs.
int BaseColor() { static int id = PropertyToID("_BaseColor"); return id; }
int BaseMap() { static int id = PropertyToID("_BaseMap"); return id; }
int EmissionColor() { static int id = PropertyToID("_EmissionColor"); return id; }
int EmissionMap() { static int id = PropertyToID("_EmissionMap"); return id; }
int BumpMap() { static int id = PropertyToID("_BumpMap"); return id; }
int Color1() { static int id = PropertyToID("_Color1"); return id; }
int Color2() { static int id = PropertyToID("_Color2"); return id; }
int Color3() { static int id = PropertyToID("_Color3"); return id; }
}  // namespace ShaderProps

Material::Material(ShaderKind s, std::string n) : name(std::move(n)), shader(s) {
    // A sky has no base or emission colour, so HasProperty is false for them and GetColor gives
    // black. The maps are written directly here, which leaves the version at 1.
    if (s == ShaderKind::Sky) {
        _colors[ShaderProps::Color1()] = Color::FromHex(0x3A7BD5);
        _colors[ShaderProps::Color2()] = Color::FromHex(0xA8D8F0);
        _colors[ShaderProps::Color3()] = Color::FromHex(0xF2E6D0);
    } else {
        _colors[ShaderProps::BaseColor()] = Color::White();
        _colors[ShaderProps::EmissionColor()] = Color::Black();
    }
    if (s == ShaderKind::Unlit || s == ShaderKind::Additive) {
        transparent = true;
        renderQueue = 3000;
    }
}

std::shared_ptr<Material> Material::Clone() const {
    // The constructor fills in the defaults, then the copied maps replace them whole. Textures are
    // shared by pointer, not duplicated, and the clone's version starts again at 1.
    auto m = std::make_shared<Material>(shader, name);
    m->transparent = transparent;
    m->renderQueue = renderQueue;
    m->textureScaleOffset = textureScaleOffset;
    m->_colors = _colors;
    m->_floats = _floats;
    m->_textures = _textures;
    return m;
}

void Material::SetColor(int id, const Color& c) {
    // The version goes up even when the colour is the same as before.
    _colors[id] = c;
    ++_version;
}
Color Material::GetColor(int id) const {
    auto it = _colors.find(id);
    return it != _colors.end() ? it->second : Color::Black();
}
void Material::SetFloat(int id, float v) {
    _floats[id] = v;
    ++_version;
}
float Material::GetFloat(int id) const {
    auto it = _floats.find(id);
    return it != _floats.end() ? it->second : 0.f;
}
void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
    // Null removes the entry instead of storing it, so HasProperty turns false.
    if (t)
        _textures[id] = std::move(t);
    else
        _textures.erase(id);
    ++_version;
}
std::shared_ptr<Texture> Material::GetTexture(int id) const {
    auto it = _textures.find(id);
    return it != _textures.end() ? it->second : nullptr;
}
bool Material::HasProperty(int id) const {
    return _colors.count(id) || _floats.count(id) || _textures.count(id);
}

namespace ProceduralTexture {
namespace {
void Put(std::vector<uint8_t>& px, size_t i, const Color& c) {
    // Clamps, then rounds to the nearest byte: 0.5 becomes 128 and 1.5 becomes 255.
    auto b = [](float v) { return (uint8_t)std::lround(Mathf::Clamp01(v) * 255.f); };
    px[i * 4 + 0] = b(c.r);
    px[i * 4 + 1] = b(c.g);
    px[i * 4 + 2] = b(c.b);
    px[i * 4 + 3] = b(c.a);
}
Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * t; }
std::shared_ptr<Texture> Make(int size, const std::vector<uint8_t>& px) {
    return Texture::Create(size, size, TextureFormat::RGBA8, px.data(), TextureFilter::Linear, true);
}
float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so large products are harmless and the result is
    // repeatable.
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits because a float holds them exactly; the result covers 0 to 1 inclusive.
    return (h & 0xFFFFFF) / (float)0xFFFFFF;
}
}  // namespace

std::shared_ptr<Texture> Stripes(int size, const Color& a, const Color& b, int count, bool alongU) {
    std::vector<uint8_t> px((size_t)size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int c = alongU ? x : y;
            // The factor 2 makes `count` pairs of a and b: size 64 with count 4 gives eight bands
            // of 8 pixels, starting with a.
            int band = (c * std::max(1, count) * 2) / size;
            Put(px, (size_t)y * size + x, band % 2 ? b : a);
        }
    return Make(size, px);
}

std::shared_ptr<Texture> Grid(int size, const Color& fill, const Color& line, int cells, int lineWidth) {
    std::vector<uint8_t> px((size_t)size * size * 4);
    // Both guards keep the step at 1 or more for the modulo below. Division rounds down: size 100
    // with 8 cells gives a step of 12 and leaves a 4 pixel strip at the far edge.
    int step = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool on = (x % step) < lineWidth || (y % step) < lineWidth;
            Put(px, (size_t)y * size + x, on ? line : fill);
        }
    return Make(size, px);
}

std::shared_ptr<Texture> Noise(int size, const Color& a, const Color& b, float frequency, uint32_t seed) {
    std::vector<uint8_t> px((size_t)size * size * 4);
    // Rounded to a whole number of lattice cells, because the wrap below only joins the edges for
    // an integer period.
    int period = std::max(1, (int)std::lround(frequency));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float v = 0.f, amp = 0.5f, norm = 0.f;
            // Three octaves, each twice as fine and half as strong: frequency 4 uses periods 4, 8
            // and 16 with weights 0.5, 0.25 and 0.125.
            for (int oct = 0, p = period; oct < 3; ++oct, p *= 2, amp *= 0.5f) {
                float fx = (float)x / size * p, fy = (float)y / size * p;
                int x0 = (int)std::floor(fx), y0 = (int)std::floor(fy);
                float tx = fx - x0, ty = fy - y0;
                // Smoothstep flattens the blend at lattice points, which hides creases between
                // cells.
                tx = tx * tx * (3 - 2 * tx);
                ty = ty * ty * (3 - 2 * ty);
                // wrap the lattice so the texture tiles
                auto h = [&](int i, int j) { return Hash(((i % p) + p) % p, ((j % p) + p) % p, seed + oct); };
                // Blends along x on the two lattice rows around the pixel; `ty` then blends
                // between the rows.
                float n0 = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * tx;
                float n1 = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * tx;
                v += (n0 + (n1 - n0) * ty) * amp;
                norm += amp;
            }
            // The weights add up to 0.875, so dividing by `norm` restores the 0 to 1 range.
            Put(px, (size_t)y * size + x, Mix(a, b, v / norm));
        }
    return Make(size, px);
}

std::shared_ptr<Texture> Checker(int size, const Color& a, const Color& b, int cells) {
    std::vector<uint8_t> px((size_t)size * size * 4);
    int step = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) Put(px, (size_t)y * size + x, ((x / step + y / step) % 2) ? b : a);
    return Make(size, px);
}

std::shared_ptr<Texture> SoftDot(int size) {
    std::vector<uint8_t> px((size_t)size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres to keep the dot symmetric: at size 4 the columns fall at
            // -0.75, -0.25, 0.25 and 0.75.
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float d = Mathf::Clamp01(1.f - std::sqrt(dx * dx + dy * dy));
            // The colour stays white even where alpha is 0, so filtering at the rim does not pull
            // in a dark fringe.
            Put(px, (size_t)y * size + x, {1, 1, 1, d * d * (3 - 2 * d)});
        }
    return Texture::Create(size, size, TextureFormat::RGBA8, px.data(), TextureFilter::Linear, false);
}
}  // namespace ProceduralTexture

}  // namespace engine
