/*
 * Exercises DesktopJavaBridge through the same AndroidJavaClass and activity calls the game makes,
 * with the desktop side replaced by callbacks that record what would be opened or shown. The
 * fixture builds a scratch directory, points the engine's asset and data paths into it and
 * installs the bridge; each test then calls a Java method by name and checks the result, the files
 * written or the recorded callbacks. Failures are expected to surface as JavaException. The last
 * two tests use no fixture: one installs a failing fake bridge, the other drives a Runtime
 * directly.
 */
#include "platform/android/DesktopJavaBridge.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/android/ActivityFiles.h"
#include "platform/android/AndroidJavaClass.h"
#include "platform/android/FakeJavaBridge.h"
#include "platform/android/MakerClasses.h"
#include "platform/android/ScopedJavaBridge.h"
#include "platform/android/VelmiraPlayer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

using namespace android;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, so comparisons cover line ends and UTF-8 text
// exactly.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates missing parent folders first, since an ofstream does not create them and would fail
// without throwing. The temporary stream closes at the end of the statement, so the file is
// complete when the function returns.
void WriteAll(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch directory holding assets/ and data/, with the engine pointed at both for the test.
class DesktopJavaBridgeTest : public testing::Test {
protected:
    // The engine paths are process-wide, so the old values are read before they are replaced and
    // TearDown can put them back. The bridge is installed last, once the machine id file and both
    // paths are in place.
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/velmira-android-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        previousAssets = engine::Resources::AssetRoot();
        previousData = engine::Application::persistentDataPath();
        engine::Resources::SetAssetRoot(root / "assets");
        engine::Application::persistentDataPath(root / "data");
        WriteAll(root / "machine-id", "0123456789abcdef0123456789abcdef\n");

        DesktopJavaBridge::Options options;
        options.machineIdPath = root / "machine-id";
        // Stands in for the desktop opener. Every target is recorded, even when the result says
        // the opener failed, so a test can tell "refused before opening" from "opened and failed".
        options.open = [this](const std::string& target) {
            opened.push_back(target);
            return openerWorks;
        };
        // Records the alert as "title|text" whatever it returns. False means there is no window to
        // show it in, and the bridge is then expected to use the log.
        options.alert = [this](const std::string& title, const std::string& text) {
            alerts.push_back(title + "|" + text);
            return hasWindow;
        };
        installed = std::make_unique<ScopedJavaBridge>(std::make_shared<DesktopJavaBridge>(options));
    }
    // The bridge goes first because its callbacks point at this fixture and its files live under
    // root. The scratch directory is removed only after the engine no longer points into it.
    void TearDown() override {
        installed.reset();
        engine::Resources::SetAssetRoot(previousAssets);
        engine::Application::persistentDataPath(previousData);
        fs::remove_all(root);
    }

    // Calls a static method of the utility class by name. R is the expected Java return type and
    // defaults to void, so calls without a result need no template argument.
    template <class R = void, class... A>
    R Utils(const std::string& method, A&&... args) {
        return AndroidJavaClass(kLMCoreUtilsClass).CallStatic<R>(method, std::forward<A>(args)...);
    }

    fs::path root;
    fs::path previousAssets;
    fs::path previousData;
    std::vector<std::string> opened;
    std::vector<std::string> alerts;
    // Answers returned by the open and alert callbacks. They are read at call time, so a test can
    // flip them after SetUp.
    bool openerWorks = true;
    bool hasWindow = false;
    std::unique_ptr<ScopedJavaBridge> installed;
};

}  // namespace

TEST_F(DesktopJavaBridgeTest, ReadsAppAssetsAndRefusesNamesThatLeaveTheFolder) {
    WriteAll(root / "assets" / "AppAssets" / "TapdbConf.json", "{\"a\":1}");
    // Sits one level above AppAssets, so "../secret.txt" names a file that really exists. The
    // exception below therefore comes from the refusal and not from a missing file.
    WriteAll(root / "assets" / "secret.txt", "outside");
    auto activity = VelmiraPlayer::currentActivity();

    EXPECT_EQ(Utils<std::string>("readTextFileFromAssets", activity, "TapdbConf.json"), "{\"a\":1}");
    EXPECT_THROW(Utils<std::string>("readTextFileFromAssets", activity, "missing.json"), JavaException);
    // One name for each way out: a parent step, an absolute path, which would replace the folder
    // when joined to it, parent steps written with backslashes, and an empty name, which would
    // mean the folder itself.
    for (const char* name : {"../secret.txt", "/etc/passwd", "sub\\..\\..\\secret.txt", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Utils<std::string>("readTextFileFromAssets", activity, name), JavaException);
    }
}

TEST_F(DesktopJavaBridgeTest, ActivityMethodsCheckTheyGotTheActivity) {
    auto activity = VelmiraPlayer::currentActivity();
    EXPECT_EQ(Utils<std::string>("getAppVersion", activity), engine::Application::version());
    EXPECT_EQ(Utils<std::string>("getAppName", activity), "Velmira");
    // The activity is the first argument of these methods; leaving it out, passing a string or
    // passing null must each raise an error instead of being ignored.
    EXPECT_THROW(Utils<std::string>("getAppVersion"), JavaException);
    EXPECT_THROW(Utils<std::string>("getAppVersion", "not an activity"), JavaException);
    EXPECT_THROW(Utils<std::string>("readTextFileFromAssets", nullptr, "TapdbConf.json"), JavaException);
}

// The id is 16 lowercase hex digits derived from both the machine id and the application id: the
// same pair gives the same id, and changing either one changes it.
TEST_F(DesktopJavaBridgeTest, DeviceIdIsStableAndDoesNotRevealTheMachineId) {
    std::string id = Utils<std::string>("getDeviceCRC");
    EXPECT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(Utils<std::string>("getDeviceCRC"), id);
    // An id cut straight out of the machine id would be found here as a substring.
    EXPECT_EQ(std::string("0123456789abcdef0123456789abcdef").find(id), std::string::npos);

    // No newline at the end here, while the fixture's file has one; both forms have to be
    // accepted.
    WriteAll(root / "other-id", "fedcba9876543210fedcba9876543210");
    EXPECT_NE(DesktopJavaBridge::DeviceId(root / "other-id", "com.norveldev.velmira"), id);
    EXPECT_NE(DesktopJavaBridge::DeviceId(root / "machine-id", "com.example.other"), id);
    // Matches the id from getDeviceCRC, which shows that the bridge uses this application id and
    // the machine id path given in its options.
    EXPECT_EQ(DesktopJavaBridge::DeviceId(root / "machine-id", "com.norveldev.velmira"), id);
}

// Four unusable inputs: too few digits, the right length but ending in 'g', which is no hex digit,
// an empty file and no file at all. Each must throw rather than yield an id that many machines
// would share.
TEST_F(DesktopJavaBridgeTest, DeviceIdFailsWithoutAUsableMachineId) {
    WriteAll(root / "short-id", "0123");
    WriteAll(root / "bad-id", "0123456789abcdef0123456789abcdeg");
    WriteAll(root / "empty-id", "");
    for (const char* name : {"short-id", "bad-id", "empty-id", "absent-id"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(DesktopJavaBridge::DeviceId(root / name, "com.norveldev.velmira"), JavaException);
    }
}

TEST_F(DesktopJavaBridgeTest, Base64RoundTripsAndRejectsBadInput) {
    struct Case {
        std::string plain;
        std::string encoded;
    };
    // The lengths cover all padding cases. "f" is 0x66, bits 01100110, split into 011001 and
    // 100000, that is 25 and 32, giving "Zg" and two pad signs; "fo" needs one and "foo" none. The
    // last case has an explicit length because its first byte is a zero that would otherwise end
    // the string.
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"中文", "5Lit5paH"},
                          {std::string("\0\xff", 2), "AP8="}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(Utils<std::string>("encodeBase64", c.plain), c.encoded);
        EXPECT_EQ(Utils<std::string>("decodeBase64", c.encoded), c.plain);
    }
    // Line breaks inside and after the text are skipped, so this decodes like "Zm9vYmFy".
    EXPECT_EQ(Utils<std::string>("decodeBase64", "Zm9v\nYmFy\n"), "foobar");
    // In order: a length that is no multiple of four, padding in the middle of a group, characters
    // outside the alphabet, and a group of nothing but padding.
    for (const char* bad : {"Zm9", "Z=9v", "Zm9v!!!!", "===="}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Utils<std::string>("decodeBase64", bad), JavaException);
    }
}

TEST_F(DesktopJavaBridgeTest, AlertUsesTheWindowWhenThereIsOneElseTheLog) {
    auto activity = VelmiraPlayer::currentActivity();
    {
        engine::LogCapture log;
        Utils("showAlertDialog", activity, "提示", "广告正在准备");
        // The window callback is asked first even though it answers false; the log is the fallback
        // after that.
        EXPECT_EQ(alerts, (std::vector<std::string>{"提示|广告正在准备"}));
        EXPECT_TRUE(log.Contains("提示")) << "no window: the alert goes to the log";
        EXPECT_TRUE(log.Contains("广告正在准备"));
    }
    hasWindow = true;
    // A fresh capture, made after the first one has ended, so the check for "Body" sees only the
    // second alert.
    engine::LogCapture log;
    Utils("showAlertDialog", activity, "Title", "Body");
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_FALSE(log.Contains("Body"));
}

TEST_F(DesktopJavaBridgeTest, ShareWritesTheTextNextToThePictureAndOpensThePicture) {
    fs::path picture = root / "data" / "datas" / "screencapture.jpg";
    WriteAll(picture, "jpeg");
    auto activity = VelmiraPlayer::currentActivity();

    // The text file takes the picture's name with the extension changed to .txt. Only the picture
    // is handed to the opener.
    Utils("openShareDialog", activity, "【标题】\n看看 https://example.com", picture.string());
    EXPECT_EQ(ReadAll(root / "data" / "datas" / "screencapture.txt"), "【标题】\n看看 https://example.com");
    EXPECT_EQ(opened, (std::vector<std::string>{picture.string()}));
    // Lists the whole folder so that a leftover temporary file would show up. Directory order is
    // unspecified, hence the sort before comparing.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root / "data" / "datas")) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"screencapture.jpg", "screencapture.txt"})) << "no temporary file left";
}

TEST_F(DesktopJavaBridgeTest, ShareFailuresReachTheCaller) {
    auto activity = VelmiraPlayer::currentActivity();
    // A missing picture must be noticed before the opener is called, which the empty list
    // confirms.
    EXPECT_THROW(Utils("openShareDialog", activity, "text", (root / "none.jpg").string()), JavaException);
    EXPECT_TRUE(opened.empty());

    fs::path picture = root / "data" / "datas" / "screencapture.jpg";
    WriteAll(picture, "jpeg");
    // Now the picture exists and the opener itself reports failure; that result must also arrive
    // as an exception.
    openerWorks = false;
    EXPECT_THROW(Utils("openShareDialog", activity, "text", picture.string()), JavaException);
}

TEST_F(DesktopJavaBridgeTest, ShareWithoutAPictureOpensTheTextFile) {
    // An empty picture path means text only: the text goes to share.txt in the data directory's
    // datas folder, and that file is opened by its absolute path.
    Utils("openShareDialog", VelmiraPlayer::currentActivity(), "just text", "");
    fs::path textFile = fs::absolute(root / "data" / "datas" / "share.txt");
    EXPECT_EQ(ReadAll(textFile), "just text");
    EXPECT_EQ(opened, (std::vector<std::string>{textFile.string()}));
}

TEST_F(DesktopJavaBridgeTest, LinkOpenerHandsTheAddressOverAsOneArgument) {
    AndroidJavaClass solvane(kSolvaneClass);
    // The space and the semicolon would split or end a command in a shell. The address must reach
    // the opener unchanged, as a single entry.
    solvane.CallStatic("OpenHpLink", "https://example.com/a b;c");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a b;c"}));
    // Would read as an option of the opener.
    EXPECT_THROW(solvane.CallStatic("OpenHpLink", "--help"), JavaException);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(DesktopJavaBridgeTest, UnknownClassesAndMethodsAreJavaErrors) {
    // An unknown class fails on construction, while an unknown method fails only when it is
    // called, for static and instance calls alike.
    EXPECT_THROW(AndroidJavaClass("com.example.Missing"), JavaException);
    EXPECT_THROW(Utils("noSuchMethod"), JavaException);
    EXPECT_THROW(VelmiraPlayer::currentActivity().Call("noSuchMethod"), JavaException);
}

TEST_F(DesktopJavaBridgeTest, FilesDirectoryIsCreatedUnderTheDataDirectory) {
    std::string dir = CurrentActivityFilesDir();
    // The scratch path may run through a symbolic link, so the expected value is resolved before
    // it is compared with the returned string.
    EXPECT_EQ(dir, fs::weakly_canonical(root / "data" / "files").string());
    EXPECT_TRUE(fs::is_directory(dir));

    // With no data directory there is nowhere to create the folder, and the answer is an empty
    // string rather than a relative path. TearDown restores the old path.
    engine::Application::persistentDataPath({});
    EXPECT_EQ(CurrentActivityFilesDir(), "");
}

TEST(ActivityFilesTest, ABridgeFailureGivesNoDirectoryAndALogLine) {
    auto bridge = std::make_shared<FakeJavaBridge>();
    // Makes the fake fail for the player class. CurrentActivityFilesDir must catch that itself:
    // its caller gets an empty string, and the log line names the function.
    bridge->Fail(VelmiraPlayer::kJavaClass);
    ScopedJavaBridge installed(bridge);
    engine::LogCapture log;
    EXPECT_EQ(CurrentActivityFilesDir(), "");
    EXPECT_TRUE(log.Contains("CurrentActivityFilesDir"));
}

TEST(VelmiraPlayerTest, MessagesReachTheNamedObjectsHandlerNextFrame) {
    // Declared first because the game object and its component need a living runtime.
    engine::Runtime runtime;
    auto* go = engine::GameObject::Create("LMADTarvoMgr");
    auto* receiver = go->AddComponent<engine::Component>();
    std::vector<std::string> got;
    receiver->RegisterMessageHandler("onADCloseCallback", [&](const std::string& arg) { got.push_back(arg); });

    VelmiraPlayer::SendMessage("LMADTarvoMgr", "onADCloseCallback", "video");
    // SendMessage only queues. The handler runs inside the next Step, so callers must not expect
    // an effect on return.
    EXPECT_TRUE(got.empty());
    runtime.Step();
    EXPECT_EQ(got, (std::vector<std::string>{"video"}));
}
