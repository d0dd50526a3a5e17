#pragma once
// Whether the player's data can be written: every writer of player data reports each save's
// outcome here, and the game tells the player once, in plain words, when saving stops working
// (a full disk, a folder that cannot be written) instead of losing a session's progress silently.
// Writers keep retrying on their next save; a save that works again clears the problem.

#include <string>

namespace engine {

class SaveHealth {
public:
    enum class Problem { None, DiskFull, NotWritable, Other };

    // `err` is the errno of the failed step (0 when unknown).
    static void ReportFailure(int err, const std::string& what);
    static void ReportSuccess();

    static Problem Current();
    static std::string LastError();
    // A problem that began since the player was last told; MarkTold() records that they were.
    static bool NeedsTelling();
    static void MarkTold();
    static void Reset();

    // What the player reads for each problem.
    static const char* MessageFor(Problem problem);
};

}  // namespace engine
