#include "platform/image/PictureRgba.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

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
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    rgba.resize(PNG_IMAGE_SIZE(png));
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

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {0};
};

void OnJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void IgnoreJpegMessage(j_common_ptr) {}

bool DecodeJpeg(std::string_view bytes, int& width, int& height, std::vector<std::uint8_t>& rgba,
                std::string* why) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.output_message = IgnoreJpegMessage;
    // Nothing with a destructor is made between here and the longjmp target; `rgba` outlives it.
    if (setjmp(errors.jump)) {
        if (why) *why = std::string("JPEG does not decode: ") + errors.message;
        jpeg_destroy_decompress(&info);
        rgba.clear();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const auto w = static_cast<std::size_t>(info.output_width);
    const auto h = static_cast<std::size_t>(info.output_height);
    rgba.resize(w * h * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgba.data() + w * 4 * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool DecodePictureRgba(std::string_view bytes, int& width, int& height,
                       std::vector<std::uint8_t>& rgba, std::string* why) {
    rgba.clear();
    // The size is checked before anything is allocated for the pixels.
    if (!CheckPictureSize(bytes, kMaxPictureSide, why)) return false;
    const bool png = bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    return png ? DecodePng(bytes, width, height, rgba, why)
               : DecodeJpeg(bytes, width, height, rgba, why);
}

}  // namespace image
