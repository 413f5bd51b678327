/*
 * Turns a named pattern into a vibration request on Android or a log line elsewhere. The shortcuts
 * of the base class go through the virtual Play of the object in Slot(), which Instance() fills on
 * first use and SetInstance() swaps. Both implementations take the duration from
 * PatternMilliseconds, so lengths are tuned in that one table.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Log.h"

#ifdef __ANDROID__
#include <SDL2/SDL_system.h>
#include <jni.h>
#endif

namespace engine {
namespace {

class DesktopHaptics final : public Haptics {
public:
    void Play(HapticPattern p) override {
        Log::Info("[Haptics] {} ({} ms)", PatternName(p), PatternMilliseconds(p));
    }
};

#ifdef __ANDROID__
// Calls the activity's static vibrate(int ms), the same native vibration message the SDK bridge uses.
class AndroidHaptics final : public Haptics {
public:
    void Play(HapticPattern p) override {
        auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
        auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
        if (!env || !activity) return;
        jclass cls = env->GetObjectClass(activity);
        jmethodID mid = env->GetStaticMethodID(cls, "setVibrator", "(I)V");
        if (mid) {
            env->CallStaticVoidMethod(cls, mid, (jint)PatternMilliseconds(p));
        } else {
            // A failed method lookup leaves a Java exception pending, and it must be cleared
            // before further JNI calls are made on this thread.
            env->ExceptionClear();
            Log::Warning("[Haptics] the activity has no setVibrator(int)");
        }
        // Local references are otherwise held until control returns to Java, so repeated calls
        // from a long-running native loop would pile them up.
        env->DeleteLocalRef(cls);
        env->DeleteLocalRef(activity);
    }
};
#endif

std::unique_ptr<Haptics>& Slot() {
    static std::unique_ptr<Haptics> h;
    return h;
}

}  // namespace

Haptics& Haptics::Instance() {
    auto& h = Slot();
    if (!h) {
#ifdef __ANDROID__
        h = std::make_unique<AndroidHaptics>();
#else
        h = std::make_unique<DesktopHaptics>();
#endif
    }
    return *h;
}

// The old object is destroyed here, so references from an earlier Instance() become invalid.
// Passing null makes the next Instance() build the default again.
void Haptics::SetInstance(std::unique_ptr<Haptics> h) { Slot() = std::move(h); }

const char* Haptics::PatternName(HapticPattern p) {
    switch (p) {
        case HapticPattern::Finish: return "finish";
        case HapticPattern::Explode: return "explode";
        case HapticPattern::Crash: return "crash";
        case HapticPattern::LightImpact: return "light impact";
        case HapticPattern::Trick: return "trick";
    }
    return "unknown";
}

int Haptics::PatternMilliseconds(HapticPattern p) {
    switch (p) {
        case HapticPattern::Finish: return 400;
        case HapticPattern::Explode: return 300;
        case HapticPattern::Crash: return 150;
        case HapticPattern::LightImpact: return 20;
        case HapticPattern::Trick: return 60;
    }
    return 0;
}

}  // namespace engine
