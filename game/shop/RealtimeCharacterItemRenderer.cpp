/*
 * Builds a rider, a private camera and a texture for each shop item, and redraws the visible ones
 * in rounds. Create lays the set out hidden and SetVisibility switches it on; Update then starts a
 * round through Render, which fills _queue with ids, and RenderQueued drains it a few cameras at a
 * time. _renderers and _holders share the item id as key, and the queue holds ids rather than
 * pointers, so an entry is looked up again before it is drawn. Awake has to run before Create,
 * which uses the layer it sets.
 */
#include "game/shop/RealtimeCharacterItemRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "game/character/AppearanceIds.h"
#include "game/character/RacerSkinner.h"

namespace skylane {
using namespace engine;

void RealtimeCharacterItemRenderer::Awake() { _overlayLayer = Layers::Overlay; }

std::shared_ptr<RenderTexture> RealtimeCharacterItemRenderer::Create(const std::string& id, const std::string& skinId,
                                                                     const std::string& animationId,
                                                                     const std::string& jetpackId, bool jetpackState) {
    GameObject* holder = GameObject::Create("Thumbnail " + id, transform());
    holder->transform()->SetPosition(_lastPosition);
    holder->transform()->SetRotation(Quat::Euler(characterOrientation));
    // Without a template the entry still gets its camera and texture but a null Model, so later
    // uses test Model first.
    RacerSkinner* model = characterTemplate ? characterTemplate(holder->transform()) : nullptr;

    GameObject* camGo = cameraTemplate ? Instantiate(cameraTemplate, transform()) : GameObject::Create("Camera", transform());
    camGo->transform()->SetPosition(_lastPosition + cameraOffset);
    camGo->transform()->SetRotation(Quat::Euler(cameraOrientation));
    Camera* camera = camGo->GetComponent<Camera>();
    if (!camera) camera = camGo->AddComponent<Camera>();

    auto texture = RenderTexture::Create(TextureSize, TextureSize, TextureDepth, TextureFilter::Point);
    camera->SetEnabled(false);  // rendered on demand only
    camera->targetTexture = texture;
    // All riders share this layer, so the mask hides the rest of the scene but not a neighbour.
    // Spacing does that: with the default offset they stand at x = 0, 5, 10 and so on.
    camera->cullingMask = Layers::MaskOf(_overlayLayer);

    const auto skin = ParseSkinName(skinId);
    const auto win = ParseWin(animationId);
    const auto jetpack = ParseJetpackType(jetpackId);
    if (!skin || !win || !jetpack)
        Log::Warning("Shop: thumbnail {} has an unknown look ({}, {}, {})", id, skinId, animationId, jetpackId);
    // Each unknown name falls back on its own: a bad jetpack id still leaves the right skin and
    // animation, with the Standart jetpack.
    if (model)
        model->SetSkinInitial(SkinInitial(skin.value_or(SkinName::StickMan), win.value_or(Win::Win01),
                                          jetpack.value_or(JetpackType::Standart), jetpackState));
    holder->SetLayerRecursively(_overlayLayer);
    holder->SetActive(false);
    camGo->SetActive(false);

    _holders[id] = holder;
    CharacterRenderer& entry = _renderers[id];
    entry = CharacterRenderer{camera, false, texture, model, false};
    // The memory comes later, not in the middle of building the grid.
    std::string key = id;
    // The tween moves nothing; its start is what counts. The callback finds the entry again by id,
    // so one that has been cleared is passed over.
    Tween creation = Tweens::To([] { return 0.f; }, [](float) {}, 1.f, CreationSeconds)
                         .SetTarget(gameObject())
                         .OnStart([this, key] {
                             auto it = _renderers.find(key);
                             if (it != _renderers.end()) it->second.Created = true;
                         });
    _textureCreations.push_back(creation);
    _lastPosition = _lastPosition + characterOffset;
    return texture;
}

void RealtimeCharacterItemRenderer::SetVisibility(const std::string& id, bool visibility) {
    auto it = _renderers.find(id);
    if (it == _renderers.end()) return;
    CharacterRenderer& r = it->second;
    r.Visible = visibility;
    if (r.Camera) r.Camera->gameObject()->SetActive(visibility);
    auto holder = _holders.find(id);
    if (holder != _holders.end() && holder->second) {
        holder->second->SetActive(visibility);
        // Showing builds the skin and jetpack parts on first use: they join the overlay layer too.
        if (visibility) holder->second->SetLayerRecursively(_overlayLayer);
    }
    if (visibility && r.Model) r.Model->ResetSkinPosition();
    // A hidden id leaves the running round at once, while a shown one waits for the next Render.
    if (!visibility) std::erase(_queue, id);
}

void RealtimeCharacterItemRenderer::HideAll() {
    // SetVisibility never adds or removes a key of _renderers, so the loop's iterator stays valid.
    for (auto& [id, r] : _renderers) SetVisibility(id, false);
}

void RealtimeCharacterItemRenderer::Render() {
    _queue.clear();
    for (auto& [id, r] : _renderers)
        if (r.Visible && (r.Renders == 0 || !onScreen || onScreen(id))) _queue.push_back(id);
}

int RealtimeCharacterItemRenderer::RenderQueued(int count) {
    int done = 0;
    while (done < count && !_queue.empty()) {
        // Copied, because pop_front destroys the string that front refers to.
        std::string id = _queue.front();
        _queue.pop_front();
        auto it = _renderers.find(id);
        // A skipped id does not count towards `count`, so the frame's share goes to thumbnails
        // really drawn.
        if (it == _renderers.end() || !it->second.Visible || !it->second.Camera) continue;
        // Set here as well, so a round that comes before the creation tween starts can still draw.
        it->second.Created = true;
        it->second.Camera->Render();
        ++it->second.Renders;
        ++_renderCount;
        ++done;
    }
    return done;
}

// A new round draws its first thumbnails in the same frame. With 20 visible at 2 a frame, a round
// takes 10 frames, about 0.167 s at 60 frames a second; that is past RenderInterval, so the next
// round starts in frame 11.
void RealtimeCharacterItemRenderer::Update() {
    _sinceRender += Time::UnscaledDeltaTime();
    // A slow frame rate stretches a round rather than cutting its last thumbnails off.
    if (_sinceRender >= RenderInterval && _queue.empty()) {
        _sinceRender = 0.f;
        Render();
    }
    RenderQueued(RendersPerFrame);
}

// The returned map shares ownership, so a caller's textures outlive OnDestroy.
std::map<std::string, std::shared_ptr<RenderTexture>> RealtimeCharacterItemRenderer::GetTextures() const {
    std::map<std::string, std::shared_ptr<RenderTexture>> out;
    for (auto& [id, r] : _renderers) out[id] = r.Texture;
    return out;
}

void RealtimeCharacterItemRenderer::SetSkin(const std::string& id) {
    // Parsed before anything is touched: an unknown name leaves all riders as they were.
    auto skin = ParseSkinName(id);
    if (!skin) {
        Log::Warning("Shop: no skin named {}", id);
        return;
    }
    for (auto& [key, r] : _renderers)
        if (r.Model) r.Model->ChangeSkin(*skin);
    for (auto& [key, holder] : _holders)
        if (holder) holder->SetLayerRecursively(_overlayLayer);
}

void RealtimeCharacterItemRenderer::OnDestroy() {
    // The start callbacks hold `this`, so they must not run after this point.
    for (Tween& t : _textureCreations) t.Kill();
    _textureCreations.clear();
    _queue.clear();
    // The cameras belong to their own objects, which a scene teardown may free before this one:
    // each lets go of its texture when it is destroyed.
    _renderers.clear();
    _holders.clear();
}

}  // namespace skylane
