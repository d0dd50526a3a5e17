#pragma once
// Finding components across the loaded scenes.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace engine {

// First live, active and enabled component of type T: loaded scenes in load order (survivors
// last), objects in creation order. nullptr when there is none.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (!runtime) return nullptr;
    for (Scene* scene : runtime->LoadedScenes()) {
        for (GameObject* go : scene->GetAllGameObjects()) {
            if (!includeInactive && !go->activeInHierarchy()) continue;
            for (const auto& c : go->components()) {
                auto* t = dynamic_cast<T*>(c.get());
                if (!t || !c->IsAlive() || c->IsDestroyPending()) continue;
                if (!includeInactive && !c->enabled()) continue;
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Runtime* runtime = Runtime::CurrentOrNull();
    if (!runtime) return out;
    for (Scene* scene : runtime->LoadedScenes()) {
        for (GameObject* go : scene->GetAllGameObjects()) {
            if (!includeInactive && !go->activeInHierarchy()) continue;
            for (const auto& c : go->components()) {
                auto* t = dynamic_cast<T*>(c.get());
                if (!t || !c->IsAlive() || c->IsDestroyPending()) continue;
                if (!includeInactive && !c->enabled()) continue;
                out.push_back(t);
            }
        }
    }
    return out;
}

}  // namespace engine
