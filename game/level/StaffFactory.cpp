/*
 * Builds crown objects from a template. The built-in template is a function that assembles holder,
 * crown and sound under a given parent, and CreateCrown runs whichever template sits in
 * crownHolder.
 */
#include "game/level/StaffFactory.h"

#include "engine/core/GameObject.h"
#include "game/character/CharacterLooks.h"
#include "game/character/LookContent.h"
#include "game/audio/RaceAudio.h"
#include "game/level/CrownHolderAttribute.h"

namespace skylane {

engine::GameObject* StaffFactory::CreateCrown() const {
    if (!crownHolder) return nullptr;
    return engine::Instantiate(crownHolder, engine::Vector3(0.f), engine::Quat::Identity());
}

engine::Template StaffFactory::DefaultCrownHolder() {
    return [](engine::Transform* parent) {
        using engine::GameObject;
        GameObject* holder = GameObject::Create("CrownHolder", parent);
        auto* attr = holder->AddComponent<CrownHolderAttribute>();
        GameObject* crown = GameObject::Create("Crown", holder->transform());
        CharacterLooks::BuildCrown(LookContent::Shared(), crown->transform());
        // The sound hangs under the crown, not the holder, so it moves with the crown.
        GameObject* sound = GameObject::Create("CrownSound", crown->transform());
        RaceAudio::AddCrownSound(sound);
        attr->crown = crown->transform();
        attr->audioSource = sound->transform();
        return holder;
    };
}

}  // namespace skylane
