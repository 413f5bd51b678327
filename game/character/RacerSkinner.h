#pragma once
// Shows a racer's skin on the rig it belongs to (stick figure or humanoid). When the skin needs the
// other rig, the jetpack, both foot trails and a held crown move across to it, with the flame state
// and the animation state, so the racer looks the same apart from its body. Animation requests go
// to the current rig's controller.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/character/AnimationState.h"
#include "game/character/AppearanceIds.h"
#include "game/race/RiderAnimation.h"

namespace skylane {

class CharacterEquipment;
class JetpackEquipment;

// The parts of one skin model. They hang from the bones of their rig, so showing or hiding the
// skin switches each of them.
class SkinModel : public engine::Component {
public:
    std::vector<engine::GameObject*> parts;
    void SetShown(bool shown);
    bool Shown() const { return gameObject()->activeSelf(); }
    bool WantsUpdates() const override { return false; }
};

struct Skin {
    SkinName name = SkinName::StickMan;
    SkinModel* mesh = nullptr;
    bool isStickMan = false;
};

// Appearance handed to a skinner before it is enabled.
class SkinInitial {
public:
    SkinInitial(SkinName name, Win winAnimation, skylane::JetpackType jetpackType, bool jetpackState)
        : _name(name), _winAnimation(winAnimation), _jetpackType(jetpackType), _jetpackState(jetpackState) {}
    SkinName Name() const { return _name; }
    Win WinAnimation() const { return _winAnimation; }
    skylane::JetpackType JetpackType() const { return _jetpackType; }
    bool JetpackState() const { return _jetpackState; }

private:
    SkinName _name;
    Win _winAnimation;
    skylane::JetpackType _jetpackType;
    bool _jetpackState;
};

class RacerSkinner : public engine::Component, public IRiderAnimation {
public:
    CharacterEquipment* items = nullptr;     // the rig that is current at creation
    CharacterEquipment* stickman = nullptr;
    CharacterEquipment* humanoid = nullptr;
    std::vector<Skin> skins;
    // Builds a skin model the first time it is asked for (none: no such skin); the entry is kept.
    std::function<std::optional<Skin>(SkinName)> provideSkin;
    // Told whenever another rig becomes current (the racer's crown binding follows it).
    std::function<void(CharacterEquipment*)> onRigChanged;

    void Awake() override;
    void OnEnable() override;
    bool WantsUpdates() const override { return false; }

    void SetSkinInitial(const SkinInitial& initial) { _skinInitial = initial; }
    void ChangeSkin(SkinName name);
    void ChangeJetpack(JetpackType type);

    void ChangeToDefaultAnimation();
    void ChangeToWinAnimation(Win win, bool rootMotion) override;
    void ChangeToLooseAnimation(Loose loose, bool rootMotion) override;
    void ResetSkinPosition();
    void TrickAnimation() override;
    void SetDirection(float x, float y) override;
    // The finish puts the flames out.
    void StopJetpack() override;

    CharacterEquipment* GetCurrentEquipment() const { return _currentCharacterEquipment; }
    JetpackEquipment* GetJetpackEquipment() const;
    RigAnimation* GetAnimationStateController() const;
    // The skin shown now, if any.
    std::optional<SkinName> CurrentSkin() const { return _currentSkin; }

    void SwitchEquipmentToStickman() { SwitchTo(stickman); }
    void SwitchEquipmentToHumanoid() { SwitchTo(humanoid); }

private:
    void SwitchTo(CharacterEquipment* target);
    void SaveState();
    void RestoreState();
    void SwitchEquipment(CharacterEquipment* from, CharacterEquipment* to);

    CharacterEquipment* _currentCharacterEquipment = nullptr;
    // The equipment's animation controller, asked for every frame: looked up again only when the
    // equipment changes or a component is added or destroyed anywhere.
    mutable const CharacterEquipment* _rigOf = nullptr;
    mutable uint64_t _rigVersion = 0;
    mutable RigAnimation* _rig = nullptr;
    std::optional<SkinInitial> _skinInitial;
    AnimationState _animationState;
    bool _jetpackState = true;
    std::optional<SkinName> _currentSkin;
};

}  // namespace skylane
