#pragma once
// A JPEG decoded straight into the 32-bit words a compositor keeps: 0xFFRRGGBB per pixel, rows
// top to bottom. libjpeg writes each row into the words itself, so a picture on its way in is
// never in memory in another form (the decoder's RGB surface plus an RGBA copy were three times
// its size at once).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace image {

// False, with `why` set, when the bytes are not a JPEG that decodes to colour or grey, or are
// larger than kMaxPictureSide a side; `out` is then left empty.
// `eighths` (1 to 8) scales the picture down by that many eighths as it decodes (libjpeg's own
// scaling of the DCT blocks): a picture shown smaller than its size is decoded smaller, in
// less time and memory; `width` and `height` are then the scaled size.
bool DecodeJpegWords(std::string_view bytes, int& width, int& height,
                     std::vector<std::uint32_t>& out, std::string* why = nullptr, int eighths = 8);

}  // namespace image
