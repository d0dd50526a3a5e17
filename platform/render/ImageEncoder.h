#pragma once
// PNG and JPEG bytes of a picture (stb_image_write), and writing them to a file so that a reader
// sees the old file or the new one, never half of one.

#include <filesystem>
#include <string>

#include "platform/engine/Texture2D.h"

namespace render {

class ImageEncoder {
public:
    // The quality a JPEG gets when the caller names none.
    static constexpr int kDefaultJpegQuality = 75;

    enum class Format { Png, Jpeg };

    // Empty for an empty picture.
    static std::string EncodeToPNG(const engine::Texture2D& picture);
    // Alpha is dropped; quality is clamped to 1..100.
    static std::string EncodeToJPG(const engine::Texture2D& picture,
                                   int quality = kDefaultJpegQuality);

    // ".jpg" and ".jpeg" (any case) are JPEG, everything else PNG.
    static Format FormatFor(const std::filesystem::path& path);
    // Encodes in the path's format and replaces the file; false with `error` set on failure.
    static bool Write(const std::filesystem::path& path, const engine::Texture2D& picture,
                      std::string& error);
};

}  // namespace render
