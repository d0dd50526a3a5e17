/*
 * Checks the log file behind Debug: its size stays bounded through rotation to a ".1" file, and
 * debug lines are written to it only when the debug level is selected. The log file and stderr
 * level are global, so the fixture silences stderr at the start and restores both settings at the
 * end. Each test works in a directory named after the process id.
 */
#include "platform/engine/Debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DebugLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmira-log-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Keeps the thousands of test lines off the terminal. It also matters to the level test,
        // which relies on debug output not being selected at the start.
        Debug::SetStderrLevel(LogLevel::None);
    }
    void TearDown() override {
        // Closes the log file before its directory is removed.
        Debug::SetLogFile("");
        Debug::SetStderrLevel(LogLevel::Info);
        fs::remove_all(dir);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(DebugLogFileTest, TheFileIsRotatedAtItsCapSoItCannotFillTheDisk) {
    const fs::path log = dir / "velmira.log";
    Debug::SetLogFile(log.string());
    const std::string line(1000, 'x');
    for (int i = 0; i < 3000; ++i) Debug::Log(line);  // about three times the cap
    Debug::Log("the newest line");
    ASSERT_TRUE(fs::exists(log.string() + ".1"));
    // The allowance of 2048 bytes covers a line of about 1000 characters that goes past the limit
    // before rotation happens.
    EXPECT_LE(fs::file_size(log), Debug::kLogFileLimit + 2048);
    EXPECT_LE(fs::file_size(log.string() + ".1"), Debug::kLogFileLimit + 2048);
    EXPECT_NE(Read(log).find("the newest line"), std::string::npos);

    // Reopening an existing large file counts what is already in it.
    Debug::SetLogFile("");
    Debug::SetLogFile(log.string());
    // About 1.1 MB more on top of what the file already holds. If the size count restarted at zero
    // on reopening, the old content plus the new could exceed the limit.
    for (int i = 0; i < 1100; ++i) Debug::Log(line);
    EXPECT_LE(fs::file_size(log), Debug::kLogFileLimit + 2048);
}

TEST_F(DebugLogFileTest, DebugLinesReachTheFileOnlyAtTheDebugLevel) {
    const fs::path log = dir / "velmira.log";
    Debug::SetLogFile(log.string());
    LogCapture capture;
    Debug::LogDebug("a whole progress record");
    Debug::Log("an info line");
    // Read while the log is still open, so each line must have reached the file by the time Log
    // returns. The exact match also proves that the debug line is absent.
    EXPECT_EQ(Read(log), "[info] an info line\n");
    // A capture receives debug lines whatever the level is; only the output is filtered.
    EXPECT_EQ(capture.Texts(LogLevel::Debug), std::vector<std::string>{"a whole progress record"});

    Debug::SetStderrLevel(LogLevel::Debug);
    Debug::LogDebug("asked for");
    EXPECT_NE(Read(log).find("[debug] asked for"), std::string::npos);
    LogLevel parsed = LogLevel::None;
    EXPECT_TRUE(ParseLogLevel("debug", parsed));
    EXPECT_EQ(parsed, LogLevel::Debug);
}

}  // namespace
