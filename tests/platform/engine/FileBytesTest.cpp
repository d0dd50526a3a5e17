/*
 * Checks that ReadFileBytes returns a regular file's exact content and an empty optional for
 * anything else. An empty file is still a success, distinct from a missing one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/engine/FileBytes.h"

namespace {

namespace fs = std::filesystem;

TEST(FileBytesTest, AWholeFileComesBackByteForByteAndAnythingElseIsNothing) {
    const fs::path dir =
        fs::temp_directory_path() / ("velmira-filebytes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 3 MiB plus 17 bytes, so the size is no multiple of a usual buffer and the last read is a
    // partial one. The fixed seed gives the same bytes on every run.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    std::mt19937 random(7);
    for (char& c : big) c = static_cast<char>(random());
    const std::string cases[] = {"", "x", std::string("\0\xff\n", 3), big};
    int n = 0;
    for (const std::string& bytes : cases) {
        const fs::path file = dir / ("f" + std::to_string(n++));
        std::ofstream(file, std::ios::binary) << bytes;
        const auto read = engine::ReadFileBytes(file);
        ASSERT_TRUE(read) << bytes.size();
        EXPECT_TRUE(*read == bytes) << bytes.size() << " bytes came back as " << read->size();
    }
    EXPECT_FALSE(engine::ReadFileBytes(dir / "missing"));
    EXPECT_FALSE(engine::ReadFileBytes(dir));  // a folder
    // Opening a pipe for reading normally blocks until a writer appears. None ever does here, so a
    // reader that tried would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(engine::ReadFileBytes(dir / "pipe"));  // not a file: never waited on
    fs::remove_all(dir);
}

}  // namespace
