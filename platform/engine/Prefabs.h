#pragma once
// Named object templates: a builder that creates an object tree under a parent.

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;

using PrefabBuilder = std::function<GameObject*(Transform* parent)>;

class Prefabs {
public:
    static void Register(const std::string& name, PrefabBuilder builder);
    static bool Exists(const std::string& name);
    // Builds the template under `parent` (nullptr: a root of the active scene). Unknown names log
    // an error and return nullptr.
    static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
};

}  // namespace engine
