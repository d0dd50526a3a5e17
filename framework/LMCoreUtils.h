#pragma once
// Gateway to the maker's Android utility class: asset text files, native alert, app name and
// version, device id, Base64 and the share sheet. Each call is one static method of JAVA_CLASS;
// a Java-side failure is answered with the operation's fallback (and a log line), except for
// SocialShare, whose failures the caller handles.

#include <optional>
#include <string>

#include "platform/android/AndroidJavaClass.h"
#include "platform/android/MakerClasses.h"
#include "platform/android/VelmiraPlayer.h"

namespace com::quennel::lumora {

class LMCoreUtils {
public:
    static constexpr const char* JAVA_CLASS = android::kLMCoreUtilsClass;
    static constexpr const char* UNTIY_JAVA_CLASS = android::VelmiraPlayer::kJavaClass;

    // The file's text; empty when it cannot be read.
    static std::string ReadTextFileFromAssets(const std::string& fileName);
    // "unknown" when the Java side fails.
    static std::string GetAppName();
    static std::string GetAppVersion();
    static std::string GetDeviceCRC();
    // false when the Java side fails.
    static bool IsDebugVersion();
    // Empty when the Java side fails.
    static std::string EncodeBase64(const std::string& value);
    static std::string DecodeBase64(const std::string& value);
    static void ShowAlertDialog(const std::string& title, const std::string& desc);
    // Throws android::JavaException when the share sheet cannot be opened.
    static void SocialShare(const std::string& title, const std::string& desc, const std::string& url,
                            const std::string& imagePath);
    // "{desc} {url}" without a title, "【{title}】\n{desc} {url}" with one.
    static std::string ShareText(const std::string& title, const std::string& desc, const std::string& url);
    // Lower-case hex MD5 of the UTF-8 bytes, 32 characters.
    static std::string GetMD5Hash(const std::string& msg);

private:
    static android::AndroidJavaClass& Proxy();
    static android::AndroidJavaClass& TarvoClass();
    static android::AndroidJavaObject CurrentActivity();

    // Looked up on first use and kept for the run; a failed lookup is tried again next time.
    static inline std::optional<android::AndroidJavaClass> proxy;
    static inline std::optional<android::AndroidJavaClass> tarvoClass;
};

}  // namespace com::quennel::lumora
