#pragma once
// SHA-256 digests as lower-case hex, for checking pack files against their manifest.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

class Sha256 {
public:
    static std::string Hex(std::string_view bytes);
    // Nothing when the file cannot be read.
    static std::optional<std::string> FileHex(const std::filesystem::path& file);
    // The rest of an open file, read from its current offset; the descriptor stays open.
    static std::optional<std::string> DescriptorHex(int fd);
};

}  // namespace scenario
