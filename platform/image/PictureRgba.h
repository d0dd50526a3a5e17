#pragma once
// PNG and JPEG bytes decoded to straight (not premultiplied) RGBA rows, top to bottom, by libpng
// and libjpeg themselves: every colour type of PNG (indexed, grey, a transparent colour or entry
// becomes alpha; 16 bits a channel become 8), and JPEG in colour or grey (opaque). Nothing else
// takes part, so the game's pictures need no other image library.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace image {

// False, with `why` set, when the bytes are neither a PNG nor a JPEG that decodes, or are larger
// than kMaxPictureSide a side; `rgba` is then left empty.
bool DecodePictureRgba(std::string_view bytes, int& width, int& height,
                       std::vector<std::uint8_t>& rgba, std::string* why = nullptr);

}  // namespace image
