#pragma once
// Named assets under the asset root's Resources/ folder, and the app asset files under
// AppAssets/. Names are relative and checked: no absolute paths, no "..", no backslashes.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/AudioClip.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Texture2D.h"

namespace engine {

class Resources {
public:
    // Asset root: holds Resources/ and AppAssets/.
    static void SetAssetRoot(std::filesystem::path root);
    static const std::filesystem::path& AssetRoot();

    // "CSV/ChapterDataMaster" reads Resources/CSV/ChapterDataMaster.{csv,txt,json}. A missing
    // file or a refused name logs an error and yields nothing.
    static std::optional<TextAsset> LoadText(const std::string& name);
    // Resources/<name>.{png,jpg,jpeg}; decoded once and shared while anything holds it.
    static std::shared_ptr<Texture2D> LoadTexture(const std::string& name);
    // The same picture below the asset root `root`, decoded afresh, past the cache: safe from any
    // thread, for pictures decoded ahead of the screen that shows them.
    static std::shared_ptr<Texture2D> DecodeTexture(const std::filesystem::path& root,
                                                    const std::string& name);
    // Resources/<name>.{ogg,wav,mp3}
    static std::shared_ptr<AudioClip> LoadAudio(const std::string& name);
    static bool Exists(const std::string& name);

    // Asynchronous forms complete on a later frame; the callback runs on the main thread.
    static std::shared_ptr<AsyncOperation> LoadTextAsync(
        const std::string& name, std::function<void(std::optional<TextAsset>)> done);
    static std::shared_ptr<AsyncOperation> LoadTextureAsync(
        const std::string& name, std::function<void(std::shared_ptr<Texture2D>)> done);
    // A prefab by name, built later by the caller; completes on a later frame with whether the
    // prefab exists.
    static std::shared_ptr<AsyncOperation> LoadPrefabAsync(const std::string& name,
                                                           std::function<void(bool found)> done);

    // App asset files (AppAssets/<relative path>), read whole; nothing when absent or refused.
    static std::optional<std::string> ReadAppAsset(const std::string& relativePath);

    // The checked path of a name below `folder` of the asset root, or nothing (error logged).
    static std::optional<std::filesystem::path> ResolveName(const std::string& folder,
                                                            const std::string& name);
    // Drops the picture and sound caches.
    static void UnloadUnusedAssets();
};

// True when `name` is a safe relative asset name: not empty, no absolute path, no "..", no
// backslash, no empty segment, no NUL.
bool IsSafeAssetName(const std::string& name);

}  // namespace engine
