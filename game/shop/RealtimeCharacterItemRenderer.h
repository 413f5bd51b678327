#pragma once
// Live thumbnails of the winner animations: one small rider per item, standing on the overlay
// layer far from the shop's stage, seen only by a private camera that renders into a 150 x 150
// point-filtered texture. While thumbnails are visible they are refreshed every RenderInterval
// seconds; a refresh round is spread over the following frames (at most RendersPerFrame cameras a
// frame) so the shop never pays for all of them in one frame, and the next round starts only when
// the last one is done.
// Texture memory is not touched while the grid is built: a short tween's start marks each texture
// ready, and the first render of a ready texture allocates it.
// With `onScreen` set, a round skips the visible thumbnails whose pictures are scrolled out of sight
// (each is still drawn once, so one scrolled into view never shows an empty picture).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"

namespace engine {
class Camera;
class GameObject;
class RenderTexture;
}  // namespace engine

namespace skylane {

class RacerSkinner;

struct CharacterRenderer {
    engine::Camera* Camera = nullptr;
    bool Visible = false;
    std::shared_ptr<engine::RenderTexture> Texture;
    RacerSkinner* Model = nullptr;
    bool Created = false;  // texture memory may be used
    long Renders = 0;      // times drawn
};

class RealtimeCharacterItemRenderer : public engine::Component {
public:
    static constexpr int TextureSize = 150;
    static constexpr int TextureDepth = 16;
    static constexpr float RenderInterval = 0.15f;
    static constexpr float CreationSeconds = 0.2f;

    engine::Template cameraTemplate;  // an object with a Camera
    // Builds a rider under `parent` and returns its skinner.
    std::function<RacerSkinner*(engine::Transform* parent)> characterTemplate;
    engine::Vector3 characterOffset{5.f, 0.f, 0.f};
    engine::Vector3 characterOrientation{0.f, 0.f, 0.f};
    engine::Vector3 cameraOffset{0.f, 0.f, -1.5f};
    engine::Vector3 cameraOrientation{0.f, 0.f, 0.f};
    int RendersPerFrame = 2;
    // Whether the picture of this id can be seen now; none: every visible thumbnail can.
    std::function<bool(const std::string& id)> onScreen;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    std::shared_ptr<engine::RenderTexture> Create(const std::string& id, const std::string& skinId,
                                                  const std::string& animationId, const std::string& jetpackId,
                                                  bool jetpackState);
    void HideAll();
    void SetVisibility(const std::string& id, bool visibility);
    // Starts a refresh round of every visible thumbnail.
    void Render();
    // Renders the next queued thumbnails of the round; returns how many.
    int RenderQueued(int count);
    std::map<std::string, std::shared_ptr<engine::RenderTexture>> GetTextures() const;
    void SetSkin(const std::string& id);

    const std::map<std::string, CharacterRenderer>& Renderers() const { return _renderers; }
    // Cameras rendered since creation (each render is one camera drawing one texture).
    long RenderCount() const { return _renderCount; }

private:
    std::map<std::string, CharacterRenderer> _renderers;
    std::map<std::string, engine::GameObject*> _holders;  // each model's positioned parent
    engine::Vector3 _lastPosition{0.f, 0.f, 0.f};
    int _overlayLayer = 0;
    float _sinceRender = 0.f;
    std::deque<std::string> _queue;
    std::vector<engine::Tween> _textureCreations;
    long _renderCount = 0;
};

}  // namespace skylane
