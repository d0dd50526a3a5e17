#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

// Runs the built game with `arguments` (shell words) and `input` on its standard input; its
// output and errors together.
std::string RunGame(const std::string& arguments, int& exitCode, const std::string& input = "") {
    const std::string command = "printf '" + input + "' | " + std::string(VELMIRA_BINARY) +
                                " --assets '" + (testsupport::SourceDir() / "assets").string() +
                                "' " + arguments + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Started without --log-level, the game shows warnings and errors only, and a desktop without a
// house-ad server is nothing to warn about.
TEST(CommandLineRunTest, QuietByDefault) {
    const fs::path dataDir = fs::path(::testing::TempDir()) / "quiet-by-default";
    fs::remove_all(dataDir);
    int code = -1;
    const std::string out = RunGame("--headless --script - --data-dir '" + dataDir.string() + "'",
                                    code, "seconds 3\\n");
    EXPECT_EQ(code, 0) << out;
    for (const char* level : {"[info]", "[warning]", "[error]"})
        EXPECT_EQ(out.find(level), std::string::npos) << out;
    fs::remove_all(dataDir);
}

// Options and arguments that cannot work are refused with a word on why, and change nothing.
TEST(CommandLineRunTest, RefusesWhatItCannotDo) {
    const fs::path dataDir = fs::path(::testing::TempDir()) / "refusals";
    fs::remove_all(dataDir);
    struct Case {
        std::string arguments;
        int exitCode;
        std::string says;
    };
    const Case cases[] = {
        {"--lang ja --headless --script /dev/null", 2, "no texts in \"ja\""},
        {"--lang en_US.UTF-8 --console", 2, "no texts in \"en_US.UTF-8\""},
        {"xprefs", 2, "usage: velmira xprefs dump"},
        {"prefs list", 0, ""},
    };
    for (const Case& c : cases) {
        int code = -1;
        const std::string out =
            RunGame(c.arguments + " --data-dir '" + dataDir.string() + "'", code);
        EXPECT_EQ(code, c.exitCode) << c.arguments << ": " << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.arguments << ": " << out;
        EXPECT_EQ(out.find("unknown command"), std::string::npos) << c.arguments << ": " << out;
        EXPECT_FALSE(fs::exists(dataDir)) << c.arguments << " made the data directory";
    }
}

// The support commands start without the window's, sound's, voice's, network's, line editor's,
// crypto, picture and pattern libraries; a whole lint loads the picture decoders to read the
// pictures, and a run that draws loads what it draws with. The dynamic loader names every library
// it opens.
TEST(CommandLineRunTest, LoadsLibrariesOnlyWhereUsed) {
    if (!VELMIRA_LAZY_LINK) GTEST_SKIP() << "built with every library loaded at exec";
    const fs::path dataDir = fs::path(::testing::TempDir()) / "loads-libraries";
    const fs::path noAssets = fs::path(::testing::TempDir()) / "loads-libraries-no-assets";
    const fs::path shot = fs::path(::testing::TempDir()) / "loads-libraries.png";
    fs::remove_all(dataDir);
    fs::create_directories(noAssets);
    const std::string data = " --data-dir '" + dataDir.string() + "'";
    const char* const heavy[] = {"libSDL2-2.0",   "libSDL2_ttf",  "libSDL2_mixer", "libSDL2_image",
                                 "libfontconfig", "libespeak-ng", "libcurl",       "libedit",
                                 "libcrypto",     "libpng16",     "libjpeg",       "libpcre2-8"};
    struct Case {
        std::string arguments;
        std::string input;
        std::vector<std::string> loads;  // of `heavy`; the rest must not load
        std::vector<std::string> mayLoad = {};
    };
    const Case cases[] = {
        {"--help", "", {}},
        {"prefs list" + data, "", {}},
        {"xprefs dump" + data, "", {}},
        {"lint", "", {"libpng16", "libjpeg"}},  // the pack is digested by the game's own SHA-256
        {"lint --assets '" + noAssets.string() + "'", "", {}},
        // Its first frames show the logo, a JPEG, which decodes without SDL_image.
        {"--headless --ads-off --script -" + data,
         "frames 2\\nscreenshot " + shot.string() + "\\n",
         {"libSDL2-2.0", "libSDL2_ttf", "libfontconfig", "libpng16", "libjpeg"},
         // GLib, under the text shaper, may need PCRE2 for itself.
         {"libpcre2-8"}},
    };
    setenv("LD_DEBUG", "files", 1);
    for (const Case& c : cases) {
        int code = -1;
        const std::string out = RunGame(c.arguments, code, c.input);
        for (const char* library : heavy) {
            if (std::find(c.mayLoad.begin(), c.mayLoad.end(), library) != c.mayLoad.end()) continue;
            const bool wanted = std::find(c.loads.begin(), c.loads.end(), library) != c.loads.end();
            const bool loaded = out.find(std::string("file=") + library) != std::string::npos;
            EXPECT_EQ(loaded, wanted)
                << c.arguments << (wanted ? " did not load " : " loaded ") << library;
        }
    }
    unsetenv("LD_DEBUG");
    EXPECT_TRUE(fs::exists(shot)) << "the drawing run drew nothing";
    fs::remove_all(dataDir);
    fs::remove_all(noAssets);
    fs::remove(shot);
}

}  // namespace
