#pragma once
// Debug log of the runtime: information, warnings, errors and exceptions go to stderr and to the
// log file under the data directory; tests install a LogCapture to assert exact lines.

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2, Exception = 3, None = 4 };

struct LogLine {
    LogLevel level;
    std::string text;
};

const char* LogLevelName(LogLevel level);
// Parses "debug", "info", "warning", "error", "exception" or "none"; false when the name is unknown.
bool ParseLogLevel(std::string_view name, LogLevel& out);

class Debug {
public:
    // Bulky developer detail (a whole progress record, say): kept in memory for captures and
    // "lines since", written to stderr and the file only when the stderr level is Debug.
    static void LogDebug(std::string_view text);
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void LogException(const std::exception& e);
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are not written to stderr (the file and captures get everything).
    static void SetStderrLevel(LogLevel level);
    // Opens (appending) the log file; an empty path closes it. Once the file passes
    // kLogFileLimit bytes it is renamed to "<path>.1" (replacing an older one) and a new file
    // is begun, so the log can never fill the disk.
    static void SetLogFile(const std::string& path);
    static constexpr std::uintmax_t kLogFileLimit = 1024 * 1024;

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
