#pragma once
// A loaded scene: owns its game objects in creation order.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    int handle() const { return handle_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // Every object of the scene, in creation order, destroyed ones excluded.
    std::vector<GameObject*> GetAllGameObjects() const;

private:
    friend class Runtime;
    friend class GameObject;
    friend class Object;
    Scene(std::string name, int handle);
    std::string name_;
    int handle_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine
