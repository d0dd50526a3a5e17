#pragma once
// libjpeg as the picture decoders use it: its errors come back as a jump with the message kept,
// and a picture is decoded row by row straight into the caller's 4-byte-per-pixel buffer.

#include <csetjmp>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// clang-format off
#include <cstddef>  // before jpeglib.h, which uses size_t and FILE
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace image::detail {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {0};
};

// Makes `info` report through `errors` (the caller sets the jump target with setjmp).
void UseJpegErrors(jpeg_decompress_struct& info, JpegErrors& errors);

// Decodes colour or grey JPEG bytes into rows of `space` (one of libjpeg's 4-byte extended
// colour spaces), scaled by `eighths` / 8; `place` is asked once for the buffer of the whole
// picture (its size in bytes) and returns where to write. False, with `why` set, when the bytes
// do not decode; whatever `place` gave may then be partly written.
bool DecodeJpeg4(std::string_view bytes, J_COLOR_SPACE space, int eighths, int& width, int& height,
                 const std::function<std::uint8_t*(std::size_t)>& place, std::string* why);

}  // namespace image::detail
