/*
 * Shares encoded sounds by key: Load first asks Held, and reads the file only when no live clip is
 * found. Each entry watches its clip weakly, and small clips are also owned by the cache.
 */
#include "platform/engine/AudioClip.h"

#include "platform/engine/FileBytes.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClipCache::Held(const std::string& key) {
    auto it = clips_.find(key);
    if (it == clips_.end()) return nullptr;
    if (auto clip = it->second.clip.lock()) return clip;
    // The last holder has gone, so the dead entry goes too.
    clips_.erase(it);
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClipCache::Load(const std::string& key, const std::string& name,
                                                const std::filesystem::path& file) {
    if (auto held = Held(key)) return held;
    auto bytes = ReadFileBytes(file);
    if (!bytes) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->path = file.string();
    clip->bytes = std::make_shared<const std::string>(std::move(*bytes));
    std::erase_if(clips_, [](const auto& kv) { return kv.second.clip.expired(); });
    // A clip of exactly 65536 bytes is still kept; one byte more and it lives only as long as its
    // users.
    clips_[key] = {clip, clip->bytes->size() <= kKeptBytes ? clip : nullptr};
    return clip;
}

}  // namespace engine
