/*
 * Turns raw pixels into complete PNG or JPEG data in a std::string, ready to be a response body.
 * Rows are tightly packed from the top, and the input must hold width * height pixels of four
 * bytes for EncodePng or three for EncodeJpeg.
 */
#pragma once
// Small pictures encoded on the spot with libpng and libjpeg, so the decoder is checked against
// the real encoders rather than against bytes copied from somewhere.

#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace promotiontest {

inline std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The first call has no buffer and only reports the size needed; the second writes and sets
    // size to the bytes used, to which out is cut.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png");
    out.resize(size);
    return out;
}

inline std::string EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // A row starts at next_scanline * width * 3, so row 2 of a picture 10 wide starts at byte
        // 60. Writing a row advances next_scanline, which ends the loop.
        auto* row = const_cast<JSAMPROW>(rgb.data() +
                                         static_cast<std::size_t>(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    // libjpeg allocated this buffer because it was null at the start, and leaves freeing it to the
    // caller.
    std::free(buffer);
    return out;
}

}  // namespace promotiontest
