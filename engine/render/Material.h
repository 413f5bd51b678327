#pragma once
// Shared materials: every renderer that holds the same Material sees a property change at once.
// Properties are named ("_BaseColor", "_EmissionColor", "_BaseMap", ...) and resolved to ids once.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Mathf.h"

namespace engine {

class Texture;

enum class ShaderKind {
    Lit,       // directional light + ambient + emission + fog
    Unlit,     // colour x texture x vertex colour, alpha blended (particles, glow)
    Additive,  // as Unlit, added to what is behind
    Sky,       // three-colour vertical gradient "_Color1" (top), "_Color2" (horizon), "_Color3" (bottom)
};

namespace ShaderProps {
int PropertyToID(const std::string& name);
const std::string& NameOf(int id);
// The standard ids, resolved once.
int BaseColor();
int BaseMap();
int EmissionColor();
int EmissionMap();
int BumpMap();
int Color1();
int Color2();
int Color3();
}  // namespace ShaderProps

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = "Material");
    // A copy with its own properties (what a renderer's per-object material is).
    std::shared_ptr<Material> Clone() const;

    std::string name;
    ShaderKind shader;
    // Blended materials draw after the opaque ones, back to front per batch.
    bool transparent = false;
    int renderQueue = 2000;

    void SetColor(int id, const Color& c);
    void SetColor(const std::string& prop, const Color& c) { SetColor(ShaderProps::PropertyToID(prop), c); }
    Color GetColor(int id) const;
    Color GetColor(const std::string& prop) const { return GetColor(ShaderProps::PropertyToID(prop)); }
    void SetFloat(int id, float v);
    void SetFloat(const std::string& prop, float v) { SetFloat(ShaderProps::PropertyToID(prop), v); }
    float GetFloat(int id) const;
    float GetFloat(const std::string& prop) const { return GetFloat(ShaderProps::PropertyToID(prop)); }
    void SetTexture(int id, std::shared_ptr<Texture> t);
    void SetTexture(const std::string& prop, std::shared_ptr<Texture> t) {
        SetTexture(ShaderProps::PropertyToID(prop), std::move(t));
    }
    std::shared_ptr<Texture> GetTexture(int id) const;
    std::shared_ptr<Texture> GetTexture(const std::string& prop) const {
        return GetTexture(ShaderProps::PropertyToID(prop));
    }
    bool HasProperty(int id) const;
    bool HasProperty(const std::string& prop) const { return HasProperty(ShaderProps::PropertyToID(prop)); }

    // "_BaseColor" shortcuts.
    Color color() const { return GetColor(ShaderProps::BaseColor()); }
    void SetMainColor(const Color& c) { SetColor(ShaderProps::BaseColor(), c); }
    // UV scale and offset applied to every map: (sx, sy, ox, oy).
    Vector4 textureScaleOffset{1.f, 1.f, 0.f, 0.f};

    uint32_t version() const { return _version; }

private:
    std::unordered_map<int, Color> _colors;
    std::unordered_map<int, float> _floats;
    std::unordered_map<int, std::shared_ptr<Texture>> _textures;
    uint32_t _version = 1;
};

// Textures generated from a few numbers, for content that wants patterns without image files.
namespace ProceduralTexture {
// count stripes across u (vertical stripes) or v.
std::shared_ptr<Texture> Stripes(int size, const Color& a, const Color& b, int count, bool alongU = true);
// Lines of `line` pixels every size/cells pixels over a fill colour.
std::shared_ptr<Texture> Grid(int size, const Color& fill, const Color& line, int cells, int lineWidth = 2);
// Smooth value noise between two colours, tileable; same seed, same texture.
std::shared_ptr<Texture> Noise(int size, const Color& a, const Color& b, float frequency, uint32_t seed);
std::shared_ptr<Texture> Checker(int size, const Color& a, const Color& b, int cells);
// A soft white disc fading to transparent (particles, glows).
std::shared_ptr<Texture> SoftDot(int size);
}  // namespace ProceduralTexture

}  // namespace engine
