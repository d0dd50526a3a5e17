/*
 * Checks the size from the header first, then hands the bytes to the PNG or JPEG decoder, each of
 * which sizes `rgba` itself and fills it with tightly packed rows. A decoder that fails partway
 * clears the vector again, so callers never see half a picture.
 */
#include "platform/image/PictureRgba.h"

#include <png.h>

#include <cstring>

#include "platform/image/JpegDecode.h"
#include "platform/image/PictureHeader.h"

namespace image {
namespace {

bool DecodePng(std::string_view bytes, int& width, int& height, std::vector<std::uint8_t>& rgba,
               std::string* why) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        if (why) *why = std::string("PNG does not decode: ") + png.message;
        png_image_free(&png);
        return false;
    }
    // Rows as stored: the pictures are drawn as they were painted, with no gamma applied.
    png.format = PNG_FORMAT_RGBA;
    // Without this flag libpng takes 16-bit samples that carry no gamma information as linear, and
    // would convert their brightness while reducing them to 8 bits.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // The macro depends on the format, so that must be set first. A 100x50 picture takes 20000
    // bytes.
    rgba.resize(PNG_IMAGE_SIZE(png));
    // Stride 0 means packed rows, top to bottom. No background colour is needed because the output
    // keeps its alpha, and no colour map because it is not indexed.
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        if (why) *why = std::string("PNG does not decode: ") + png.message;
        png_image_free(&png);
        rgba.clear();
        return false;
    }
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    png_image_free(&png);
    return true;
}

bool DecodeJpeg(std::string_view bytes, int& width, int& height, std::vector<std::uint8_t>& rgba,
                std::string* why) {
    // Eight eighths is full size. The callback grows the vector once the decoder knows the final
    // byte count.
    const bool ok = detail::DecodeJpeg4(
        bytes, JCS_EXT_RGBA, 8, width, height,
        [&rgba](std::size_t n) {
            rgba.resize(n);
            return rgba.data();
        },
        why);
    if (!ok) rgba.clear();
    return ok;
}

}  // namespace

bool DecodePictureRgba(std::string_view bytes, int& width, int& height,
                       std::vector<std::uint8_t>& rgba, std::string* why) {
    rgba.clear();
    // The size is checked before anything is allocated for the pixels.
    if (!CheckPictureSize(bytes, kMaxPictureSide, why)) return false;
    // The size check accepts only PNG and JPEG, so whatever is not a PNG here is a JPEG.
    return IsPng(bytes) ? DecodePng(bytes, width, height, rgba, why)
                        : DecodeJpeg(bytes, width, height, rgba, why);
}

}  // namespace image
