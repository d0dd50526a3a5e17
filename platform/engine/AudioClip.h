#pragma once
// A sound loaded from the assets, kept encoded (WAV, OGG, MP3); the audio backend decodes it.

#include <memory>
#include <string>

namespace engine {

struct AudioClip {
    std::string name;
    std::string path;
    std::shared_ptr<const std::string> bytes;
};

}  // namespace engine
