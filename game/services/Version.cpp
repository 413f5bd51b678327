/*
 * Answers which channel, mode and platform the program was built for. BuildChannel reduces the
 * build symbols to one value that the channel queries compare against, so at most one of them is
 * true.
 */
#include "game/services/Version.h"

namespace skylane {
namespace {
enum class Ch { None, XiaoMi, Oppo, Vivo, DouYin };

constexpr Ch BuildChannel() {
#if defined(SKYLANE_CHANNEL_NONE)
    return Ch::None;
#elif defined(SKYLANE_CHANNEL_OPPO)
    return Ch::Oppo;
#elif defined(SKYLANE_CHANNEL_VIVO)
    return Ch::Vivo;
#elif defined(SKYLANE_CHANNEL_DOUYIN)
    return Ch::DouYin;
#else
    return Ch::XiaoMi;
#endif
}
}  // namespace

namespace {
// The one flag here that can change at run time; a ChannelFlags value taken earlier keeps the old
// answer.
bool g_forcedTest = false;
}  // namespace

void Version::ForceTestMode(bool on) { g_forcedTest = on; }

bool Version::IsTest() {
#if defined(SKYLANE_TEST_MODE) && SKYLANE_TEST_MODE
    // In a test build ForceTestMode(false) has no effect, as the flag is not consulted.
    return true;
#else
    return g_forcedTest;
#endif
}
bool Version::IsXiaoMi() { return BuildChannel() == Ch::XiaoMi; }
bool Version::IsOppo() { return BuildChannel() == Ch::Oppo; }
bool Version::IsVivo() { return BuildChannel() == Ch::Vivo; }
bool Version::IsDouYin() { return BuildChannel() == Ch::DouYin; }

bool Version::IsEditor() {
    // The desktop build is where the game is developed; phones are never "the editor".
#if defined(__ANDROID__) || (defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
    return false;
#else
    return true;
#endif
}

bool Version::IsAndroid() {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

bool Version::IsIPhone() {
#if defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return true;
#else
    return false;
#endif
}

// The values are matched by position to the fields of ChannelFlags. They are all bool, so a
// changed order would still compile and mix up the channels.
ChannelFlags Version::Channel() { return {IsTest(), IsXiaoMi(), IsOppo(), IsVivo(), IsDouYin()}; }

}  // namespace skylane
