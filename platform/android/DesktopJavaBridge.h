#pragma once
// The bridge of the desktop build: the maker's Java classes answered with desktop behaviour.
//
//   player class   static "currentActivity" -> the desktop activity
//   activity       "getFilesDir" -> a java.io.File for <data dir>/files (created), or null
//   java.io.File   "getCanonicalPath", "getAbsolutePath", "getPath"
//   LMCoreUtils    "readTextFileFromAssets" (assets/AppAssets/), "getAppName", "getAppVersion",
//                  "getDeviceCRC" (derived from the machine id), "isDebugVersion",
//                  "encodeBase64", "decodeBase64", "showAlertDialog" (a message box over the
//                  game's window, a log line without one), "openShareDialog" (the text goes to a
//                  file next to the picture, then the picture is handed to the desktop opener)
//   Solvane        "OpenHpLink"(url) -> the desktop opener
//
// Anything else is answered as Java would: ClassNotFoundException or NoSuchMethodError.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/android/JavaBridge.h"

namespace android {

class DesktopJavaBridge : public JavaBridge {
public:
    struct Options {
        std::string appName = "Velmira";
        // Part of the device id: the same machine gives another app another id.
        std::string packageName = "com.norveldev.velmira";
        std::filesystem::path machineIdPath = "/etc/machine-id";
        // Hands a file or an address to the desktop; false when that failed. Empty: the engine's
        // URL opener (xdg-open, started without a shell).
        std::function<bool(const std::string& target)> open;
        // Shows a native message box; false when there is no window to show it over. Empty: SDL's
        // message box over the game's window.
        std::function<bool(const std::string& title, const std::string& text)> alert;
    };

    DesktopJavaBridge();
    explicit DesktopJavaBridge(Options options);
    ~DesktopJavaBridge() override;

    void FindClass(const std::string& className) override;
    JavaObjectPtr NewObject(const std::string& className, const JavaArgs& args) override;
    JavaValue CallStatic(const std::string& className, const std::string& method,
                         const JavaArgs& args) override;
    JavaValue GetStatic(const std::string& className, const std::string& field) override;
    JavaValue Call(const JavaObjectPtr& target, const std::string& method,
                   const JavaArgs& args) override;

    // 16 lower-case hexadecimal digits: an HMAC-SHA256 of the package name keyed with the machine
    // id, so the raw machine id never leaves the machine. Throws JavaException when the machine id
    // cannot be read.
    static std::string DeviceId(const std::filesystem::path& machineIdPath, const std::string& packageName);
    // A message box over the game's window; false when SDL has no real window to show it over.
    static bool ShowMessageBox(const std::string& title, const std::string& text);

private:
    JavaValue CallCoreUtils(const std::string& method, const JavaArgs& args);
    JavaValue OpenShareDialog(const std::string& text, const std::string& imagePath);
    void Open(const std::string& target);

    Options options_;
    JavaObjectPtr activity_;
};

}  // namespace android
