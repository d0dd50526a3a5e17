#pragma once
// A whole file read into one string: sized from the file first and read straight into place, so
// a file is in memory once on its way in. (A stream's buffer grows by doubling and is copied out
// again: a 700 KB music track was three copies and ~3 ms of the title's start.)

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Nothing when the path is not a regular file or cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

}  // namespace engine
