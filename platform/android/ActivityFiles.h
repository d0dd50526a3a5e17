#pragma once
// The current activity's files directory, as the game asks for it. On a device this is the
// activity's getFilesDir(); the desktop answers with the data directory's files/ folder.

#include <string>

namespace android {

// Canonical path of the files directory (created when missing); empty when there is none.
std::string CurrentActivityFilesDir();

}  // namespace android
