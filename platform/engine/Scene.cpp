/*
 * Lists a scene's live objects as raw pointers in creation order; the scene keeps ownership.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
// Defined here because destroying the unique_ptrs needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_) {
        // Tests IsAlive() alone, without the IsDestroyPending() check that GetAllGameObjects adds.
        if (go->IsAlive() && !go->transform()->parent()) out.push_back(go.get());
    }
    return out;
}

std::vector<GameObject*> Scene::GetAllGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& go : objects_) {
        if (go->IsAlive() && !go->IsDestroyPending()) out.push_back(go.get());
    }
    return out;
}

}  // namespace engine
