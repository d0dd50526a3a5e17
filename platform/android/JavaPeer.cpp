/*
 * Gives each peer its class name and an id counted up from 1.
 */
#include "platform/android/JavaPeer.h"

#include <atomic>

namespace android {
namespace {
std::atomic<int> nextPeerId{1};
}

JavaPeer::JavaPeer(std::string className) : className_(std::move(className)), id_(nextPeerId++) {}

JavaPeer::~JavaPeer() = default;

}  // namespace android
