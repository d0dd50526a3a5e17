#pragma once
// UTF-8 as the text layout needs it: code points with the byte where each starts. Malformed bytes
// read as U+FFFD one byte at a time, so a broken text still draws and never loops.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace render {

class Utf8 {
public:
    struct CodePoint {
        char32_t value;
        std::size_t offset;  // first byte
        std::size_t length;  // bytes
    };
    static constexpr char32_t kReplacement = 0xFFFD;

    static void Decode(std::string_view text, std::vector<CodePoint>& out);
    static std::u32string ToUtf32(std::string_view text);
    static std::string Encode(char32_t codepoint);
    static std::string Encode(std::u32string_view text);
};

}  // namespace render
