#pragma once
// "velmira xprefs": how a support engineer reads and edits a player's checksummed store.
//   dump   [--data-dir DIR]   where the store loads from (file, backup or empty), IsLoaded, and
//                             every pool with its entries
//   verify [--data-dir DIR]   checks the file's frame: exit 0 valid, 1 damaged (naming the check
//                             that fails: tag, length, crc or body), 3 no file
//   set KEY VALUE --int|--float|--bool|--string [--data-dir DIR]
//                             writes one value through XPlayerPrefs and saves it
// Without --data-dir the runtime's data directory is used. Usage errors exit with 2.

#include <ostream>
#include <string>
#include <vector>

namespace com::quennel::lumora {

class XPrefsTool {
public:
    enum ExitCode { Ok = 0, Damaged = 1, Failed = 1, Usage = 2, NoFile = 3 };

    // `args` are the words after "xprefs".
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace com::quennel::lumora
