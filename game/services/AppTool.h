#pragma once
// Tool functions over the settings-store switches.
namespace skylane {

class AppTool {
public:
    // The sound switch: the integer "sound" is 100 when on (also when the key is absent).
    static bool IsOpenSound();

    // Switches and counters of the settings store (each write is saved at once).
    // True until the boot scene has loaded the game once.
    static inline bool IsFirstIntoGame = true;
    static void SetSound(bool isopen);          // "sound": 100 on, 0 off
    static bool IsOpenVertial();                // "vertial" == 100 (default 100): the vibration switch
    static void SetVertial(bool isopen);
    // Counts consumables-popup openings in "SetTryBuffSelected": false the first three times, then true.
    static bool SetTryBuffSelected();
    static int GetCurrentLv();                  // "lvlCount", default 1
    // "SetSignSelected": false (and set) the first time, true afterwards.
    static bool SetSignSelected();
};

}  // namespace skylane
