#pragma once
// The listeners of one composite key, in subscription order. The list is linked so that a
// listener may unsubscribe itself, or subscribe another, while the list is being fired.

#include <memory>

#include "framework/OnEvent.h"

namespace com::quennel::lumora {

class ListenerWrap {
public:
    ListenerWrap() = default;
    ~ListenerWrap();
    ListenerWrap(const ListenerWrap&) = delete;
    ListenerWrap& operator=(const ListenerWrap&) = delete;

    // False when an equal listener is already there.
    bool Add(const OnEvent& listener);
    // Removes the first equal listener, if any.
    void Remove(const OnEvent& listener);
    // Calls every listener in order; false only when nothing was ever added. A listener that
    // throws ends the walk and the exception reaches the caller.
    bool Fire(int key, OnEvent::Params param);

private:
    struct Node {
        explicit Node(const OnEvent& l) : listener(l) {}
        OnEvent listener;
        // Owning forwards, plain backwards: a node stays alive while a walk holds it even once
        // it has been removed, and a removed node has no successor.
        std::shared_ptr<Node> next;
        Node* prev = nullptr;
    };
    struct List {
        std::shared_ptr<Node> head;
        Node* tail = nullptr;
    };
    std::unique_ptr<List> mEventList;  // made on the first Add
};

}  // namespace com::quennel::lumora
