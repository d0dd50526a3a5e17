/*
 * Turns asset names into files below one process-wide asset root and reads them as text, pictures,
 * sounds or raw bytes. A name that no cache answers is checked, joined to its folder and, for
 * named assets, tried with a list of extensions until a regular file turns up. The caches are
 * keyed by name alone, so changing the root empties them. The asynchronous forms queue their work
 * on the current runtime for the end of the next frame, then call back and complete their
 * operation.
 */
#include "platform/engine/Resources.h"

#include <map>

#include "platform/engine/Debug.h"
#include "platform/engine/FileBytes.h"
#include "platform/engine/Prefabs.h"
#include "platform/engine/Runtime.h"

namespace engine {
namespace {

std::filesystem::path& Root() {
    static std::filesystem::path root = "assets";
    return root;
}

// Pictures are shared while something shows them and let go with the last user: kept for good,
// every background a long story has shown would stay in memory.
std::map<std::string, std::weak_ptr<Texture2D>>& TextureCache() {
    static std::map<std::string, std::weak_ptr<Texture2D>> cache;
    return cache;
}

AudioClipCache& AudioCache() {
    static AudioClipCache cache;
    return cache;
}

// The first existing file among name + each extension.
std::optional<std::filesystem::path> FindWithExtension(
    const std::filesystem::path& base, std::initializer_list<const char*> extensions) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    for (const char* ext : extensions) {
        std::filesystem::path candidate = base;
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

// The order is the priority: with both x.csv and x.txt present, "x" reads x.csv. The empty
// extension comes last and lets a name carry its own, so "x.csv" is found after x.csv.csv and the
// others fail.
constexpr auto kTextExtensions = {".csv", ".txt", ".json", ".bytes", ""};
constexpr auto kPictureExtensions = {".png", ".jpg", ".jpeg", ""};
constexpr auto kAudioExtensions = {".ogg", ".wav", ".mp3", ""};

}  // namespace

bool IsSafeAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    // A backslash separates folders on Windows and a NUL ends a C path early, so either could open
    // a file other than the one checked.
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // Checks one segment per round. "a//b" and "a/" are refused for their empty segment and
    // "a/../b" for its second one, while "a..b" passes, since only a whole segment of dots counts.
    while (true) {
        std::size_t slash = name.find('/', start);
        std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

void Resources::SetAssetRoot(std::filesystem::path root) {
    Root() = std::move(root);
    // Without this, a name loaded under the old root could still be answered from the cache.
    UnloadUnusedAssets();
}

const std::filesystem::path& Resources::AssetRoot() { return Root(); }

// Only checks and joins; whether the file exists is left to the caller.
std::optional<std::filesystem::path> Resources::ResolveName(const std::string& folder,
                                                            const std::string& name) {
    if (!IsSafeAssetName(name)) {
        Debug::LogError("Resources: refused asset name \"" + name +
                        "\" (names are relative and stay inside " + folder + "/)");
        return std::nullopt;
    }
    return Root() / folder / name;
}

std::optional<TextAsset> Resources::LoadText(const std::string& name) {
    auto base = ResolveName("Resources", name);
    if (!base) return std::nullopt;
    auto path = FindWithExtension(*base, kTextExtensions);
    auto text = path ? ReadFileBytes(*path) : std::nullopt;
    if (!text) {
        Debug::LogError("Resources: no text asset named \"" + name + "\"");
        return std::nullopt;
    }
    return TextAsset{name, std::move(*text)};
}

std::shared_ptr<Texture2D> Resources::LoadTexture(const std::string& name) {
    auto& cache = TextureCache();
    if (auto it = cache.find(name); it != cache.end()) {
        if (auto shared = it->second.lock()) return shared;
    }
    // A miss is the moment to sweep out entries whose picture is gone, so the map does not grow
    // with every name ever shown.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    auto texture = DecodeTexture(Root(), name);
    // A failure is not remembered, so the next call looks at the disk again.
    if (texture) cache[name] = texture;
    return texture;
}

// Takes the root as a parameter and touches neither Root() nor the texture cache, both of which
// are unguarded shared state.
std::shared_ptr<Texture2D> Resources::DecodeTexture(const std::filesystem::path& root,
                                                    const std::string& name) {
    if (!IsSafeAssetName(name)) {
        Debug::LogError("Resources: refused asset name \"" + name +
                        "\" (names are relative and stay inside Resources/)");
        return nullptr;
    }
    auto path = FindWithExtension(root / "Resources" / name, kPictureExtensions);
    auto bytes = path ? ReadFileBytes(*path) : std::nullopt;
    if (!bytes) {
        Debug::LogError("Resources: no picture named \"" + name + "\"");
        return nullptr;
    }
    auto texture = Texture2D::DecodeLater(std::move(*bytes), name);
    if (!texture) {
        Debug::LogError("Resources: picture \"" + name + "\" could not be decoded");
        return nullptr;
    }
    return texture;
}

std::shared_ptr<AudioClip> Resources::LoadAudio(const std::string& name) {
    // A sound still held is returned before the name check and the file search.
    if (auto held = AudioCache().Held(name)) return held;
    auto base = ResolveName("Resources", name);
    if (!base) return nullptr;
    auto path = FindWithExtension(*base, kAudioExtensions);
    auto clip = path ? AudioCache().Load(name, name, *path) : nullptr;
    if (!clip) Debug::LogError("Resources: no sound named \"" + name + "\"");
    return clip;
}

// Logs nothing, unlike the loaders. Any kind counts: with only x.png present, "x" exists although
// LoadText("x") fails.
bool Resources::Exists(const std::string& name) {
    if (!IsSafeAssetName(name)) return false;
    auto base = Root() / "Resources" / name;
    return FindWithExtension(base, kTextExtensions) ||
           FindWithExtension(base, kPictureExtensions) || FindWithExtension(base, kAudioExtensions);
}

std::shared_ptr<AsyncOperation> Resources::LoadTextAsync(
    const std::string& name, std::function<void(std::optional<TextAsset>)> done) {
    auto op = std::make_shared<AsyncOperation>();
    // The closure owns copies of the name and the callback, since the caller's references may be
    // gone a frame later.
    Runtime::Current().ScheduleEndOfFrame(1, [name, done = std::move(done), op] {
        auto text = LoadText(name);
        if (done) done(std::move(text));
        // Completed after the callback, so code that sees the operation done finds the callback's
        // effects in place.
        op->Complete();
    });
    return op;
}

std::shared_ptr<AsyncOperation> Resources::LoadTextureAsync(
    const std::string& name, std::function<void(std::shared_ptr<Texture2D>)> done) {
    auto op = std::make_shared<AsyncOperation>();
    Runtime::Current().ScheduleEndOfFrame(1, [name, done = std::move(done), op] {
        auto texture = LoadTexture(name);
        if (done) done(texture);
        op->Complete();
    });
    return op;
}

std::shared_ptr<AsyncOperation> Resources::LoadPrefabAsync(const std::string& name,
                                                           std::function<void(bool)> done) {
    auto op = std::make_shared<AsyncOperation>();
    Runtime::Current().ScheduleEndOfFrame(1, [name, done = std::move(done), op] {
        bool found = Prefabs::Exists(name);
        if (!found) Debug::LogError("Resources: no prefab named \"" + name + "\"");
        if (done) done(found);
        op->Complete();
    });
    return op;
}

std::optional<std::string> Resources::ReadAppAsset(const std::string& relativePath) {
    // No extensions are tried here: the path must include the full file name.
    auto path = ResolveName("AppAssets", relativePath);
    if (!path) return std::nullopt;
    return ReadFileBytes(*path);
}

void Resources::UnloadUnusedAssets() {
    // Pictures in use live on with their holders, but the next load of such a name decodes a
    // second copy.
    TextureCache().clear();
    AudioCache().Clear();
}

}  // namespace engine
