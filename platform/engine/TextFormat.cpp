#include "platform/engine/TextFormat.h"

#include <cctype>

#include "platform/engine/TextCatalog.h"

namespace engine {

std::string TextFormat::Format(std::string pattern, const std::vector<std::string>& values) {
    // The pattern is one of the sources' texts: translated before it is filled.
    pattern = TextCatalog::Translate(std::move(pattern));
    // One pass from left to right, so that text put in is never read again as a slot.
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) && j - i <= 9) {
                index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
                ++j;
            }
            if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && index < values.size()) {
                out += values[index];
                i = j + 1;
                continue;
            }
        }
        out += pattern[i++];
    }
    return out;
}

}  // namespace engine
