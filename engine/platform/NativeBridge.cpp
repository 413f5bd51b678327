/*
 * Connects the program with the device's native side in both directions. Outgoing calls go through
 * the object that Current() creates on first use or SetCurrent() installs. Incoming messages are
 * matched by object name against one shared receiver list, either at once through Deliver or later
 * through Post, which queues a Deliver for the main thread.
 */
#include "engine/platform/NativeBridge.h"

#include "engine/core/Log.h"
#include "engine/tasks/Tasks.h"

namespace engine {

#ifdef __ANDROID__
std::unique_ptr<NativeBridge> MakeAndroidNativeBridge();  // engine/platform/android/
#endif

namespace {

class DesktopNativeBridge final : public NativeBridge {
public:
    void SendMessage(int32_t code, const std::string& text) override {
        Log::Info("[Native] message {} \"{}\" (no native side on this platform)", code, text);
    }
    bool CallBool(const std::string& method) override {
        Log::Info("[Native] {}() answers false (no native side on this platform)", method);
        return false;
    }
};

// Registration order is kept, since Deliver searches from the back. Ids count up from 1 and are
// not reused after a removal.
struct Receivers {
    struct Entry {
        int id;
        std::string name;
        NativeBridge::Receiver fn;
    };
    std::vector<Entry> entries;
    int next = 1;
};
Receivers& R() {
    static Receivers r;
    return r;
}

std::unique_ptr<NativeBridge>& Slot() {
    static std::unique_ptr<NativeBridge> bridge;
    return bridge;
}

}  // namespace

NativeBridge& NativeBridge::Current() {
    auto& b = Slot();
    if (!b) {
#ifdef __ANDROID__
        b = MakeAndroidNativeBridge();
#else
        b = std::make_unique<DesktopNativeBridge>();
#endif
    }
    return *b;
}

void NativeBridge::SetCurrent(std::unique_ptr<NativeBridge> bridge) { Slot() = std::move(bridge); }

int NativeBridge::AddReceiver(const std::string& objectName, Receiver receiver) {
    auto& r = R();
    r.entries.push_back({r.next, objectName, std::move(receiver)});
    return r.next++;
}

// An unknown id removes nothing. If ids 1 and 2 share a name, removing 2 lets 1 receive again.
void NativeBridge::RemoveReceiver(int id) { std::erase_if(R().entries, [id](const auto& e) { return e.id == id; }); }

bool NativeBridge::Deliver(const std::string& objectName, const std::string& method, const std::string& message) {
    auto& entries = R().entries;
    // The newest receiver of a name wins; it is copied so it may remove itself while it runs.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->name != objectName) continue;
        // The call may change the list and invalidate the iterator, so the loop returns right
        // after it without touching the iterator again.
        Receiver fn = it->fn;
        fn(method, message);
        return true;
    }
    Log::Warning("[Native] no receiver \"{}\" for {}", objectName, method);
    return false;
}

void NativeBridge::Post(std::string objectName, std::string method, std::string message) {
    // The task owns the strings, so they outlive the caller. The receiver is looked up when the
    // task runs, not when it is queued.
    MainThreadDispatcher::Post([o = std::move(objectName), m = std::move(method), s = std::move(message)] {
        Deliver(o, m, s);
    });
}

}  // namespace engine
