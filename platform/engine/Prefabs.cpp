/*
 * Keeps prefab builders in a map by name and runs one on request, inside a build bracket of the
 * current runtime, so that the components of the new tree wake together once it is complete.
 */
#include "platform/engine/Prefabs.h"

#include <map>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace engine {
namespace {
std::map<std::string, PrefabBuilder>& Builders() {
    static std::map<std::string, PrefabBuilder> builders;
    return builders;
}
}  // namespace

void Prefabs::Register(const std::string& name, PrefabBuilder builder) { Builders()[name] = std::move(builder); }

bool Prefabs::Exists(const std::string& name) { return Builders().count(name) > 0; }

GameObject* Prefabs::Instantiate(const std::string& name, Transform* parent) {
    auto it = Builders().find(name);
    if (it == Builders().end()) {
        Debug::LogError("Prefab '" + name + "' is not registered.");
        return nullptr;
    }
    Runtime& runtime = Runtime::Current();
    // Copied, so the running builder stays intact if it registers its own name again.
    PrefabBuilder build = it->second;
    GameObject* root = nullptr;
    runtime.BeginBuild();
    Runtime::Guarded("building prefab '" + name + "'", [&] { root = build(parent); });
    runtime.EndBuild();
    return root;
}

}  // namespace engine
