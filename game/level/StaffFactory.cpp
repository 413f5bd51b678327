#include "game/level/StaffFactory.h"

#include "engine/core/GameObject.h"
#include "game/level/BlockPiece.h"
#include "game/audio/RaceAudio.h"
#include "game/level/CrownHolderAttribute.h"

namespace skylane {

engine::GameObject* StaffFactory::CreateCrown() const {
    if (!crownHolder) return nullptr;
    return engine::Instantiate(crownHolder, engine::Vector3(0.f), engine::Quat::Identity());
}

engine::Template StaffFactory::DefaultCrownHolder(std::function<void(engine::GameObject*)> dress) {
    return [dress](engine::Transform* parent) {
        using engine::GameObject;
        GameObject* holder = GameObject::Create("CrownHolder", parent);
        auto* attr = holder->AddComponent<CrownHolderAttribute>();
        GameObject* crown = GameObject::Create("Crown", holder->transform());
        // The band: a short tube lying flat; the points: five small cones around it.
        GameObject* band = GameObject::Create("Band", crown->transform());
        auto* bp = band->AddComponent<BlockPiece>();
        bp->kind = PieceKind::Tube;
        bp->role = PieceRole::Gold;
        bp->size = {0.7f, 0.25f, 0.55f};
        if (dress) dress(band);
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * 72.f * engine::Mathf::Deg2Rad;
            GameObject* tip = GameObject::Create("Point" + std::to_string(i), crown->transform());
            tip->transform()->SetLocalPosition({0.3f * engine::Mathf::Sin(a), 0.25f, 0.3f * engine::Mathf::Cos(a)});
            auto* tp = tip->AddComponent<BlockPiece>();
            tp->kind = PieceKind::Cone;
            tp->role = PieceRole::Gold;
            tp->size = {0.16f, 0.3f, 0.16f};
            if (dress) dress(tip);
        }
        GameObject* sound = GameObject::Create("CrownSound", crown->transform());
        RaceAudio::AddCrownSound(sound);
        attr->crown = crown->transform();
        attr->audioSource = sound->transform();
        return holder;
    };
}

}  // namespace skylane
