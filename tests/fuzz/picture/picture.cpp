// Pictures from a pack or the feed: the header parser and the feed's decoder must agree on the
// size, so that a size check made on the header holds for what is decoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Texture2D.h"
#include "platform/image/PictureHeader.h"
#include "promotion/feed/NorvelAdAdc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrLevel(engine::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto header = image::ReadPictureSize(bytes, &why);
    auto checked = image::CheckPictureSize(bytes, image::kMaxPictureSide, &why);
    if (checked && (checked->width > image::kMaxPictureSide || checked->height > image::kMaxPictureSide))
        std::abort();
    std::string error;
    auto texture = NorvelAdAdc::DecodePicture(bytes, error);
    if (!texture) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (!header || header->width != texture->width() || header->height != texture->height()) std::abort();
    if (texture->width() > NorvelAdAdc::kMaxPictureSide || texture->height() > NorvelAdAdc::kMaxPictureSide)
        std::abort();
    return 0;
}
