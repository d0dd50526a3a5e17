#include "platform/engine/Texture2D.h"

#include <SDL_image.h>

#include <cstring>

namespace engine {

Texture2D::Texture2D(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0) {}

namespace {

// RGBA rows of PNG or JPEG bytes; false when they do not decode.
bool DecodeRgba(const std::string& bytes, int& width, int& height,
                std::vector<std::uint8_t>& pixels) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    width = rgba->w;
    height = rgba->h;
    pixels.assign(static_cast<std::size_t>(rgba->w) * rgba->h * 4, 0);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::Decode(const std::string& bytes, const std::string& name) {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    if (!DecodeRgba(bytes, width, height, pixels)) return nullptr;
    auto texture = std::make_shared<Texture2D>();
    texture->SetPixels(width, height, std::move(pixels));
    texture->name(name);
    texture->encoded_ = std::make_shared<const std::string>(bytes);
    return texture;
}

const std::vector<std::uint8_t>& Texture2D::pixels() const {
    Restore();
    return pixels_;
}

bool Texture2D::ReleasePixels() {
    if (released_) return true;
    if (!encoded_) return false;
    std::vector<std::uint8_t>().swap(pixels_);
    released_ = true;
    return true;
}

void Texture2D::Restore() const {
    if (!released_) return;
    released_ = false;
    int width = 0, height = 0;
    // The same bytes decoded before; should they fail now, the picture reads as transparent
    // rather than as a different size.
    if (!DecodeRgba(*encoded_, width, height, pixels_) || width != width_ || height != height_)
        pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

void Texture2D::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    released_ = false;
    encoded_.reset();
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    pixels_.resize(static_cast<std::size_t>(width) * height * 4);
    ++version_;
}

Texture2D::Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    Restore();
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Restore();
    encoded_.reset();  // the pixels are the picture's own now
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    ++version_;
}

}  // namespace engine
