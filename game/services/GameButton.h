#pragma once
// On a button: a click sends one custom analytics event chosen by the object's name
// ("StartGame_Bt (1)" counts as "StartGame_Bt"); other names send nothing.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace skylane {

class GameButton : public engine::Component {
public:
    // The event for an object name, or empty.
    static std::string_view EventFor(std::string_view objectName);

    void Start() override;
    void OnDestroy() override;
    void OnClick();

private:
    int _listener = -1;
};

}  // namespace skylane
