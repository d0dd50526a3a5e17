/*
 * Holds a picture in up to three forms: RGBA pixels, the encoded bytes they came from, and opaque
 * words decoded ahead. released_ says the pixels are absent and must be decoded from encoded_,
 * which Restore does on the first read. Changing pixels drops both encoded_ and the words, since
 * neither matches the picture any more, and from then on the pixels cannot be released.
 */
#include "platform/engine/Texture2D.h"

#include <cstring>

#include "platform/engine/Debug.h"
#include "platform/image/JpegWords.h"
#include "platform/image/PictureHeader.h"
#include "platform/image/PictureRgba.h"

namespace engine {

Texture2D::Texture2D(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0) {}

namespace {

// RGBA rows of PNG or JPEG bytes; false when they do not decode.
bool DecodeRgba(const std::string& bytes, int& width, int& height,
                std::vector<std::uint8_t>& pixels) {
    return image::DecodePictureRgba(bytes, width, height, pixels);
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::Decode(const std::string& bytes, const std::string& name) {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    if (!DecodeRgba(bytes, width, height, pixels)) return nullptr;
    auto texture = std::make_shared<Texture2D>();
    texture->SetPixels(width, height, std::move(pixels));
    texture->name(name);
    // Set after SetPixels, which clears encoded_.
    texture->encoded_ = std::make_shared<const std::string>(bytes);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::DecodeLater(std::string bytes, const std::string& name) {
    const auto size = image::ReadPictureSize(bytes);
    if (!size || size->width <= 0 || size->height <= 0) return Decode(bytes, name);
    auto texture = std::make_shared<Texture2D>();
    texture->width_ = size->width;
    texture->height_ = size->height;
    texture->name_ = name;
    // SetPixels takes a new texture from version 0 to 1, so both ways of loading start at the same
    // version.
    texture->version_ = 1;  // as a picture decoded at once
    // Marks the pixels as absent, so the first read goes through Restore.
    texture->released_ = true;
    texture->encoded_ = std::make_shared<const std::string>(std::move(bytes));
    return texture;
}

const std::vector<std::uint8_t>& Texture2D::pixels() const {
    Restore();
    return pixels_;
}

bool Texture2D::ReleasePixels() {
    if (released_) return true;
    if (!encoded_) return false;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
    released_ = true;
    return true;
}

void Texture2D::Restore() const {
    if (!released_) return;
    // Cleared before decoding, so a failure is logged once and the transparent pixels stay, rather
    // than each read decoding again. encoded_ is kept, so the pixels can be released again.
    released_ = false;
    int width = 0, height = 0;
    // The same bytes decoded before; should they fail now, the picture reads as transparent
    // rather than as a different size.
    if (!DecodeRgba(*encoded_, width, height, pixels_) || width != width_ || height != height_) {
        Debug::LogError("picture \"" + name_ + "\" could not be decoded");
        pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    }
}

bool Texture2D::TakeOpaqueWords(std::vector<std::uint32_t>& out, int eighths, int& width,
                                int& height) {
    const auto count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // Words decoded ahead count only while the pixels are still released; once something has read
    // the pixels, the words are dropped below and the caller uses pixels().
    if (words_.size() == count && count > 0 && released_ && encoded_) {
        out = std::move(words_);
        words_ = {};
        width = width_;
        height = height_;
        return true;
    }
    words_ = {};
    if (!released_ || !encoded_ || !image::IsJpeg(*encoded_)) return false;
    int w = 0, h = 0;
    // libjpeg rounds a scaled side up: the full size and any scale stay within it.
    const bool sized = image::DecodeJpegWords(*encoded_, w, h, out, nullptr, eighths) && w > 0 &&
                       h > 0 && w <= width_ && h <= height_ &&
                       (eighths < 8 || (w == width_ && h == height_));
    if (!sized) {
        out.clear();
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool Texture2D::PrepareOpaqueWords() {
    std::vector<std::uint32_t> words;
    // Words already waiting are taken and put back, so a second call does not decode again.
    if (!TakeOpaqueWords(words)) return false;
    words_ = std::move(words);
    return true;
}

void Texture2D::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    released_ = false;
    words_ = {};
    encoded_.reset();
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    // Makes the buffer match the size, whatever was passed in: a short one is padded with zeros, a
    // long one cut. GetPixel and SetPixel index without checking the buffer's length.
    pixels_.resize(static_cast<std::size_t>(width) * height * 4);
    ++version_;
}

Texture2D::Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    Restore();
    // Four bytes a pixel, row by row: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 =
    // 36.
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Must come before encoded_ is reset, because released pixels can only be decoded from it.
    Restore();
    encoded_.reset();  // the pixels are the picture's own now
    words_ = {};
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    ++version_;
}

}  // namespace engine
