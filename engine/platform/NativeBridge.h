#pragma once
// The bridge into the device's native code, where the channel SDK lives.
//
// Out: SendMessage(code, text) calls the native side's message entry point; CallBool(method) calls
// one of its parameterless boolean methods. In: the native side addresses text messages to a named
// receiver ("MarReceive" for the SDK's answers); Post queues one from any thread and it is delivered
// on the main thread at the next task phase, Deliver hands one over at once (main thread only).
//
// Current() is fixed by the build: on Android the JNI bridge to the activity, elsewhere a desktop
// bridge that logs what it is asked and answers false. Tests install a RecordingNativeBridge.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    virtual void SendMessage(int32_t code, const std::string& text) = 0;
    virtual bool CallBool(const std::string& method) = 0;

    static NativeBridge& Current();
    static void SetCurrent(std::unique_ptr<NativeBridge> bridge);

    using Receiver = std::function<void(const std::string& method, const std::string& message)>;
    // A receiver by object name; a later one with the same name replaces it until removed.
    static int AddReceiver(const std::string& objectName, Receiver receiver);
    static void RemoveReceiver(int id);
    // False when nobody listens under that name.
    static bool Deliver(const std::string& objectName, const std::string& method, const std::string& message);
    static void Post(std::string objectName, std::string method, std::string message);
};

// Records every call and answers the boolean methods from a table (absent: false).
class RecordingNativeBridge final : public NativeBridge {
public:
    struct Message {
        int32_t code;
        std::string text;
        bool operator==(const Message&) const = default;
    };
    void SendMessage(int32_t code, const std::string& text) override { messages.push_back({code, text}); }
    bool CallBool(const std::string& method) override {
        asked.push_back(method);
        auto it = answers.find(method);
        return it != answers.end() && it->second;
    }

    std::vector<Message> messages;
    std::vector<std::string> asked;
    std::map<std::string, bool> answers;
};

}  // namespace engine
