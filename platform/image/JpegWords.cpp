#include "platform/image/JpegWords.h"

#include <bit>

#include "platform/image/JpegDecode.h"
#include "platform/image/PictureHeader.h"

namespace image {
namespace {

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
    if (!size || !IsJpeg(bytes)) {
        if (why) *why = size ? "not a JPEG" : sizeWhy;
        return false;
    }
    const bool ok = detail::DecodeJpeg4(
        bytes, kWordOrder, eighths, width, height,
        [&out](std::size_t n) {
            out.resize(n / 4);
            return reinterpret_cast<std::uint8_t*>(out.data());
        },
        why);
    if (!ok) out.clear();
    return ok;
}

}  // namespace image
