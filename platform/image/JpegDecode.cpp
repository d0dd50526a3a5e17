/*
 * Decodes a JPEG from memory in one pass: header, colour check, scaling, then one row at a time
 * into the buffer that `place` supplies. A libjpeg error at any step formats its message into
 * JpegErrors and jumps back to the setjmp point, which releases the decoder and returns false. The
 * jump target must be set before the first call that can fail.
 */
#include "platform/image/JpegDecode.h"

#include <cstdio>

namespace image::detail {
namespace {

// The cast holds because `manager` is the first member of JpegErrors. libjpeg does not expect
// error_exit to return, hence the jump.
void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Replaces libjpeg's default, which prints warnings to stderr.
void IgnoreMessage(j_common_ptr) {}

}  // namespace

void UseJpegErrors(jpeg_decompress_struct& info, JpegErrors& errors) {
    // jpeg_std_error fills in every handler, so the two replacements must come after it.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnError;
    errors.manager.output_message = IgnoreMessage;
}

bool DecodeJpeg4(std::string_view bytes, J_COLOR_SPACE space, int eighths, int& width, int& height,
                 const std::function<std::uint8_t*(std::size_t)>& place, std::string* why) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    UseJpegErrors(info, errors);
    // Nothing with a destructor is made between here and the longjmp target.
    if (setjmp(errors.jump)) {
        if (why) *why = std::string("JPEG does not decode: ") + errors.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // CMYK and YCCK files stop here, as libjpeg has no conversion from them to the RGB orders.
    if (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB &&
        info.jpeg_color_space != JCS_GRAYSCALE) {
        if (why) *why = "JPEG colour space other than colour or grey";
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = space;
    // Clamped to 1..8, so 0 acts as 1 and 12 as 8. At 4, a picture 800 pixels wide comes out 400
    // wide.
    info.scale_num = static_cast<unsigned>(eighths < 1 ? 1 : eighths > 8 ? 8 : eighths);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    // The scaled size is final only after jpeg_start_decompress, so the buffer is requested here:
    // 400x300 asks for 480000 bytes.
    const auto w = static_cast<std::size_t>(info.output_width);
    const auto h = static_cast<std::size_t>(info.output_height);
    std::uint8_t* rows = place(w * h * 4);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline itself, which makes it both the loop
        // counter and the row index.
        JSAMPROW row = rows + w * 4 * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace image::detail
