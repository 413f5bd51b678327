#pragma once
// Tool functions over the settings-store switches, and the consumable grant of the reward countdown.
namespace skylane {

class PlayerController;

class AppTool {
public:
    // Seconds left of the fuel-and-repair reward countdown; the boot scene starts it at 120.
    static inline int ADTime = 0;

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

    // The live player controller the grants go to. A race scene sets it when its controllers are
    // built and forgets it before they are destroyed; forgetting another controller changes nothing.
    static void SetPlayerController(PlayerController* controller);
    static void ForgetPlayerController(PlayerController* controller);
    static PlayerController* GetPlayerController() { return _playerController; }

    // Adds consumables to the player's stock and saves it. Between two race scenes (no live
    // controller) the grant is held and lands on the next controller set.
    static void AddFuel(int num);
    static void AddRepair(int num);
    static int PendingFuel() { return _pendingFuel; }
    static int PendingRepair() { return _pendingRepair; }
    static void ResetForTests();

private:
    static void ApplyPending();
    static inline PlayerController* _playerController = nullptr;
    static inline int _pendingFuel = 0, _pendingRepair = 0;
};

}  // namespace skylane
