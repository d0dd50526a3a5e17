// Player preferences as found on disk: any playerprefs.json loads (whole, in part, or empty),
// and what it loads saves and loads again as the same entries. The file lives in a fresh
// directory of this process, on /dev/shm when there is one so the saves' fsyncs cost nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

fs::path dataDir;

bool Same(const std::vector<PlayerPrefs::Entry>& a, const std::vector<PlayerPrefs::Entry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].kind != b[i].kind || a[i].text != b[i].text) return false;
    return true;
}

void RemoveDir() {
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrLevel(engine::LogLevel::None);
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    dataDir = base / ("velmira-fuzz-prefs-" + std::to_string(getpid()));
    fs::create_directories(dataDir);
    std::atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(dataDir / "playerprefs.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PlayerPrefs::Load(dataDir, PlayerPrefs::LoadMode::ReadOnly);
    const auto loaded = PlayerPrefs::List();
    for (const auto& entry : loaded) {
        PlayerPrefs::GetString(entry.key);
        PlayerPrefs::GetInt(entry.key);
        PlayerPrefs::GetFloat(entry.key);
    }
    if (!PlayerPrefs::Save()) std::abort();
    PlayerPrefs::Load(dataDir, PlayerPrefs::LoadMode::ReadOnly);
    if (!Same(PlayerPrefs::List(), loaded)) std::abort();
    return 0;
}
