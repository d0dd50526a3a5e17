#include "framework/ListenerWrap.h"

namespace com::quennel::lumora {

ListenerWrap::~ListenerWrap() {
    // Unlink one node at a time: a long chain of owning pointers would otherwise be released
    // recursively.
    if (!mEventList) return;
    std::shared_ptr<Node> node = std::move(mEventList->head);
    while (node) node = std::move(node->next);
}

bool ListenerWrap::Add(const OnEvent& listener) {
    if (!mEventList) mEventList = std::make_unique<List>();
    for (Node* n = mEventList->head.get(); n; n = n->next.get()) {
        if (n->listener == listener) return false;
    }
    auto node = std::make_shared<Node>(listener);
    node->prev = mEventList->tail;
    Node* raw = node.get();
    if (mEventList->tail) {
        mEventList->tail->next = std::move(node);
    } else {
        mEventList->head = std::move(node);
    }
    mEventList->tail = raw;
    return true;
}

void ListenerWrap::Remove(const OnEvent& listener) {
    if (!mEventList) return;
    for (std::shared_ptr<Node> n = mEventList->head; n; n = n->next) {
        if (!(n->listener == listener)) continue;
        Node* prev = n->prev;
        std::shared_ptr<Node> next = n->next;
        if (next) next->prev = prev;
        else mEventList->tail = prev;
        if (prev) prev->next = next;
        else mEventList->head = next;
        n->next.reset();
        n->prev = nullptr;
        return;
    }
}

bool ListenerWrap::Fire(int key, OnEvent::Params param) {
    if (!mEventList) return false;
    std::shared_ptr<Node> node = mEventList->head;
    while (node) {
        std::shared_ptr<Node> noted = node->next;
        node->listener(key, param);
        // After the call the node's own successor wins (it sees listeners appended meanwhile);
        // a node that was the last or was removed has none, and the one noted before goes on.
        std::shared_ptr<Node> after = node->next;
        node = after ? std::move(after) : std::move(noted);
    }
    return true;
}

}  // namespace com::quennel::lumora
