#pragma once
// A picture in memory: 8-bit RGBA, rows top to bottom. `version` changes whenever the pixels do,
// so renderers know when to upload again.
//
// A decoded picture remembers the bytes it came from, so the renderer can let go of the decoded
// pixels once it holds its own drawable copy (a background is megabytes, its file a tenth of
// that); whoever reads the pixels afterwards gets them decoded again, the same as before.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D {
public:
    Texture2D() = default;
    Texture2D(int width, int height);
    // Decodes PNG or JPEG bytes from a trusted source (the shipped assets); nullptr on failure.
    static std::shared_ptr<Texture2D> Decode(const std::string& bytes, const std::string& name);
    // The same, but only the size is read now (from the header) and the pixels are decoded when
    // first read, which for a drawn picture is the frame that converts it to its drawable copy:
    // a scene built with many pictures does not hold all of them decoded until its first frame.
    // Bytes without a readable PNG or JPEG header are decoded at once, as Decode does. Should the
    // body fail to decode later, the error is logged and the picture reads as transparent.
    static std::shared_ptr<Texture2D> DecodeLater(std::string bytes, const std::string& name);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    std::uint32_t version() const { return version_; }

    const std::vector<std::uint8_t>& pixels() const;
    // Replaces the whole picture (RGBA, width * height * 4 bytes).
    void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // Frees the decoded pixels of a picture that can decode them again from its file's bytes
    // (not one whose pixels were changed since); true when they were freed or already were.
    bool ReleasePixels();
    // Whether the decoded pixels are in memory now.
    bool resident() const { return !released_; }
    // The picture as 32-bit words 0xFFRRGGBB (what the compositor keeps of an opaque picture),
    // decoded from its file straight into that form: for a JPEG whose pixels are not in memory
    // and were not changed since it was read, so that no RGBA copy is made on the way. Taken
    // once: what PrepareOpaqueWords decoded is handed over, else it is decoded now. False for
    // any other picture, whose pixels() are read instead.
    // `eighths` below 8 asks for the picture scaled down by as many eighths (words decoded ahead
    // at full size are handed over as they are); `width` and `height` say the size given.
    bool TakeOpaqueWords(std::vector<std::uint32_t>& out, int eighths, int& width, int& height);
    bool TakeOpaqueWords(std::vector<std::uint32_t>& out) {
        int w = 0, h = 0;
        return TakeOpaqueWords(out, 8, w, h);
    }
    // Decodes those words now (on a loading thread) for TakeOpaqueWords to hand over; false for
    // a picture that has none.
    bool PrepareOpaqueWords();
    // Whether PrepareOpaqueWords has words waiting to be taken.
    bool opaqueWordsReady() const { return !words_.empty(); }
    struct Color32 {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Color32&) const = default;
    };
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);

private:
    void Restore() const;

    int width_ = 0;
    int height_ = 0;
    std::string name_;
    std::uint32_t version_ = 0;
    // Decoded again on demand after a release.
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool released_ = false;
    std::shared_ptr<const std::string> encoded_;  // what the pixels decode from, if anything
    std::vector<std::uint32_t> words_;            // decoded ahead by PrepareOpaqueWords
};

}  // namespace engine
