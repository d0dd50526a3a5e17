/*
 * Keeps the latest save failure in one mutex-guarded state, so that a writer thread can report it
 * and another thread can tell the player. A failure report stores the problem and its text; the
 * telling side polls NeedsTelling, shows MessageFor's text, then calls MarkTold to silence repeats
 * of the same problem.
 */
#include "platform/engine/SaveHealth.h"

#include <cerrno>
#include <mutex>

namespace engine {
namespace {

// Reports come from the main thread and from the background writer.
struct State {
    std::mutex mutex;
    SaveHealth::Problem problem = SaveHealth::Problem::None;
    SaveHealth::Problem told = SaveHealth::Problem::None;
    std::string lastError;
};

// Built on first call, which C++ makes thread-safe, so a report during static initialization also
// finds a live mutex.
State& S() {
    static State state;
    return state;
}

SaveHealth::Problem Classify(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT: return SaveHealth::Problem::DiskFull;
        case EROFS:
        case EACCES:
        case EPERM: return SaveHealth::Problem::NotWritable;
        default: return SaveHealth::Problem::Other;
    }
}

}  // namespace

void SaveHealth::ReportFailure(int err, const std::string& what) {
    std::lock_guard lock(S().mutex);
    S().problem = Classify(err);
    S().lastError = what;
}

void SaveHealth::ReportSuccess() {
    std::lock_guard lock(S().mutex);
    // lastError stays, so LastError can still return the text of a failure that is over.
    S().problem = Problem::None;
    S().told = Problem::None;  // should it fail again later, the player hears of it again
}

SaveHealth::Problem SaveHealth::Current() {
    std::lock_guard lock(S().mutex);
    return S().problem;
}
std::string SaveHealth::LastError() {
    std::lock_guard lock(S().mutex);
    return S().lastError;
}
bool SaveHealth::NeedsTelling() {
    std::lock_guard lock(S().mutex);
    // Compares kinds, not reports: after DiskFull is told, another ENOSPC gives false, but EACCES
    // gives true.
    return S().problem != Problem::None && S().problem != S().told;
}
void SaveHealth::MarkTold() {
    std::lock_guard lock(S().mutex);
    S().told = S().problem;
}
void SaveHealth::Reset() {
    std::lock_guard lock(S().mutex);
    S().problem = Problem::None;
    S().told = Problem::None;
    S().lastError.clear();
}

const char* SaveHealth::MessageFor(Problem problem) {
    switch (problem) {
        case Problem::DiskFull: return "无法存档：磁盘空间已满。\n请腾出一些空间，\n游戏会在下次存档时重试。";
        case Problem::NotWritable: return "无法存档：存档文件夹不能写入。\n请检查文件夹的权限，\n游戏会在下次存档时重试。";
        case Problem::Other: return "无法存档。\n游戏会在下次存档时重试。";
        case Problem::None: break;
    }
    return "";
}

}  // namespace engine
