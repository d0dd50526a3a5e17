/*
 * Calls static methods of one Java class through a wrapper that is created on first use, passing
 * the current activity where the method needs it. OrFallback is the shared error path: it turns a
 * Java exception into a warning and a substitute value, so those callers need no try block.
 * SocialShare bypasses it and lets the exception through. ShareText and GetMD5Hash are plain C++
 * and never reach Java.
 */
#include "framework/LMCoreUtils.h"

#include <openssl/evp.h>

#include <array>
#include <functional>
#include <stdexcept>

#include "platform/android/JavaException.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace com::quennel::lumora {
namespace {

// R is named explicitly at each call so that a literal such as "unknown" converts to std::string.
// Only JavaException is caught; other exceptions pass through.
template <class R>
R OrFallback(const char* operation, R fallback, const std::function<R()>& call) {
    try {
        return call();
    } catch (const android::JavaException& e) {
        engine::Debug::LogWarning(std::string("LMCoreUtils::") + operation + "(): " + e.what());
        return fallback;
    }
}

}  // namespace

// If construction throws, the optional stays empty, which is what allows the next call to try
// again.
android::AndroidJavaClass& LMCoreUtils::Proxy() {
    if (!proxy) proxy.emplace(UNTIY_JAVA_CLASS);
    return *proxy;
}

android::AndroidJavaClass& LMCoreUtils::TarvoClass() {
    if (!tarvoClass) tarvoClass.emplace(JAVA_CLASS);
    return *tarvoClass;
}

android::AndroidJavaObject LMCoreUtils::CurrentActivity() {
    // Fetched anew each time: the activity can be recreated while the app runs.
    return Proxy().GetStatic<android::AndroidJavaObject>(android::VelmiraPlayer::kCurrentActivityField);
}

std::string LMCoreUtils::ReadTextFileFromAssets(const std::string& fileName) {
    return OrFallback<std::string>("ReadTextFileFromAssets", "", [&] {
        // The class wrapper and the activity are fetched inside the lambda, so a JavaException
        // from either also ends in the fallback. An empty file and a failed read look the same to
        // the caller.
        return TarvoClass().CallStatic<std::string>("readTextFileFromAssets", CurrentActivity(), fileName);
    });
}

std::string LMCoreUtils::GetAppName() {
    return OrFallback<std::string>("GetAppName", "unknown", [] {
        return TarvoClass().CallStatic<std::string>("getAppName", CurrentActivity());
    });
}

std::string LMCoreUtils::GetAppVersion() {
    return OrFallback<std::string>("GetAppVersion", "unknown", [] {
        return TarvoClass().CallStatic<std::string>("getAppVersion", CurrentActivity());
    });
}

std::string LMCoreUtils::GetDeviceCRC() {
    return OrFallback<std::string>("GetDeviceCRC", "unknown",
                                   [] { return TarvoClass().CallStatic<std::string>("getDeviceCRC"); });
}

bool LMCoreUtils::IsDebugVersion() {
    // A failed query counts as a release build.
    return OrFallback<bool>("IsDebugVersion", false, [] {
        return TarvoClass().CallStatic<bool>("isDebugVersion", CurrentActivity());
    });
}

std::string LMCoreUtils::EncodeBase64(const std::string& value) {
    return OrFallback<std::string>("EncodeBase64", "",
                                   [&] { return TarvoClass().CallStatic<std::string>("encodeBase64", value); });
}

std::string LMCoreUtils::DecodeBase64(const std::string& value) {
    return OrFallback<std::string>("DecodeBase64", "",
                                   [&] { return TarvoClass().CallStatic<std::string>("decodeBase64", value); });
}

void LMCoreUtils::ShowAlertDialog(const std::string& title, const std::string& desc) {
    // The editor has no Android activity to show a dialog on, so the text goes to the log instead.
    if (engine::Application::isEditor()) {
        engine::Debug::LogWarning("[" + title + "]" + desc);
        return;
    }
    // An alert that cannot be shown must not break the flow that asked for it: logged, not thrown.
    OrFallback<bool>("ShowAlertDialog", false, [&] {
        TarvoClass().CallStatic("showAlertDialog", CurrentActivity(), title, desc);
        // The Java method returns nothing; this value only satisfies OrFallback, and the result is
        // dropped.
        return true;
    });
}

std::string LMCoreUtils::ShareText(const std::string& title, const std::string& desc, const std::string& url) {
    // With desc "Hi" and url "u", an empty title gives "Hi u"; title "T" puts "【T】" on a line of
    // its own above that.
    if (title.empty()) return desc + " " + url;
    return "【" + title + "】\n" + desc + " " + url;
}

void LMCoreUtils::SocialShare(const std::string& title, const std::string& desc, const std::string& url,
                              const std::string& imagePath) {
    TarvoClass().CallStatic("openShareDialog", CurrentActivity(), ShareText(title, desc, url), imagePath);
}

std::string LMCoreUtils::GetMD5Hash(const std::string& msg) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The buffer has room for the largest digest OpenSSL makes, so the length is checked too:
    // exactly 16 bytes give the promised 32 characters.
    if (EVP_Digest(msg.data(), msg.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 || length != 16) {
        throw std::runtime_error("LMCoreUtils::GetMD5Hash(): MD5 is not available");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xa7 becomes "a7", and 0x05 keeps its leading zero as "05".
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0f]);
    }
    return out;
}

}  // namespace com::quennel::lumora
