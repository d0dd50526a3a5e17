#pragma once
// Debug log of the runtime: information, warnings, errors and exceptions go to stderr and to the
// log file under the data directory; tests install a LogCapture to assert exact lines.

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3, None = 4 };

struct LogLine {
    LogLevel level;
    std::string text;
};

const char* LogLevelName(LogLevel level);
// Parses "info", "warning", "error", "exception" or "none"; false when the name is unknown.
bool ParseLogLevel(std::string_view name, LogLevel& out);

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void LogException(const std::exception& e);
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are not written to stderr (the file and captures get everything).
    static void SetStderrLevel(LogLevel level);
    // Opens (appending) the log file; an empty path closes it.
    static void SetLogFile(const std::string& path);

    // Every line written since the process started, counted; used to find "lines since".
    static std::size_t LineCount();
    static std::vector<LogLine> LinesSince(std::size_t index);
    // Keeps at most this many lines in memory for LinesSince (older ones drop off).
    static constexpr std::size_t kHistoryLimit = 4096;
};

// Collects every line logged while it lives; captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    friend class Debug;
    void Add(const LogLine& line);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
