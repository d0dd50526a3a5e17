#include "platform/rx/Disposable.h"

#include <stdexcept>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace rx {
namespace detail {

// Rides along on a game object and disposes what was tied to it when the object goes. Kept in
// this file: nothing else should find or call it.
class DisposeOnDestroy : public engine::Component {
public:
    void Add(const Disposable& item) {
        std::erase_if(items_, [](const Disposable& d) { return d.IsDisposed(); });
        items_.push_back(item);
    }
    void OnDestroy() override {
        auto items = std::move(items_);
        items_.clear();
        for (const auto& item : items) item.Dispose();
    }

private:
    std::vector<Disposable> items_;
};

}  // namespace detail

Disposable Disposable::AddTo(engine::Component* component) const {
    if (!component) throw std::invalid_argument("AddTo: the component is null");
    engine::GameObject* go = component->gameObject();
    if (!go || !go->IsAlive() || go->IsDestroyPending() || !component->IsAlive()) {
        Dispose();
        return *this;
    }
    auto* keeper = go->GetComponent<detail::DisposeOnDestroy>();
    if (!keeper) keeper = go->AddComponent<detail::DisposeOnDestroy>();
    keeper->Add(*this);
    return *this;
}

}  // namespace rx
