#pragma once
// Where the tests find the source tree's assets and fixtures. The shared test main sets
// VELMIRA_SOURCE_DIR to the tree the tests were built from.

#include <cstdlib>
#include <filesystem>

namespace testsupport {

inline std::filesystem::path SourceDir() {
    const char* source = std::getenv("VELMIRA_SOURCE_DIR");
    return source ? std::filesystem::path(source) : std::filesystem::path(".");
}

}  // namespace testsupport
