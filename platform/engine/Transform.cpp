/*
 * Keeps the two sides of the hierarchy in step: a transform's parent_ and its place in that
 * parent's children_, whose order is the sibling order. Changes to either bump the layout counter
 * so that screens are laid out again. Roots have no sibling list, so their index reads as 0 and
 * setting it does nothing.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

namespace engine {

void Transform::SetParent(Transform* parent) {
    if (parent == parent_ || parent == this) return;
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    // A reparented object becomes the last sibling.
    if (parent_) parent_->children_.push_back(this);
    SceneChanges::Layout();
    GameObject* go = gameObject();
    // A root counts as having an active parent.
    go->UpdateActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    std::size_t start = 0;
    // For "a/b" the first pass matches "a" and moves start to 2, the second matches "b" and stops.
    // Only the first live child of a name is entered, with no return to a later namesake if the
    // rest of the path fails.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject()->IsAlive() && !child->gameObject()->IsDestroyPending() &&
                child->gameObject()->name() == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    SceneChanges::Layout();
}

// The child count is one past the last place once this is removed, and the clamp brings it back.
void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

std::string Transform::Path() const {
    std::string path = gameObject()->name();
    for (const Transform* p = parent_; p; p = p->parent_) path = p->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace engine
