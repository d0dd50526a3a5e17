/*
 * Answers Java calls on the desktop by matching class, method and argument count and running
 * native code in their place. The static calls, field reads and constructors check the class
 * through FindClass first, while instance calls go by the target object itself. The utility
 * methods are passed to CallCoreUtils, which checks the arguments before it acts. Links and shared
 * files both leave through Open, which uses the opener settled at construction. One activity
 * object lives as long as the bridge and is recognised by its pointer. Failures are thrown as
 * JavaException, with the name of a Java exception at the front of the text.
 */
#include "platform/android/DesktopJavaBridge.h"

#include <SDL.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/android/JavaException.h"
#include "platform/android/MakerClasses.h"
#include "platform/android/VelmiraPlayer.h"
#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace android {
namespace {

// A java.io.File: a path and nothing else.
class DesktopFile : public JavaPeer {
public:
    // In the initialiser the outer "path" is the member and the inner one the parameter. The path
    // is kept as given, so a relative one stays relative until a method resolves it.
    explicit DesktopFile(std::filesystem::path path) : JavaPeer(kFileClass), path(std::move(path)) {}
    std::filesystem::path path;
};

// Being noreturn, it can stand at the end of functions that must return a value.
[[noreturn]] void NoSuchMethod(const std::string& className, const std::string& method, const JavaArgs& args) {
    throw JavaException("java.lang.NoSuchMethodError: " + className + "." + method + DescribeJavaArgs(args));
}

// Checks the number of arguments only; their types are left to TextArg and expectActivity.
void ExpectArity(const std::string& method, const JavaArgs& args, std::size_t count) {
    if (args.size() != count) {
        throw JavaException("java.lang.NoSuchMethodError: " + method + " takes " + std::to_string(count) +
                            " arguments, got " + DescribeJavaArgs(args));
    }
}

// The returned reference points into args and must not outlive it. A missing index would leave
// at() as std::out_of_range, which callers waiting for JavaException do not catch, so check the
// count first.
const std::string& TextArg(const std::string& method, const JavaArgs& args, std::size_t index) {
    if (const auto* text = std::get_if<std::string>(&args.at(index))) return *text;
    throw JavaException("java.lang.IllegalArgumentException: " + method + " argument " +
                        std::to_string(index) + " is " + DescribeJavaValue(args[index]) + ", not a String");
}

std::string EncodeBase64(const std::string& in) {
    // OpenSSL takes and returns lengths as int. With a 32-bit int the limit is 1610612733 bytes,
    // which encode to 2147483644 characters, still within INT_MAX.
    if (in.size() > static_cast<std::size_t>(INT_MAX / 4 * 3)) {
        throw JavaException("java.lang.OutOfMemoryError: text too long to encode");
    }
    // Every started group of 3 bytes becomes 4 characters: 1 byte gives 4 * (3 / 3) = 4, and 4
    // bytes give 4 * (6 / 3) = 8. EVP_EncodeBlock also writes a closing NUL, which falls on the
    // string's own terminator.
    std::string out(4 * ((in.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Returns nullopt for malformed text, while empty text decodes to an empty string; the caller
// tells the two apart by testing the optional.
std::optional<std::string> DecodeBase64(const std::string& text) {
    // Line breaks and spaces carry no data (encoders wrap long lines).
    std::string in;
    in.reserve(text.size());
    for (char c : text) {
        // isspace is undefined for negative values, which a plain char can hold for bytes above
        // 127, hence the cast.
        if (!std::isspace(static_cast<unsigned char>(c))) in.push_back(c);
    }
    if (in.size() % 4 != 0 || in.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes, so the number of '=' has to be known to cut
    // them off. "TQ==" has a padding of 2: 3 bytes come back and 3 - 2 = 1 is kept, "M".
    std::size_t padding = 0;
    if (!in.empty() && in.back() == '=') ++padding;
    if (in.size() > 1 && in[in.size() - 2] == '=') ++padding;
    // Refuses an '=' anywhere before the counted padding. In "AB=C" the padding counts as 1, but
    // the '=' stands at 2, below 4 - 1 = 3. Without any '=' find returns npos, which is never
    // below the limit.
    if (in.find('=') < in.size() - padding) return std::nullopt;
    std::string out(in.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    if (n < 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

}  // namespace

DesktopJavaBridge::DesktopJavaBridge() : DesktopJavaBridge(Options{}) {}

DesktopJavaBridge::DesktopJavaBridge(Options options)
    : options_(std::move(options)), activity_(std::make_shared<JavaPeer>(kActivityClass)) {
    // Filling in the defaults here lets the other methods call open and alert without testing for
    // an empty function.
    if (!options_.open) options_.open = [](const std::string& target) { return engine::Application::OpenURL(target); };
    if (!options_.alert) options_.alert = &DesktopJavaBridge::ShowMessageBox;
}

DesktopJavaBridge::~DesktopJavaBridge() = default;

// Success only means that the name is known. A known class can still refuse a constructor, method
// or field later, with its own error.
void DesktopJavaBridge::FindClass(const std::string& className) {
    if (className == VelmiraPlayer::kJavaClass || className == kLMCoreUtilsClass || className == kSolvaneClass ||
        className == kActivityClass || className == kFileClass) {
        return;
    }
    throw JavaException("java.lang.ClassNotFoundException: " + className);
}

JavaObjectPtr DesktopJavaBridge::NewObject(const std::string& className, const JavaArgs& args) {
    FindClass(className);
    // The file class with one argument is the only thing that can be constructed; other known
    // classes and other argument counts end in NoSuchMethodError for "<init>".
    if (className == kFileClass && args.size() == 1) {
        return std::make_shared<DesktopFile>(TextArg("java.io.File", args, 0));
    }
    NoSuchMethod(className, "<init>", args);
}

JavaValue DesktopJavaBridge::CallStatic(const std::string& className, const std::string& method,
                                        const JavaArgs& args) {
    FindClass(className);
    if (className == kLMCoreUtilsClass) return CallCoreUtils(method, args);
    if (className == kSolvaneClass && method == "OpenHpLink") {
        ExpectArity(method, args, 1);
        Open(TextArg(method, args, 0));
        // An empty JavaValue holds monostate, the bridge's null, and also serves as the result of
        // void methods.
        return {};
    }
    NoSuchMethod(className, method, args);
}

JavaValue DesktopJavaBridge::GetStatic(const std::string& className, const std::string& field) {
    FindClass(className);
    // Hands out the same pointer each time. CallCoreUtils compares against it, so a copy or a new
    // peer of the same class would not pass as the activity.
    if (className == VelmiraPlayer::kJavaClass && field == VelmiraPlayer::kCurrentActivityField) return activity_;
    throw JavaException("java.lang.NoSuchFieldError: " + className + "." + field);
}

// The activity is matched by identity and files by their C++ type, not by class name. The argument
// count is part of the match: getFilesDir with one argument ends in NoSuchMethodError.
JavaValue DesktopJavaBridge::Call(const JavaObjectPtr& target, const std::string& method, const JavaArgs& args) {
    if (!target) throw JavaException("java.lang.NullPointerException: " + method + " called on null");
    if (target == activity_ && method == "getFilesDir" && args.empty()) {
        // Like the activity's own: created on demand, null when it cannot be.
        const auto& data = engine::Application::persistentDataPath();
        if (data.empty()) return {};
        std::filesystem::path dir = data / "files";
        std::error_code ec;
        // A directory that already exists is not an error. The error_code overload keeps a failure
        // from throwing, so that it can become null below.
        std::filesystem::create_directories(dir, ec);
        if (ec) return {};
        return JavaObjectPtr(std::make_shared<DesktopFile>(dir));
    }
    if (auto* file = dynamic_cast<DesktopFile*>(target.get()); file && args.empty()) {
        std::error_code ec;
        if (method == "getPath") return file->path.string();
        if (method == "getAbsolutePath") return std::filesystem::absolute(file->path, ec).string();
        if (method == "getCanonicalPath") {
            // Resolves links in the part of the path that exists and only tidies the rest, so a
            // file that has not been created yet still gets an answer.
            auto canonical = std::filesystem::weakly_canonical(file->path, ec);
            if (ec) throw JavaException("java.io.IOException: " + ec.message());
            return canonical.string();
        }
    }
    NoSuchMethod(target->className(), method, args);
}

JavaValue DesktopJavaBridge::CallCoreUtils(const std::string& method, const JavaArgs& args) {
    // Methods that take the activity first check that they got it, as the Java side would crash
    // on anything else.
    auto expectActivity = [&](std::size_t count) {
        // Has to come before args[0] is read, which would be out of bounds on an empty list.
        ExpectArity(method, args, count);
        const auto* peer = std::get_if<JavaObjectPtr>(&args[0]);
        if (!peer || *peer != activity_) {
            throw JavaException("java.lang.IllegalArgumentException: " + method + " needs the current activity, got " +
                                DescribeJavaValue(args[0]));
        }
    };
    if (method == "readTextFileFromAssets") {
        expectActivity(2);
        const auto& name = TextArg(method, args, 1);
        auto text = engine::Resources::ReadAppAsset(name);
        if (!text) throw JavaException("java.io.FileNotFoundException: " + name);
        return std::move(*text);
    }
    if (method == "getAppName") {
        expectActivity(1);
        return options_.appName;
    }
    if (method == "getAppVersion") {
        expectActivity(1);
        return engine::Application::version();
    }
    if (method == "getDeviceCRC") {
        ExpectArity(method, args, 0);
        // Worked out anew on each call, so an unreadable machine id file shows up here as a
        // JavaException and not when the bridge is built.
        return DeviceId(options_.machineIdPath, options_.packageName);
    }
    // The answer is fixed at compile time: a build with NDEBUG defined says false.
    if (method == "isDebugVersion") {
        expectActivity(1);
#ifdef NDEBUG
        return false;
#else
        return true;
#endif
    }
    if (method == "encodeBase64") {
        ExpectArity(method, args, 1);
        return EncodeBase64(TextArg(method, args, 0));
    }
    if (method == "decodeBase64") {
        ExpectArity(method, args, 1);
        auto decoded = DecodeBase64(TextArg(method, args, 0));
        // Tests the optional and not the text, so an empty result is still returned.
        if (!decoded) throw JavaException("java.lang.IllegalArgumentException: bad base-64");
        return std::move(*decoded);
    }
    if (method == "showAlertDialog") {
        expectActivity(3);
        const auto& title = TextArg(method, args, 1);
        const auto& desc = TextArg(method, args, 2);
        // The caller gets null whether the box was shown or the text only logged.
        if (!options_.alert(title, desc)) engine::Debug::LogWarning("[AlertDialog] " + title + ": " + desc);
        return {};
    }
    if (method == "openShareDialog") {
        expectActivity(3);
        return OpenShareDialog(TextArg(method, args, 1), TextArg(method, args, 2));
    }
    NoSuchMethod(kLMCoreUtilsClass, method, args);
}

// Writes the text before opening anything, so a failed write opens nothing. For a picture
// /tmp/a.png the text goes to /tmp/a.txt and the opener gets /tmp/a.png; without a picture the
// opener gets the text file.
JavaValue DesktopJavaBridge::OpenShareDialog(const std::string& text, const std::string& imagePath) {
    std::error_code ec;
    std::filesystem::path picture;
    std::filesystem::path textFile;
    if (!imagePath.empty()) {
        // Besides fixing the path against the current directory, this keeps a picture named
        // "-a.png" from being refused by Open for its leading dash.
        picture = std::filesystem::absolute(imagePath, ec);
        if (ec || !std::filesystem::is_regular_file(picture, ec)) {
            throw JavaException("java.io.FileNotFoundException: " + imagePath);
        }
        textFile = picture;
        textFile.replace_extension(".txt");
        // A picture path that already ends in ".txt" is unchanged by replace_extension, and
        // writing the text would overwrite it. "a.txt" therefore gets "a.txt.txt" beside it.
        if (textFile == picture) textFile += ".txt";
    } else {
        // Text only: it goes where shared pictures go.
        const auto& data = engine::Application::persistentDataPath();
        if (data.empty()) throw JavaException("java.io.IOException: no data directory to share from");
        auto dir = std::filesystem::absolute(data / "datas", ec);
        // Runs only if the path could be made absolute, so that the one check below covers both
        // steps and reports the first error.
        if (!ec) std::filesystem::create_directories(dir, ec);
        if (ec) throw JavaException("java.io.IOException: " + ec.message());
        // The name is fixed, so successive text-only shares use the same file.
        textFile = dir / "share.txt";
    }
    std::string error;
    if (!engine::AtomicFile::Write(textFile, text, &error)) {
        throw JavaException("java.io.IOException: cannot write " + textFile.string() + ": " + error);
    }
    engine::Debug::Log("[openShareDialog] text in " + textFile.string());
    Open(picture.empty() ? textFile.string() : picture.string());
    return {};
}

// The empty test comes first because front() on an empty string is undefined. Both a refused
// target and a failed opener throw, so returning means that the opener reported success.
void DesktopJavaBridge::Open(const std::string& target) {
    // An argument that starts with a dash would be read by the opener as an option of its own.
    if (target.empty() || target.front() == '-') {
        throw JavaException("java.lang.IllegalArgumentException: cannot open \"" + target + "\"");
    }
    if (!options_.open(target)) {
        throw JavaException("android.content.ActivityNotFoundException: nothing could open " + target);
    }
}

std::string DesktopJavaBridge::DeviceId(const std::filesystem::path& machineIdPath, const std::string& packageName) {
    std::ifstream in(machineIdPath);
    std::string id;
    // Reading with >> skips leading white space and stops at the next, so the newline at the end
    // of the file does not become part of the id.
    if (!in || !(in >> id)) throw JavaException("java.io.IOException: cannot read " + machineIdPath.string());
    // Must precede the conversion: std::stoi throws std::invalid_argument on text that is not a
    // number. The 32 digits fill the 16 key bytes exactly.
    if (id.size() != 32 || id.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw JavaException("java.io.IOException: " + machineIdPath.string() + " holds no machine id");
    }
    std::array<unsigned char, 16> key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Takes two digits per byte: "a3" becomes 0xa3. As the key is made of bytes, upper-case
        // and lower-case spellings of the same id give the same result.
        key[i] = static_cast<unsigned char>(std::stoi(id.substr(2 * i, 2), nullptr, 16));
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(packageName.data()), packageName.size(), digest.data(),
              &length) ||
        length < 8) {
        throw JavaException("java.lang.IllegalStateException: HMAC-SHA256 failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Uses the first 8 digest bytes, which the length check above guarantees, high half first:
    // 0x3f adds '3' and then 'f'. The result has 16 digits.
    for (std::size_t i = 0; i < 8; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0f]);
    }
    return out;
}

// Each false tells the caller that no box was seen, and showAlertDialog then logs the text. When a
// box is shown, the call blocks until it is closed.
bool DesktopJavaBridge::ShowMessageBox(const std::string& title, const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    // The dummy and off-screen drivers have no screen: a box there would block on nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) return false;
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window) window = SDL_GetMouseFocus();
    // A game window in the background has neither focus, so the low window ids are tried in turn,
    // starting at 1 because SDL uses 0 for no window. The loop ends at the first window found.
    for (Uint32 id = 1; !window && id <= 16; ++id) window = SDL_GetWindowFromID(id);
    if (!window) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window) == 0;
}

}  // namespace android
