#pragma once
// Scenes are builder functions registered by name (case-insensitive). LoadScene takes effect at the
// end of the frame: every object not kept across loads is destroyed, then the builder runs.
#include <functional>
#include <string>

namespace engine {

struct Scene {
    std::string name;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    static void LoadScene(const std::string& name);
    static const Scene& GetActiveScene();
    static bool HasPendingLoad();
    // Called by the frame loop at the end of the frame; loads immediately when called directly.
    static void ApplyPendingLoad();
    // Listeners told after a scene has been built.
    static int AddSceneLoaded(std::function<void(const Scene&)> cb);
    static void RemoveSceneLoaded(int id);
    static void ResetForTests();
};

}  // namespace engine
