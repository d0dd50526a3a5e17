/*
 * Keeps a process-wide table of scene builders and load and unload listeners, and passes load and
 * unload requests to the current Runtime. Nothing is built here: the runtime, a friend of the
 * class, fetches builders through FindBuilder and has listeners called through the Notify methods.
 * Asynchronous requests share an AsyncOperation with the runtime, and its callbacks run once when
 * it completes. Listener and completion callbacks all run through Runtime::Guarded.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <map>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace engine {
namespace {

struct Registry {
    std::map<std::string, SceneBuilder> builders;
    std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> loaded;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> unloaded;
    // Shared by both listener lists and never reused, so a stale id cannot remove a later
    // listener.
    int nextId = 1;
};

// Built on first use, so scenes can be registered during static initialization in whatever order
// the files run.
Registry& Reg() {
    static Registry registry;
    return registry;
}

}  // namespace

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (done_) {
        Runtime::Guarded("async operation completion", callback);
    } else {
        callbacks_.push_back(std::move(callback));
    }
}

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    // Moved out before the calls, so a callback that touches this operation cannot disturb the
    // loop. With done_ already set, a callback added from inside another runs at once.
    auto callbacks = std::move(callbacks_);
    for (auto& cb : callbacks) Runtime::Guarded("async operation completion", cb);
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    Reg().builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) { return Reg().builders.count(name) > 0; }

// The pointer goes into the map and stays valid when other scenes are registered; registering the
// same name again replaces the builder behind it.
const SceneBuilder* SceneManager::FindBuilder(const std::string& name) {
    auto it = Reg().builders.find(name);
    return it == Reg().builders.end() ? nullptr : &it->second;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    Runtime::Current().RequestLoad(name, mode, nullptr, 0);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // Passes 1 where LoadScene passes 0, for the extra frame an asynchronous load waits.
    Runtime::Current().RequestLoad(name, mode, op, 1);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    Runtime::Current().RequestUnload(name, op);
    return op;
}

Scene* SceneManager::GetActiveScene() {
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime ? runtime->activeScene() : nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    Runtime::Current().activeScene(scene);
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (Scene* s : GetLoadedScenes()) {
        if (s->name() == name) return s;
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::GetLoadedScenes() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (!runtime) return {};
    auto scenes = runtime->LoadedScenes();
    // Relies on the runtime listing that scene last and including it every time, since pop_back
    // needs a non-empty list.
    scenes.pop_back();  // the survivors' scene
    return scenes;
}

int SceneManager::sceneCount() { return static_cast<int>(GetLoadedScenes().size()); }

int SceneManager::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> callback) {
    int id = Reg().nextId++;
    Reg().loaded.emplace_back(id, std::move(callback));
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
    auto& l = Reg().loaded;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }), l.end());
}

int SceneManager::AddSceneUnloaded(std::function<void(const std::string&)> callback) {
    int id = Reg().nextId++;
    Reg().unloaded.emplace_back(id, std::move(callback));
    return id;
}

void SceneManager::RemoveSceneUnloaded(int id) {
    auto& l = Reg().unloaded;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }), l.end());
}

void SceneManager::NotifyLoaded(Scene& scene, LoadSceneMode mode) {
    // Because of the copy, a listener removed during this round is still called in it, and one
    // added waits for the next load.
    auto listeners = Reg().loaded;  // a listener may remove itself
    for (auto& entry : listeners) {
        auto& cb = entry.second;
        Runtime::Guarded("sceneLoaded listener", [&] { cb(scene, mode); });
    }
}

void SceneManager::NotifyUnloaded(const std::string& name) {
    auto listeners = Reg().unloaded;
    for (auto& entry : listeners) {
        auto& cb = entry.second;
        Runtime::Guarded("sceneUnloaded listener", [&] { cb(name); });
    }
}

}  // namespace engine
