#pragma once
// Java names of the maker's Android libraries that ship inside the app package. The game calls
// them through the bridge; the desktop bridge answers them with desktop behaviour.

namespace android {

// The core-utilities class: asset text files, app name and version, device id, Base64, native
// alert, share sheet. Every method is static.
inline constexpr const char* kLMCoreUtilsClass = "com.quennel.lmjniutils.lmcoreutils.LMCoreUtils";
// The link opener: static "OpenHpLink"(url).
inline constexpr const char* kSolvaneClass = "com.quennel.lumora_payment_java.Solvane";

// Platform classes the desktop bridge hands out.
inline constexpr const char* kActivityClass = "android.app.Activity";
inline constexpr const char* kFileClass = "java.io.File";

}  // namespace android
