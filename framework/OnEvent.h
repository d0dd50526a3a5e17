#pragma once
// A bus listener: a member function bound to its target, or a free function. Two listeners are
// the same when they call the same method on the same target, which is what lets a component
// unsubscribe the listener it subscribed without keeping a handle.

#include <any>
#include <cstring>
#include <span>
#include <type_traits>
#include <typeinfo>

namespace com::quennel::lumora {

class OnEvent {
public:
    // The composite key (layer × 65536 + key) and the sender's parameters.
    using Params = std::span<const std::any>;
    using Function = void (*)(int key, Params param);

    OnEvent(Function function) : function_(function), invoke_(&CallFunction) {}

    // `target` must outlive the subscription.
    template <class Target, class Owner>
        requires std::is_base_of_v<Owner, Target>
    OnEvent(Target* target, void (Owner::*method)(int key, Params param))
        : target_(static_cast<Owner*>(target)), owner_(&typeid(Owner)), invoke_(&CallMethod<Owner>),
          sameMethod_(&SameMethod<Owner>) {
        using Method = decltype(method);
        static_assert(sizeof(Method) <= sizeof(method_), "member function pointer does not fit");
        std::memcpy(method_, &method, sizeof(Method));
    }

    void operator()(int key, Params param) const { invoke_(*this, key, param); }

    bool operator==(const OnEvent& other) const {
        if (target_ != other.target_ || function_ != other.function_) return false;
        if (!owner_ || !other.owner_) return owner_ == other.owner_;
        return *owner_ == *other.owner_ && sameMethod_(*this, other);
    }

private:
    struct Probe {};
    using ProbeMethod = void (Probe::*)(int, Params);

    template <class Owner>
    static void (Owner::*MethodOf(const OnEvent& e))(int, Params) {
        void (Owner::*method)(int, Params) = nullptr;
        std::memcpy(&method, e.method_, sizeof(method));
        return method;
    }
    template <class Owner>
    static void CallMethod(const OnEvent& e, int key, Params param) {
        (static_cast<Owner*>(e.target_)->*MethodOf<Owner>(e))(key, param);
    }
    template <class Owner>
    static bool SameMethod(const OnEvent& a, const OnEvent& b) {
        return MethodOf<Owner>(a) == MethodOf<Owner>(b);
    }
    static void CallFunction(const OnEvent& e, int key, Params param) { e.function_(key, param); }

    void* target_ = nullptr;
    const std::type_info* owner_ = nullptr;  // class of the method; null for a free function
    Function function_ = nullptr;
    alignas(ProbeMethod) unsigned char method_[sizeof(ProbeMethod)] = {};
    void (*invoke_)(const OnEvent&, int, Params) = nullptr;
    bool (*sameMethod_)(const OnEvent&, const OnEvent&) = nullptr;
};

}  // namespace com::quennel::lumora
