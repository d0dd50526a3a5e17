#pragma once
// GPU (or software renderer) copies of engine pictures, uploaded once per picture and again only
// when the picture's version changes. A picture is known by its identity (the shared object it
// lives in), not its address, so a new picture that happens to reuse a freed one's memory is
// uploaded afresh. Copies of pictures that no longer exist are released at the end of the frame.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Texture2D.h"
#include "platform/render/SdlDeleter.h"

namespace render {

class TextureCache {
public:
    struct Upload {
        SDL_Texture* texture = nullptr;  // nullptr for an empty picture
        bool opaque = false;             // every pixel has alpha 255
    };
    struct Stats {
        std::uint64_t uploads = 0;
        std::size_t cached = 0;
        std::size_t bytes = 0;
    };

    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    Upload Get(const std::shared_ptr<engine::Texture2D>& picture);
    void EndFrame();
    Stats stats() const;

private:
    struct Entry {
        std::weak_ptr<engine::Texture2D> owner;
        std::uint32_t version = 0;
        int width = 0, height = 0;
        bool opaque = false;
        TexturePtr texture;
    };

    SDL_Renderer* renderer_;
    std::unordered_map<const engine::Texture2D*, Entry> entries_;
    std::vector<std::uint8_t> scratch_;
    std::uint64_t uploads_ = 0;
};

}  // namespace render
