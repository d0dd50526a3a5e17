#pragma once
// The manifest of a scenario pack (manifest.json in the pack's folder): the script that starts
// the scenario and every file with its size and SHA-256. Names are checked when read, so a
// manifest from a server can never name a file outside its pack.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace scenario {

struct PackFile {
    std::string name;  // relative to the pack, '/' separated
    std::uint64_t size = 0;
    std::string sha256;  // lower-case hex
    bool operator==(const PackFile&) const = default;
};

class PackManifest {
public:
    static constexpr const char* kFileName = "manifest.json";
    static constexpr int kFormat = 1;
    // Limits on what a manifest may announce.
    static constexpr std::uint64_t kMaxFileBytes = 64ull * 1024 * 1024;
    static constexpr std::uint64_t kMaxPackBytes = 512ull * 1024 * 1024;
    static constexpr std::size_t kMaxManifestBytes = 1024 * 1024;

    std::string entry;  // the script "start from the beginning" runs
    // Empty, or the folder name of a sibling pack whose pictures and sounds this one uses when it
    // has none of its own (a translation of the story shares the shipped pack's media).
    std::string media;

    static std::optional<PackManifest> Parse(const std::string& text, std::string& why);
    std::string ToJson() const;

    // In the order the manifest lists them, which ToJson keeps: stored manifests and the server
    // compare byte for byte.
    const std::vector<PackFile>& files() const { return files_; }
    // Lists `file` last; false, and nothing listed, when a file of that name is listed already.
    bool Add(PackFile file);
    // Every picture and sound a script names is looked up here, by the game and by lint for each
    // line, so this does not grow with the pack.
    const PackFile* Find(const std::string& name) const;
    // The scripts of the pack (".txt" files), in manifest order.
    std::vector<std::string> Scripts() const;

    // A manifest for the files now in `dir` (the manifest itself left out), entry as given or the
    // first script; for tools that build packs.
    static PackManifest Describe(const std::filesystem::path& dir, const std::string& entry = {});

    // Checks every file in `dir` against the manifest; the first mismatch in `why`.
    // A file whose digest this process has already taken, and which has not changed on disk
    // since, is not read again (see FileDigests).
    bool Verify(const std::filesystem::path& dir, std::string& why) const;

private:
    std::vector<PackFile> files_;
    std::unordered_map<std::string, std::size_t> index_;  // name to its place in files_
};

// A relative, '/'-separated name that stays inside its folder.
bool IsSafePackName(const std::string& name);

}  // namespace scenario
