/*
 * Keeps one jetpack model shown out of those built so far, making a missing one through provide
 * and then handing the flames from the old model to the new.
 */
#include "game/character/JetpackEquipment.h"

#include "engine/core/GameObject.h"
#include "game/character/JetpackItem.h"

namespace skylane {

void JetpackEquipment::Start() {
    if (!_currentJetpack) ChangeJetpack(JetpackType::Standart);
}

void JetpackEquipment::ChangeJetpack(JetpackType type) {
    if (provide) {
        bool known = false;
        for (JetpackItem* item : jetpacks) known = known || (item && item->GetJetpackType() == type);
        if (!known)
            if (JetpackItem* made = provide(type)) jetpacks.push_back(made);
    }
    // Others are switched off before the chosen one goes on, as Deactivate stops flames the models
    // may share. With no match, the current model goes off too and is shown again below.
    JetpackItem* found = nullptr;
    for (JetpackItem* item : jetpacks) {
        if (!item) continue;
        if (item->GetJetpackType() == type) {
            found = item;
            continue;
        }
        item->Deactivate();
        item->gameObject()->SetActive(false);
    }
    if (found) _currentJetpack = found;
    if (!_currentJetpack) return;
    _currentJetpack->gameObject()->SetActive(true);
    _currentJetpack->Activate();
}

void JetpackEquipment::Stop() {
    _jetpackEnabled = false;
    if (_currentJetpack) _currentJetpack->StopFlames();
}

void JetpackEquipment::Play() {
    _jetpackEnabled = true;
    if (_currentJetpack) _currentJetpack->PlayFlames();
}

}  // namespace skylane
