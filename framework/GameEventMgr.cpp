/*
 * Keeps one listener list per composite key and does the map work behind the header's Subscribe,
 * Unsubscribe and Send. Those templates turn key and layer into one number first, so the methods
 * here deal with that number alone. A list is created by the first subscription and leaves the map
 * through the two clean-up methods.
 */
#include "framework/GameEventMgr.h"

#include <iterator>

#include "platform/engine/Debug.h"

namespace com::quennel::lumora {

GameEventMgr::GameEventMgr() { mAllListenerMap.reserve(kInitialRoom); }

bool GameEventMgr::AddListener(std::int32_t composite, const OnEvent& fun) {
    // A new key gets a null pointer here, so the list must be made before Add is called. A false
    // from Add makes Subscribe log its warning.
    std::shared_ptr<ListenerWrap>& wrap = mAllListenerMap[composite];
    if (!wrap) wrap = std::make_shared<ListenerWrap>();
    return wrap->Add(fun);
}

void GameEventMgr::RemoveListener(std::int32_t composite, const OnEvent& fun) {
    // The emptied list and its entry stay: a later send still counts the pair as known.
    if (auto it = mAllListenerMap.find(composite); it != mAllListenerMap.end()) it->second->Remove(fun);
}

bool GameEventMgr::FireComposite(std::int32_t composite, OnEvent::Params param) {
    auto it = mAllListenerMap.find(composite);
    if (it == mAllListenerMap.end()) return false;
    std::shared_ptr<ListenerWrap> wrap = it->second;
    return wrap->Fire(composite, param);
}

void GameEventMgr::CleanUp(Layer layer) {
    const std::int64_t first = static_cast<std::int64_t>(layer) * TEventLayer::maxEventCount;
    const std::int64_t last = first + TEventLayer::maxEventCount;
    for (auto it = mAllListenerMap.begin(); it != mAllListenerMap.end();) {
        it = it->first >= first && it->first <= last ? mAllListenerMap.erase(it) : std::next(it);
    }
}

void GameEventMgr::CleanUpAll() {
    decltype(mAllListenerMap) fresh;
    fresh.reserve(kInitialRoom);
    // The old lists are released when `fresh` goes out of scope, by which time the member is
    // already the new empty map.
    mAllListenerMap.swap(fresh);
}

void GameEventMgr::WarnOutOfRange(const std::string& keyText) {
    engine::Debug::LogWarning(kKeyOutOfRange + keyText);
}

void GameEventMgr::WarnAlreadyRegistered(const std::string& keyText) {
    engine::Debug::LogWarning(kAlreadyRegistered + keyText);
}

}  // namespace com::quennel::lumora
