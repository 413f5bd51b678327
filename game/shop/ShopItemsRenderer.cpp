/*
 * Builds a model, a camera and a render texture for each catalogue item, then draws them and saves
 * them as PNG files. The steps share the map of textures and must run in order: CreateTextures
 * fills it, RenderAll draws into its textures, SaveTextures reads them back, and Cleanup destroys
 * the objects and empties it. Running SaveTextures before RenderAll would read textures this class
 * has not drawn yet.
 */
#include "game/shop/ShopItemsRenderer.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screenshot.h"
#include "game/character/AppearanceIds.h"
#include "game/character/JetpackEquipment.h"
#include "game/character/RacerSkinner.h"
#include "game/shop/ShopIcons.h"

namespace skylane {
using namespace engine;

// The holder carries the position and rotation, and the template functions build the model under
// it. If a template function is unset or returns null, the empty holder is still returned; null is
// returned only for kinds that have no model.
Transform* ShopItemsRenderer::CreateItem(const ShopItem& item, Vector3 position, Vector3 rotation) {
    GameObject* holder = GameObject::Create("Item " + item.id, transform());
    holder->transform()->SetPosition(position);
    holder->transform()->SetRotation(Quat::Euler(rotation));
    switch (item.type) {
        case ResourceType::WinnerAnimation:
        case ResourceType::Skin: {
            RacerSkinner* rider = skinnerTemplate ? skinnerTemplate(holder->transform()) : nullptr;
            if (!rider) break;
            if (item.type == ResourceType::Skin) {
                // An id that does not parse leaves the rider in the skin it was built with.
                if (auto s = ParseSkinName(item.id)) rider->ChangeSkin(*s);
                rider->ChangeToDefaultAnimation();
            } else {
                // Every winner animation is shown on the same skin, so these pictures differ by
                // pose and not by outfit.
                rider->ChangeSkin(SkinName::StickMan);
                if (auto w = ParseWin(item.id)) rider->ChangeToWinAnimation(*w, false);
            }
            rider->ChangeJetpack(JetpackType::Standart);
            rider->StopJetpack();
            break;
        }
        case ResourceType::Jetpack: {
            JetpackEquipment* jetpack = jetpackTemplate ? jetpackTemplate(holder->transform()) : nullptr;
            if (!jetpack) break;
            if (auto j = ParseJetpackType(item.id)) jetpack->ChangeJetpack(*j);
            jetpack->Stop();
            break;
        }
        // The holder was created before the kind was known, so it has to be destroyed here.
        default:
            // Currencies and consumables have no model.
            Destroy(holder);
            return nullptr;
    }
    return holder->transform();
}

const std::map<std::string, ShopItemTexture>& ShopItemsRenderer::CreateTextures(const std::vector<ShopItem>& items) {
    // Only items that get a model advance this position, so skipped ones leave no gap in the row.
    // With the default offset the first three models stand at x = 0, 5 and 10, and the third
    // camera at (10, 0, -1.5).
    Vector3 p = startPosition;
    for (const ShopItem& item : items) {
        if (!ShopIcons::IsSafeId(item.id)) {
            Log::Error("Thumbnails: refusing item id {:?}: not a plain file name", item.id);
            _refused.push_back(item.id);
            continue;
        }
        Transform* model = CreateItem(item, p, modelRotation);
        if (!model) continue;
        GameObject* camGo = cameraTemplate ? Instantiate(cameraTemplate, transform()) : GameObject::Create("Camera", transform());
        camGo->transform()->SetPosition(p + cameraOffset);
        camGo->transform()->SetRotation(Quat::Euler(cameraRotation));
        Camera* camera = camGo->GetComponent<Camera>();
        // A camera template without a Camera component still works, as does the bare object made
        // when no template is set.
        if (!camera) camera = camGo->AddComponent<Camera>();
        model->gameObject()->SetLayerRecursively(layer);
        auto texture = RenderTexture::Create(textureSize, textureSize, textureDepth, TextureFilter::Point);
        // A disabled camera is left to the explicit Render call in RenderAll.
        camera->SetEnabled(false);
        camera->targetTexture = texture;
        camera->cullingMask = Layers::MaskOf(layer);
        // The map is ordered by id, so rendering and saving go in id order and not in the order of
        // the items.
        _textures[item.id] = ShopItemTexture{item.id, texture, model->gameObject(), camera};
        p = p + modelOffset;
    }
    return _textures;
}

void ShopItemsRenderer::RenderAll() {
    for (auto& [id, t] : _textures) {
        // Parts built on first show (skins, jetpack models) join the layer too.
        if (t.Model) t.Model->SetLayerRecursively(layer);
        if (t.Camera) t.Camera->Render();
    }
}

std::vector<uint8_t> ShopItemsRenderer::ToTexture2D(const ShopItemTexture& textureInfo) {
    if (!textureInfo.Texture) return {};
    return textureInfo.Texture->ReadPixels();
}

int ShopItemsRenderer::SaveTextures() {
    std::error_code ec;
    // With an error code this call does not throw. If the folder cannot be made, the result shows
    // in the count of files written.
    std::filesystem::create_directories(outputDir, ec);
    int written = 0;
    for (auto& [id, t] : _textures) {
        const std::string file = ShopIcons::FileFor(outputDir, id);
        if (file.empty()) continue;  // refused when created; checked again before any write
        std::vector<uint8_t> rgba = ToTexture2D(t);
        // Render textures come out opaque: the camera's background colour becomes transparent.
        const Color key = t.Camera ? t.Camera->backgroundColor : Color();
        // Adding 0.5 rounds to the nearest byte instead of cutting down: 0.5 becomes 127.5, then
        // 128. The key must equal the stored bytes, because the comparison below is exact.
        const uint8_t kr = (uint8_t)(key.r * 255.f + 0.5f), kg = (uint8_t)(key.g * 255.f + 0.5f),
                      kb = (uint8_t)(key.b * 255.f + 0.5f);
        // Only pixels equal to the key in all three channels lose their alpha; blended edge pixels
        // keep theirs. The i + 3 bound also covers an empty buffer.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (rgba[i] == kr && rgba[i + 1] == kg && rgba[i + 2] == kb) rgba[i + 3] = 0;
        if (Screenshot::WritePNG(file, t.Texture->Width(), t.Texture->Height(), rgba)) ++written;
    }
    return written;
}

// Destroys the camera's whole object, not just the component. The map returned earlier by
// reference from CreateTextures is this same one, so it is empty afterwards.
void ShopItemsRenderer::Cleanup() {
    for (auto& [id, t] : _textures) {
        if (t.Model) Destroy(t.Model);
        if (t.Camera) Destroy(t.Camera->gameObject());
    }
    _textures.clear();
}

}  // namespace skylane
