#pragma once
// A sound loaded from the assets, kept encoded (WAV, OGG, MP3); the audio backend decodes it.

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

struct AudioClip {
    std::string name;
    std::string path;
    std::shared_ptr<const std::string> bytes;
};

// Sounds read from files, shared while anything holds them. Short ones are kept after that too:
// an effect is played again and again (a tap, a page turn) and costs a few kilobytes, while a
// scene's music is most of a megabyte that nothing needs once what played it has gone.
class AudioClipCache {
public:
    static constexpr std::size_t kKeptBytes = 64 * 1024;

    // The clip under `key`, read from `file` (named `name`) when it is not held; nullptr when the
    // file cannot be read.
    std::shared_ptr<AudioClip> Load(const std::string& key, const std::string& name,
                                    const std::filesystem::path& file);
    // The clip under `key` if anything holds it or it is kept, without looking for its file.
    std::shared_ptr<AudioClip> Held(const std::string& key);
    void Clear() { clips_.clear(); }

private:
    struct Cached {
        std::weak_ptr<AudioClip> clip;
        std::shared_ptr<AudioClip> kept;  // set for short sounds only
    };
    std::map<std::string, Cached> clips_;
};

}  // namespace engine
