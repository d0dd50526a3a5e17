/*
 * Turns a four-channel texture into PNG or JPEG bytes and writes them to a file whose extension
 * picks the format. Both encoders build the image in memory, and an empty string means failure,
 * which Write reports before it touches the file.
 */
#include "platform/render/ImageEncoder.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/AtomicFile.h"

namespace render {

namespace {

// stb may hand over an image in several pieces, so each is appended.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// stb trusts the size it is given and would read past a short buffer; a 2 by 3 picture needs
// exactly 24 bytes.
bool Usable(const engine::Texture2D& p) {
    return p.width() > 0 && p.height() > 0 &&
           p.pixels().size() ==
               static_cast<std::size_t>(p.width()) * static_cast<std::size_t>(p.height()) * 4;
}

}  // namespace

std::string ImageEncoder::EncodeToPNG(const engine::Texture2D& picture) {
    std::string out;
    if (!Usable(picture)) return out;
    if (!stbi_write_png_to_func(Append, &out, picture.width(), picture.height(), 4,
                                picture.pixels().data(), picture.width() * 4)) {
        // Drops bytes from a failed run, so that empty reliably means failure.
        out.clear();
    }
    return out;
}

std::string ImageEncoder::EncodeToJPG(const engine::Texture2D& picture, int quality) {
    std::string out;
    if (!Usable(picture)) return out;
    // Quality 0 becomes 1 and 250 becomes 100. JPEG has no alpha, so that channel is lost.
    if (!stbi_write_jpg_to_func(Append, &out, picture.width(), picture.height(), 4,
                                picture.pixels().data(), std::clamp(quality, 1, 100))) {
        out.clear();
    }
    return out;
}

ImageEncoder::Format ImageEncoder::FormatFor(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Any other extension, or none, means PNG.
    return ext == ".jpg" || ext == ".jpeg" ? Format::Jpeg : Format::Png;
}

bool ImageEncoder::Write(const std::filesystem::path& path, const engine::Texture2D& picture,
                         std::string& error) {
    if (!Usable(picture)) {
        error = "there is no picture to write";
        return false;
    }
    const std::string bytes =
        FormatFor(path) == Format::Jpeg ? EncodeToJPG(picture) : EncodeToPNG(picture);
    if (bytes.empty()) {
        error = "the picture could not be encoded";
        return false;
    }
    std::string why;
    if (!engine::AtomicFile::Write(path, bytes, &why)) {
        error = "cannot write " + path.string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace render
