/*
 * Strips byte-order marks from text and hands out the per-install user id. JsonDeserialize passes
 * its input through TrimByteOrderMarks before parsing. GetRandomUserId looks in the player
 * preferences first and calls NewUuidHex just when it finds nothing there, so a saved id keeps
 * being returned, with the prefix it was created with.
 */
#include "framework/FrameworkUtils.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"

namespace com::quennel::lumora {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A random version-4 UUID in its standard form with the hyphens taken out, lower case.
std::string NewUuidHex() {
    std::array<unsigned char, 16> bytes{};
    // Without this check a failed call could turn the zeroed array into an id that many installs
    // share.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("FrameworkUtils: the system's random source failed");
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0f]);
    }
    return out;
}

}  // namespace

std::string_view FrameworkUtils::TrimByteOrderMarks(std::string_view text) {
    while (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    // The size test has to come first: on a text shorter than three bytes the subtraction below
    // would wrap round and substr would throw.
    while (text.size() >= kByteOrderMark.size() &&
           text.substr(text.size() - kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_suffix(kByteOrderMark.size());
    }
    return text;
}

std::string FrameworkUtils::GetRandomUserId() {
    std::string stored = engine::PlayerPrefs::GetString(kUserIdKey, "");
    if (!stored.empty()) {
        engine::Debug::Log(stored);
        return stored;
    }
    const char* prefix = "player";
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::IPhonePlayer: prefix = "ios"; break;
        case engine::RuntimePlatform::Android: prefix = "android"; break;
        default: break;
    }
    std::string id = prefix + NewUuidHex();
    engine::PlayerPrefs::SetString(kUserIdKey, id);
    engine::PlayerPrefs::Save();
    return id;
}

}  // namespace com::quennel::lumora
