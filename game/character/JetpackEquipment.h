#pragma once
// The jetpack models of one rig, one of them shown. The flames are on unless Stop() turned them
// off; a change of model keeps that state only through the caller (the skinner re-applies it).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "game/character/AppearanceIds.h"

namespace skylane {

class JetpackItem;

class JetpackEquipment : public engine::Component {
public:
    std::vector<JetpackItem*> jetpacks;
    // Builds a model the first time its type is asked for (none: no such model); it joins jetpacks.
    std::function<JetpackItem*(JetpackType)> provide;

    // Started by the engine (so it stays in the update list; Update itself does nothing).
    void Start() override;

    // Shows the model of that type; a type no model has keeps the current one shown.
    void ChangeJetpack(JetpackType type);
    bool GetState() const { return _jetpackEnabled; }
    void Stop();
    void Play();
    JetpackItem* Current() const { return _currentJetpack; }

private:
    JetpackItem* _currentJetpack = nullptr;
    bool _jetpackEnabled = true;
};

}  // namespace skylane
