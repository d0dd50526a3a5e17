#pragma once
// Place of a game object in the hierarchy: parent, children, local position and scale.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneChanges.h"

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    bool operator==(const Vector2&) const = default;
};
struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};

class Transform : public Component {
public:
    Transform() { NoFrameCalls(this); }
    Transform* parent() const { return parent_; }
    // Reparents; keeps the local values. nullptr makes the object a root of its scene.
    void SetParent(Transform* parent);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    // Child by name, or by a path "a/b/c" below this one; nullptr when absent.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* root();
    // "root/child/grandchild"
    std::string Path() const;

    // Assigning either counts as a layout change (see SceneChanges).
    Tracked<Vector3> localPosition;
    Tracked<Vector3> localScale{Vector3{1, 1, 1}};

private:
    friend class GameObject;
    friend class Runtime;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
