#pragma once
// Tool functions over the settings-store switches.
namespace skylane {

class AppTool {
public:
    // The sound switch: the integer "sound" is 100 when on (also when the key is absent).
    static bool IsOpenSound();
};

}  // namespace skylane
