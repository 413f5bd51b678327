// The JNI side of the native bridge; compiled to nothing outside Android builds.
#ifdef __ANDROID__
#include <SDL2/SDL_system.h>
#include <jni.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/NativeBridge.h"

namespace engine {
namespace {

// The activity's message entry point: static void sendMessage(int code, String arg).
constexpr const char* MessageMethod = "sendMessage";

// A null string, or one whose characters cannot be fetched, becomes empty. The result is a copy,
// so the Java buffer is released before returning.
std::string FromJava(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* utf = env->GetStringUTFChars(s, nullptr);
    std::string out = utf ? utf : "";
    if (utf) env->ReleaseStringUTFChars(s, utf);
    return out;
}

// Holds the activity through a global reference and fetches the JNIEnv anew in each method, since
// a JNIEnv is valid only on its own thread.
class AndroidNativeBridge final : public NativeBridge {
public:
    AndroidNativeBridge() {
        auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
        auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
        if (env && activity) {
            // SDL hands out a local reference that the caller must delete; only a global one may
            // be kept beyond this call.
            _activity = env->NewGlobalRef(activity);
            env->DeleteLocalRef(activity);
        } else {
            Log::Error("[Native] no Android activity: channel SDK calls are dropped");
        }
    }
    ~AndroidNativeBridge() override {
        auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
        if (env && _activity) env->DeleteGlobalRef(_activity);
    }

    // Looks up the static method on the activity's own class and drops the message when there is
    // no environment or activity.
    void SendMessage(int32_t code, const std::string& text) override {
        auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
        if (!env || !_activity) return;
        jclass cls = env->GetObjectClass(_activity);
        jmethodID mid = env->GetStaticMethodID(cls, MessageMethod, "(ILjava/lang/String;)V");
        if (mid) {
            jstring arg = env->NewStringUTF(text.c_str());
            env->CallStaticVoidMethod(cls, mid, static_cast<jint>(code), arg);
            env->DeleteLocalRef(arg);
        }
        // Covers both a failed lookup, which leaves mid null with an exception pending, and a
        // throw from the Java method. The exception must be cleared before further JNI calls.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            Log::Warning("[Native] {}({}) failed", MessageMethod, code);
        }
        // Freed by hand, since local references otherwise last until native code returns to Java
        // and would pile up in a long-running native loop.
        env->DeleteLocalRef(cls);
    }

    // Calls an instance method that takes nothing and returns a boolean. False also stands for a
    // missing activity, a missing method or an exception, so callers cannot tell these from a real
    // "no".
    bool CallBool(const std::string& method) override {
        auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
        if (!env || !_activity) return false;
        jclass cls = env->GetObjectClass(_activity);
        jmethodID mid = env->GetMethodID(cls, method.c_str(), "()Z");
        bool answer = false;
        if (mid) answer = env->CallBooleanMethod(_activity, mid) == JNI_TRUE;
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            Log::Warning("[Native] {}() failed", method);
            // The value returned by a call that threw is undefined, so it is replaced.
            answer = false;
        }
        env->DeleteLocalRef(cls);
        return answer;
    }

private:
    // Null when the constructor found no activity; each call then returns early.
    jobject _activity = nullptr;
};

}  // namespace

std::unique_ptr<NativeBridge> MakeAndroidNativeBridge() { return std::make_unique<AndroidNativeBridge>(); }

}  // namespace engine

// Called by the activity (any thread) with one SDK message; it reaches the SDK's receiver object
// "MarReceive" on the main thread at the next frame.
extern "C" JNIEXPORT void JNICALL Java_org_skylane_game_SkylaneActivity_nativeOnMessage(JNIEnv* env, jclass,
                                                                                        jstring json) {
    // The text is copied out here because the jstring is valid only during this call, while the
    // message is delivered later.
    engine::NativeBridge::Post("MarReceive", "recieveMessageFromAndroid", engine::FromJava(env, json));
}
#endif
