#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    // No display and no sound card in tests: SDL uses its dummy drivers.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Tests find the shipped assets and fixtures from the source tree.
    setenv("VELMIRA_SOURCE_DIR", VELMIRA_SOURCE_ROOT, 0);
    // Each test program gets a scratch folder of its own (TempDir reads TEST_TMPDIR): tests name
    // their folders after themselves, and test runs of other checkouts on the same machine would
    // otherwise work in the same ones.
    std::string scratch;
    if (!std::getenv("TEST_TMPDIR")) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmira-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            scratch = pattern;
            setenv("TEST_TMPDIR", (scratch + "/").c_str(), 1);
        }
    }
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
    return result;
}
