#pragma once
// The software compositor every frame is drawn with, in a window or off-screen: rectangles,
// pictures and coverage masks (text, the cover's holes) blended onto a 32-bit XRGB frame, with
// bilinear filtering when a picture is scaled and a clip rectangle.
//
// SDL's own software renderer takes a slow per-pixel path for anything tinted or translucent
// (a full-screen shade alone costs about 3 ms there); these loops stay on integer arithmetic and
// copy rows outright where nothing blends.
//
// Pictures are kept premultiplied, so filtering never bleeds the colour of transparent pixels.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace render {

class Raster {
public:
    // Straight (not premultiplied) 8-bit colour.
    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 255;
    };
    // A picture in premultiplied ARGB8888 (0xAARRGGBB per pixel), rows top to bottom.
    struct Image {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        bool opaque = true;
        // The size of the picture this stands for, when it was decoded smaller (0: its own).
        // Source rectangles in the picture's pixels are scaled by width / sourceWidth.
        int sourceWidth = 0, sourceHeight = 0;
        // From straight RGBA bytes (engine pictures).
        void Assign(int w, int h, const std::uint8_t* rgba);
    };
    // Coverage 0..255 per pixel.
    struct Mask {
        int width = 0, height = 0;
        std::vector<std::uint8_t> coverage;
    };

    // Draws into `frame`, which must be 32 bits per pixel with the red byte at bit 16 (ARGB8888
    // or RGB888); its alpha byte is left undefined. Throws std::invalid_argument for another
    // format. The clip is reset to the whole frame.
    explicit Raster(SDL_Surface* frame) { Bind(frame); }
    Raster() = default;
    void Bind(SDL_Surface* frame);

    int width() const { return width_; }
    int height() const { return height_; }

    // Drawing is limited to this rectangle (nullptr: the whole frame).
    void Clip(const SDL_Rect* clip);
    // Only the pixels inside this rectangle are written (nullptr: the whole frame), each exactly
    // as an unlimited drawing writes it: how a part of a frame is drawn again. Unlike the clip,
    // it leaves where scaled pictures sample alone.
    void Limit(const SDL_Rect* limit);
    void Clear(Rgba color);
    void FillRect(const SDL_Rect& rect, Rgba color);
    // `source` of `image` onto `target`, colours multiplied by `tint`.
    void DrawImage(const Image& image, const SDL_Rect& source, const SDL_Rect& target, Rgba tint);
    // `color` through the coverage of `mask`, stretched over `target`.
    void DrawMask(const Mask& mask, const SDL_Rect& target, Rgba color);

    // The pixel as drawn (for tests), 0x00RRGGBB.
    std::uint32_t Pixel(int x, int y) const;

private:
    std::uint32_t* Row(int y) const {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels_) +
                                                static_cast<std::ptrdiff_t>(y) * pitch_);
    }
    bool Visible(const SDL_Rect& target, SDL_Rect& out) const;
    // `visible` (target within the clip) cut to the limit; false when nothing is left.
    bool Limited(const SDL_Rect& visible, SDL_Rect& out) const {
        return SDL_IntersectRect(&visible, &limit_, &out) == SDL_TRUE;
    }

    void* pixels_ = nullptr;
    int pitch_ = 0;
    int width_ = 0;
    int height_ = 0;
    SDL_Rect clip_{0, 0, 0, 0};
    SDL_Rect limit_{0, 0, 0, 0};
    // Scratch of the scaled drawings, kept so that drawing allocates nothing frame after frame.
    // Per target column: the two texels it filters between and the second one's weight.
    std::vector<int> first_, next_;
    std::vector<std::uint16_t> weight_;
    std::vector<std::uint32_t> line_;
    std::vector<std::uint32_t> across_[2];
    std::vector<std::uint8_t> coverage_;
    std::vector<std::uint16_t> coverageAcross_[2];
};

}  // namespace render
