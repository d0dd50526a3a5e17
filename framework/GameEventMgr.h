#pragma once
// The framework's publish-subscribe bus. A listener subscribes to a key on a layer; Send calls
// every listener of that pair at once, in subscription order, on the sender's thread. Main
// thread only: only the bus's creation is locked (by its singleton base).
//
// Keys are integers or enumerations; each is turned into a signed 32-bit value, and a value
// that does not fit is refused with std::overflow_error rather than cut down to some other key.

#include <concepts>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "framework/ListenerWrap.h"
#include "framework/OnEvent.h"
#include "framework/Singleton.h"
#include "framework/TEventLayer.h"
#include "framework/TGlobalEvents.h"

namespace com::quennel::lumora {

class GameEventMgr : public Singleton<GameEventMgr> {
public:
    static constexpr const char* kKeyOutOfRange = "键值超出TEventLayer的极限范围:";
    static constexpr const char* kAlreadyRegistered = "Already Register Same Event:";
    static constexpr std::size_t kInitialRoom = 50;

    using Layer = TEventLayer::LayerEnum;

    void InitModule() {}

    template <class K>
        requires std::is_integral_v<K> || std::is_enum_v<K>
    bool Subscribe(K key, const OnEvent& fun, Layer layer) {
        const std::int32_t k = ToKey(key);
        if (k > TEventLayer::maxEventCount) {
            WarnOutOfRange(KeyText(key));
            return false;
        }
        if (!AddListener(Composite(k, layer), fun)) {
            WarnAlreadyRegistered(KeyText(key));
            return false;
        }
        return true;
    }

    template <class K>
        requires std::is_integral_v<K> || std::is_enum_v<K>
    void Unsubscribe(K key, const OnEvent& fun, Layer layer) {
        RemoveListener(Composite(ToKey(key), layer), fun);
    }

    // True when the pair has a listener list (even an emptied one) and it was fired.
    template <class K>
        requires std::is_integral_v<K> || std::is_enum_v<K>
    bool Send(K key, Layer layer, OnEvent::Params param = {}) {
        const std::int32_t k = ToKey(key);
        if (k > TEventLayer::maxEventCount) {
            WarnOutOfRange(KeyText(key));
            return false;
        }
        return FireComposite(Composite(k, layer), param);
    }

    // Drops every listener list of the layer's block of composite keys (both ends included).
    void CleanUp(Layer layer);
    void CleanUpAll();

    // Composite key of `key` on `layer`: layer × 65536 + key.
    static std::int32_t Composite(std::int32_t key, Layer layer) {
        const std::int64_t wide = static_cast<std::int64_t>(layer) * TEventLayer::maxEventCount + key;
        return static_cast<std::int32_t>(wide);
    }

    // What the warnings call a key: an enumeration's own ToString when it has one, else the number.
    template <class K>
    static std::string KeyText(K key) {
        if constexpr (requires { { ToString(key) } -> std::convertible_to<std::string>; }) {
            return ToString(key);
        } else if constexpr (std::is_enum_v<K>) {
            return std::to_string(static_cast<std::underlying_type_t<K>>(key));
        } else {
            return std::to_string(key);
        }
    }

private:
    friend class SingletonCreator;
    GameEventMgr();

    template <class K>
    static std::int32_t ToKey(K key) {
        if constexpr (std::is_enum_v<K>) {
            return ToKey(static_cast<std::underlying_type_t<K>>(key));
        } else if constexpr (std::is_same_v<K, bool>) {
            return key ? 1 : 0;
        } else {
            if (!std::in_range<std::int32_t>(key)) {
                throw std::overflow_error("event key " + std::to_string(key) + " does not fit in 32 bits");
            }
            return static_cast<std::int32_t>(key);
        }
    }

    bool AddListener(std::int32_t composite, const OnEvent& fun);
    void RemoveListener(std::int32_t composite, const OnEvent& fun);
    bool FireComposite(std::int32_t composite, OnEvent::Params param);
    static void WarnOutOfRange(const std::string& keyText);
    static void WarnAlreadyRegistered(const std::string& keyText);

    // Shared so that a send keeps the list it walks alive even when a listener cleans up the
    // bus underneath it.
    std::unordered_map<std::int32_t, std::shared_ptr<ListenerWrap>> mAllListenerMap;
};

}  // namespace com::quennel::lumora
