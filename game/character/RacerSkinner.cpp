/*
 * Switches a rider between skins, and between the humanoid and stickman rigs those skins need.
 * ChangeSkin shows one skin, hides the others and selects its rig; SwitchTo then hands the items
 * over and carries the jetpack and animation state across. The jetpack and animation calls look up
 * their target through the current rig, so they act on whichever rig is in use and do nothing when
 * it lacks that component.
 */
#include "game/character/RacerSkinner.h"

#include "engine/core/Random.h"
#include "game/character/CharacterEquipment.h"
#include "game/character/JetpackEquipment.h"

namespace skylane {
using namespace engine;

// The parts hang from the rig's bones rather than under this object, so each is switched
// separately.
void SkinModel::SetShown(bool shown) {
    gameObject()->SetActive(shown);
    for (GameObject* part : parts)
        if (part) part->SetActive(shown);
}

void RacerSkinner::Awake() {
    // A rig chosen before Awake is kept, and no random skin replaces it.
    if (_currentCharacterEquipment) return;
    // Set before ChangeSkin: if the random skin needs the other rig, SwitchTo must know which rig
    // to take the items from.
    _currentCharacterEquipment = items;
    // A bot keeps this look; the player's is replaced by the stored skin.
    ChangeSkin(static_cast<SkinName>(Random::Range(0, (int)SkinNames().size())));
}

void RacerSkinner::OnEnable() {
    // Without stored initial settings, enabling changes nothing.
    if (!_skinInitial) return;
    const SkinInitial initial = *_skinInitial;
    // The skin goes first because it decides the rig; the animation and jetpack calls after it act
    // on that rig.
    ChangeSkin(initial.Name());
    ChangeToWinAnimation(initial.WinAnimation(), false);
    ChangeJetpack(initial.JetpackType());
    if (JetpackEquipment* jetpack = GetJetpackEquipment()) {
        if (initial.JetpackState())
            jetpack->Start();
        else
            jetpack->Stop();
    }
}

// A skin not yet in `skins` is requested from provideSkin once and kept, so choosing it again only
// toggles visibility.
void RacerSkinner::ChangeSkin(SkinName name) {
    bool known = false;
    for (const Skin& s : skins) known = known || s.name == name;
    if (!known && provideSkin)
        if (auto made = provideSkin(name)) skins.push_back(*made);
    // If no skin of that name can be had, this stays empty: the others are hidden below and the
    // rig stays as it is.
    _currentSkin.reset();
    for (const Skin& s : skins) {
        if (s.name == name) {
            if (s.mesh) s.mesh->SetShown(true);
            _currentSkin = name;
            if (s.isStickMan)
                SwitchEquipmentToStickman();
            else
                SwitchEquipmentToHumanoid();
        } else if (s.mesh) {
            s.mesh->SetShown(false);
        }
    }
}

void RacerSkinner::ChangeJetpack(JetpackType type) {
    if (JetpackEquipment* jetpack = GetJetpackEquipment()) jetpack->ChangeJetpack(type);
}

// Searched for on each call because the jetpack moves between rigs. Null when the rig has no
// jetpack binding or nothing is mounted on it.
JetpackEquipment* RacerSkinner::GetJetpackEquipment() const {
    if (!_currentCharacterEquipment || !_currentCharacterEquipment->JetpackBinding()) return nullptr;
    return _currentCharacterEquipment->JetpackBinding()->gameObject()->GetComponentInChildren<JetpackEquipment>(true);
}

RigAnimation* RacerSkinner::GetAnimationStateController() const {
    if (!_currentCharacterEquipment) return nullptr;
    const uint64_t version = engine::GameObject::ComponentsVersion();
    // The lookup is repeated only when the rig or the engine's component version has changed. A
    // null result is remembered in the same way.
    if (_rigOf != _currentCharacterEquipment || _rigVersion != version) {
        _rigOf = _currentCharacterEquipment;
        _rigVersion = version;
        _rig = _currentCharacterEquipment->GetComponent<RigAnimation>();
    }
    return _rig;
}

void RacerSkinner::ChangeToWinAnimation(Win win, bool rootMotion) {
    if (RigAnimation* a = GetAnimationStateController()) {
        a->SetGrounded(true);
        a->SetWin(win);
        a->ResetTransform();
        a->SetRootMotionState(rootMotion);
    }
}

// Unlike the win animation, this does not reset the transform.
void RacerSkinner::ChangeToLooseAnimation(Loose loose, bool rootMotion) {
    if (RigAnimation* a = GetAnimationStateController()) {
        a->SetGrounded(true);
        a->SetLoose(loose);
        a->SetRootMotionState(rootMotion);
    }
}

void RacerSkinner::ChangeToDefaultAnimation() {
    if (RigAnimation* a = GetAnimationStateController()) {
        a->SetGrounded(false);
        a->ResetTransform();
    }
}

void RacerSkinner::ResetSkinPosition() {
    if (RigAnimation* a = GetAnimationStateController()) a->ResetTransform();
}

void RacerSkinner::TrickAnimation() {
    if (RigAnimation* a = GetAnimationStateController()) a->PlayRandomTrick();
}

void RacerSkinner::StopJetpack() {
    if (JetpackEquipment* j = GetJetpackEquipment()) j->Stop();
}

void RacerSkinner::SetDirection(float x, float y) {
    if (RigAnimation* a = GetAnimationStateController()) a->SetDirection(x, y);
}

void RacerSkinner::SwitchTo(CharacterEquipment* target) {
    // Choosing another skin of the same rig ends here, so onRigChanged is not called for it.
    if (!target || _currentCharacterEquipment == target) return;
    // Must come before the items move and the current rig changes, since SaveState reads both
    // through the old rig.
    SaveState();
    CharacterEquipment* from = _currentCharacterEquipment;
    if (from) {
        SwitchEquipment(from, target);
        from->gameObject()->SetActive(false);
    }
    target->gameObject()->SetActive(true);
    // RestoreState finds its targets through this pointer, so it has to name the new rig first.
    _currentCharacterEquipment = target;
    RestoreState();
    if (onRigChanged) onRigChanged(target);
}

void RacerSkinner::SaveState() {
    if (!_currentCharacterEquipment) return;
    // A rig without a jetpack leaves the last saved state untouched.
    if (JetpackEquipment* jetpack = GetJetpackEquipment()) _jetpackState = jetpack->GetState();
    if (RigAnimation* a = GetAnimationStateController()) _animationState = a->GetAnimationState();
}

void RacerSkinner::RestoreState() {
    if (JetpackEquipment* jetpack = GetJetpackEquipment()) {
        if (_jetpackState)
            jetpack->Play();
        else
            jetpack->Stop();
    }
    if (RigAnimation* a = GetAnimationStateController()) a->ChangeState(_animationState);
}

void RacerSkinner::SwitchEquipment(CharacterEquipment* from, CharacterEquipment* to) {
    // A rig built without one of its items simply has nothing of that kind to hand over.
    auto firstChild = [](Transform* binding) -> Transform* {
        return binding && binding->childCount() > 0 ? binding->GetChild(0) : nullptr;
    };
    // The first child of each binding moves to the matching binding on the other rig; switching
    // back moves it home the same way.
    if (Transform* crown = firstChild(from->CrownBinding())) to->BindCrown(crown);
    if (Transform* jetpack = firstChild(from->JetpackBinding())) to->BindJetpack(jetpack);
    if (Transform* left = firstChild(from->FootLeftTrailBinding())) to->BindFootLeftTrail(left);
    if (Transform* right = firstChild(from->FootRightTrailBinding())) to->BindFootRightTrail(right);
}

}  // namespace skylane
