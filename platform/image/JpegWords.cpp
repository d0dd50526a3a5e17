#include "platform/image/JpegWords.h"

#include <jpeglib.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include "platform/image/PictureHeader.h"

namespace image {
namespace {

struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {0};
};

void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// The byte order that makes each pixel the word 0xAARRGGBB in memory.
constexpr J_COLOR_SPACE kWordOrder =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

}  // namespace

bool DecodeJpegWords(std::string_view bytes, int& width, int& height,
                     std::vector<std::uint32_t>& out, std::string* why, int eighths) {
    out.clear();
    // The size is checked before anything is allocated for the pixels.
    std::string sizeWhy;
    const auto size = CheckPictureSize(bytes, kMaxPictureSide, &sizeWhy);
    if (!size || bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xFF) {
        if (why) *why = size ? "not a JPEG" : sizeWhy;
        return false;
    }
    jpeg_decompress_struct info;
    Errors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnError;
    errors.manager.output_message = IgnoreMessage;
    // Nothing with a destructor is made between here and the longjmp target; `out` outlives it.
    if (setjmp(errors.jump)) {
        if (why) *why = std::string("JPEG does not decode: ") + errors.message;
        jpeg_destroy_decompress(&info);
        out.clear();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB &&
        info.jpeg_color_space != JCS_GRAYSCALE) {
        if (why) *why = "JPEG colour space other than colour or grey";
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = kWordOrder;
    info.scale_num = static_cast<unsigned>(eighths < 1 ? 1 : eighths > 8 ? 8 : eighths);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    const auto w = static_cast<std::size_t>(info.output_width);
    const auto h = static_cast<std::size_t>(info.output_height);
    out.resize(w * h);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.data() + w * info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace image
