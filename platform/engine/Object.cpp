/*
 * Gives objects their ids, their shared life flag and readable type names, and passes destruction
 * and survival across scene changes on to the Runtime. Destroy only files a request; the life flag
 * is cleared by the destructor here at the latest.
 */
#include "platform/engine/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneChanges.h"

namespace engine {
namespace {
int nextObjectId = 1;

std::string Demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}
}  // namespace

Object::Object() : id_(nextObjectId++), life_(std::make_shared<ObjectLife>()) {}

Object::~Object() {
    // Refs share this record, so they read as empty once the object is gone.
    life_->alive = false;
    SceneChanges::Layout();
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    Runtime* runtime = Runtime::CurrentOrNull();
    if (!runtime) return;
    runtime->RequestDestroy(obj, delay);
    // An object about to go is already left out of what is laid out and drawn.
    SceneChanges::Layout();
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go) {
        // A component stands for the game object that holds it.
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    }
    if (!go) return;
    if (go->ParentObject()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    Runtime::Current().MoveToSurvivors(go);
}

std::string Object::FullTypeName() const { return Demangle(typeid(*this).name()); }

std::string Object::TypeName() const {
    std::string full = FullTypeName();
    // Strip template arguments before looking for the last scope so "a::B<c::D>" gives "B<c::D>".
    std::size_t angle = full.find('<');
    // In "a::B<c::D>" the angle is at 4, so the search backwards finds the "::" at 1 and not the
    // one inside the arguments; the result starts at 3.
    std::size_t scope = full.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return scope == std::string::npos ? full : full.substr(scope + 2);
}

}  // namespace engine
