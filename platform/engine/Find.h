#pragma once
// Finding components across the loaded scenes.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace engine {

// Calls `visit` with every live component of type T in the loaded scenes: scenes in load order
// (survivors last), objects in creation order. Inactive objects and disabled components are
// skipped unless `includeInactive`. `visit` returns false to stop the walk.
template <class T, class Visit>
void ForEachObjectOfType(bool includeInactive, Visit&& visit) {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (!runtime) return;
    for (Scene* scene : runtime->LoadedScenes()) {
        for (GameObject* go : scene->GetAllGameObjects()) {
            if (!includeInactive && !go->activeInHierarchy()) continue;
            for (const auto& c : go->components()) {
                auto* t = dynamic_cast<T*>(c.get());
                if (!t || !c->IsAlive() || c->IsDestroyPending()) continue;
                if (!includeInactive && !c->enabled()) continue;
                if (!visit(t)) return;
            }
        }
    }
}

// The first such component, or nullptr.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachObjectOfType<T>(includeInactive, [&](T* t) {
        found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachObjectOfType<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

}  // namespace engine
