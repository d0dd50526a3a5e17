// The checksummed store: the frame's parser, the JSON body, and the whole load with its fallback
// to the Base64 backup, over bytes held in memory. The input is the file, optionally followed by
// "|BK|" and the backup's text. Whatever the load takes must save and read back as the same body.
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/prefs/SaveFrame.h"
#include "framework/prefs/XPlayerPrefsSaveModel.h"
#include "platform/engine/Debug.h"

using namespace com::quennel::lumora;

namespace {
constexpr char kFileName[] = "xplayerprefs.sav";
}

namespace {

// The file and the backup as given; writes go nowhere but are seen to succeed.
class MemoryOps : public SaveFileOps {
public:
    std::vector<std::uint8_t> file;
    bool hasFile = false;
    std::map<std::string, std::string> backups;

    bool Exists(const std::filesystem::path&) override { return hasFile; }
    std::vector<std::uint8_t> ReadAll(const std::filesystem::path&) override { return file; }
    void CreateDirectories(const std::filesystem::path&) override {}
    std::string ReadBackup(const std::string& key, const std::string& fallback) override {
        auto it = backups.find(key);
        return it == backups.end() ? fallback : it->second;
    }
    void StoreBackup(const std::string& key, const std::string& text) override { backups[key] = text; }
    bool FlushBackup() override { return true; }
    int Open(const char*, int, mode_t) override { return 1000; }
    ssize_t Write(int, const void*, std::size_t size) override { return static_cast<ssize_t>(size); }
    int Fsync(int) override { return 0; }
    int Close(int) override { return 0; }
    int Rename(const char*, const char*) override { return 0; }
    int Unlink(const char*) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrLevel(engine::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("|BK|");
    const std::string_view fileBytes = input.substr(0, split);

    const std::span<const std::uint8_t> bytes(data, fileBytes.size());
    SaveFrame frame = SaveFrame::Parse(bytes);
    if (frame.ok() && !frame.truncated && frame.trailingBytes == 0) {
        if (SaveFrame::Build(frame.body) != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) std::abort();
    }
    if (frame.ok()) {
        try {
            const std::string body(frame.body.begin(), frame.body.end());
            std::string once = XPlayerPrefsSaveModel::FromJson(body).Serialize();
            if (XPlayerPrefsSaveModel::FromJson(once).Serialize() != once) std::abort();
        } catch (const std::runtime_error&) {
        }
    }

    auto ops = std::make_shared<MemoryOps>();
    ops->hasFile = !fileBytes.empty();
    ops->file.assign(bytes.begin(), bytes.end());
    if (split != std::string_view::npos)
        ops->backups[std::string(kFileName) + XPlayerPrefsSaveModel::BK_SUFFIX] =
            std::string(input.substr(split + 4));
    XPlayerPrefsSaveModel model(ops);
    model.LoadFromData("/fuzz", kFileName);
    const std::string loaded = model.Serialize();
    model.Save("/fuzz", kFileName, {});
    if (!model.ChunkData().empty()) {
        SaveFrame saved = SaveFrame::Parse(model.ChunkData());
        if (!saved.ok() || std::string(saved.body.begin(), saved.body.end()) != loaded) std::abort();
    }
    return 0;
}
