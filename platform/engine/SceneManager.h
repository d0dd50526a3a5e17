#pragma once
// Scenes are named builders registered at start-up; loading one runs its builder, which creates
// and wires the scene's objects. Loads and unloads take effect at the end of the frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous load, unload or resource request.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // Runs when the operation finishes (at once if it already has).
    void OnCompleted(std::function<void()> callback);
    void Complete();

private:
    bool done_ = false;
    std::vector<std::function<void()>> callbacks_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool IsRegistered(const std::string& name);

    // Sync: the scene is built at the end of this frame. Async: at the end of the next one.
    // Single destroys every loaded scene but the survivors' first. Unknown names log an error.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    // Loaded scenes in load order (the survivors' scene is not counted).
    static std::vector<Scene*> GetLoadedScenes();
    static int sceneCount();

    // Runs after a scene was built; returns an id for RemoveSceneLoaded.
    static int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> callback);
    static void RemoveSceneLoaded(int id);
    static int AddSceneUnloaded(std::function<void(const std::string&)> callback);
    static void RemoveSceneUnloaded(int id);

    // Name of the scene that holds the survivors of scene changes.
    static constexpr const char* kDontDestroyOnLoad = "DontDestroyOnLoad";

private:
    friend class Runtime;
    static const SceneBuilder* FindBuilder(const std::string& name);
    static void NotifyLoaded(Scene& scene, LoadSceneMode mode);
    static void NotifyUnloaded(const std::string& name);
};

}  // namespace engine
