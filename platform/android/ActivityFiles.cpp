#include "platform/android/ActivityFiles.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Application.h"

namespace android {

std::string CurrentActivityFilesDir() {
    const auto& data = engine::Application::persistentDataPath();
    if (data.empty()) return {};
    std::filesystem::path dir = data / "files";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return {};
    return std::filesystem::weakly_canonical(dir, ec).string();
}

}  // namespace android
