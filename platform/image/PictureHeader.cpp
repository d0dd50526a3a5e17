/*
 * Tells PNG from JPEG by the leading bytes, then lets the matching library parse just the header
 * for the size. CheckPictureSize() builds on ReadPictureSize() and adds the limit, so decoders can
 * call it before allocating pixels. Each reader releases its library state on success and on
 * failure, and no state is kept between calls.
 */
#include "platform/image/PictureHeader.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/image/JpegDecode.h"

namespace image {

bool IsPng(std::string_view b) {
    // The length is tested first, so shorter input is simply not a PNG.
    return b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}
bool IsJpeg(std::string_view b) {
    // char may be signed, in which case 0xFF would read as -1 and never match without the cast.
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
           static_cast<unsigned char>(b[1]) == 0xD8;
}

namespace {

std::optional<PictureSize> PngSize(std::string_view bytes, std::string* why) {
    png_image image;
    // libpng expects the struct zeroed and its version set before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        if (why) *why = std::string("PNG header does not read: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    PictureSize size{static_cast<int>(image.width), static_cast<int>(image.height)};
    png_image_free(&image);
    // libpng keeps the sides as unsigned 32-bit values. Anything above the largest int is refused,
    // and the size converted above is then discarded.
    if (image.width > 0x7fffffffu || image.height > 0x7fffffffu) {
        if (why) *why = "PNG size out of range";
        return std::nullopt;
    }
    return size;
}

std::optional<PictureSize> JpegSize(std::string_view bytes, std::string* why) {
    jpeg_decompress_struct info;
    detail::JpegErrors errors;
    detail::UseJpegErrors(info, errors);
    // Nothing with a destructor lives between here and the longjmp target.
    if (setjmp(errors.jump)) {
        if (why) *why = std::string("JPEG header does not read: ") + errors.message;
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    // TRUE makes a stream that holds only tables, with no image, an error. No pixels are decoded,
    // and image_width and image_height are the unscaled size.
    jpeg_read_header(&info, TRUE);
    PictureSize size{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    jpeg_destroy_decompress(&info);
    return size;
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(std::string_view bytes, std::string* why) {
    if (IsPng(bytes)) return PngSize(bytes, why);
    if (IsJpeg(bytes)) return JpegSize(bytes, why);
    if (why) *why = "not a PNG or JPEG";
    return std::nullopt;
}

std::optional<PictureSize> CheckPictureSize(std::string_view bytes, int maxSide, std::string* why) {
    // On failure the reader has already put its reason in `why`, so it is passed on untouched.
    auto size = ReadPictureSize(bytes, why);
    if (!size) return std::nullopt;
    // The limit is inclusive: with maxSide 4096, 4096x4096 passes and 4097x10 is refused. The
    // reader alone does not rule out a side of zero, so that is tested here as well.
    if (size->width <= 0 || size->height <= 0 || size->width > maxSide || size->height > maxSide) {
        if (why) {
            *why = std::to_string(size->width) + "x" + std::to_string(size->height) +
                   " is larger than " + std::to_string(maxSide) + " pixels a side";
        }
        return std::nullopt;
    }
    return size;
}

}  // namespace image
