#pragma once
// Still thumbnails of catalogue items, for the shop's icons: each item's model (a rider wearing
// the skin, a jetpack on its own, a rider in the dance's pose) stands apart on its own layer, seen
// by a private camera that renders once into a small texture; the pictures are written as PNG
// files named by item id. An id that is not a plain file name is refused: it never becomes a path.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "game/shop/ShopTypes.h"

namespace engine {
class Camera;
class GameObject;
class RenderTexture;
class Transform;
}  // namespace engine

namespace skylane {

class JetpackEquipment;
class RacerSkinner;
class ShopCollection;

struct ShopItemTexture {
    std::string Id;
    std::shared_ptr<engine::RenderTexture> Texture;
    engine::GameObject* Model = nullptr;
    engine::Camera* Camera = nullptr;
};

class ShopItemsRenderer : public engine::Component {
public:
    std::function<JetpackEquipment*(engine::Transform* parent)> jetpackTemplate;
    std::function<RacerSkinner*(engine::Transform* parent)> skinnerTemplate;
    engine::Template cameraTemplate;  // an object with a Camera
    engine::Vector3 startPosition{0.f, 0.f, 0.f};
    engine::Vector3 modelOffset{5.f, 0.f, 0.f};
    engine::Vector3 modelRotation{0.f, 0.f, 0.f};
    engine::Vector3 cameraOffset{0.f, 0.f, -1.5f};
    engine::Vector3 cameraRotation{0.f, 0.f, 0.f};
    int textureSize = 150;
    int textureDepth = 16;
    int layer = 9;  // the layer the models stand on (and the only one the cameras see)
    const ShopCollection* collecction = nullptr;
    std::string outputDir = ".";

    bool WantsUpdates() const override { return false; }
    // The models and cameras are children of this object and go with it.
    void OnDestroy() override { _textures.clear(); }

    // The model of one item at `position`, rotated; none for a kind without a model.
    engine::Transform* CreateItem(const ShopItem& item, engine::Vector3 position, engine::Vector3 rotation);
    // One model, camera and texture per item; refused ids are skipped and listed in Refused().
    const std::map<std::string, ShopItemTexture>& CreateTextures(const std::vector<ShopItem>& items);
    // Renders every camera once.
    void RenderAll();
    // Writes "<id>.png" into outputDir for every texture; returns how many files were written.
    int SaveTextures();
    // The texture's pixels as RGBA8, rows top to bottom.
    static std::vector<uint8_t> ToTexture2D(const ShopItemTexture& textureInfo);
    void Cleanup();

    const std::vector<std::string>& Refused() const { return _refused; }
    const std::map<std::string, ShopItemTexture>& Textures() const { return _textures; }

private:
    std::map<std::string, ShopItemTexture> _textures;
    std::vector<std::string> _refused;
};

}  // namespace skylane
