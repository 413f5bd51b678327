#pragma once
// Build-channel flags, fixed when the program is built. The shipped Android build is the XiaoMi
// channel; a build can pick another with -DSKYLANE_CHANNEL=Oppo|Vivo|DouYin|None and turn on test
// mode (every rewarded video answered at once) with -DSKYLANE_TEST_MODE=1.
namespace skylane {

// The flags the advertising rules read, as one value so a component can be handed another channel.
struct ChannelFlags {
    bool IsTest = false;
    bool IsXiaoMi = false;
    bool IsOppo = false;
    bool IsVivo = false;
    bool IsDouYin = false;
};

class Version {
public:
    static bool IsTest();
    // Unattended runs (batch races, recordings, replays) answer like a test build: nobody is
    // there to close an advertisement, and a replay must meet the frames its recording met.
    static void ForceTestMode(bool on);
    static bool IsXiaoMi();
    static bool IsOppo();
    static bool IsVivo();
    static bool IsDouYin();
    static bool Is233() { return false; }
    static bool IsShowFPS() { return false; }
    static bool IsEditor();
    static bool IsAndroid();
    static bool IsIPhone();
    // All channel flags of this build.
    static ChannelFlags Channel();
};

}  // namespace skylane
