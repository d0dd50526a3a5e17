#pragma once
// The size a PNG or JPEG will decode to, read by libpng's and libjpeg's own header parsers —
// the same parsers that decode it later — so a picture that claims one size in a marker and
// another to the decoder cannot slip past a size check.

#include <optional>
#include <string>
#include <string_view>

namespace image {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Pictures larger than this a side are refused before they are decoded, wherever they come from.
inline constexpr int kMaxPictureSide = 4096;

// Whether the bytes start as a PNG or a JPEG file does (their signatures only).
bool IsPng(std::string_view bytes);
bool IsJpeg(std::string_view bytes);

// The size from the header, or nothing with `why` set when the bytes are neither a readable PNG
// nor a readable JPEG header.
std::optional<PictureSize> ReadPictureSize(std::string_view bytes, std::string* why = nullptr);

// The size when it is within `maxSide` on both sides; otherwise nothing, with `why` set.
std::optional<PictureSize> CheckPictureSize(std::string_view bytes, int maxSide = kMaxPictureSide,
                                            std::string* why = nullptr);

}  // namespace image
