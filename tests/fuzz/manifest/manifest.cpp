// The pack manifest from a server: refused with a reason, or a manifest whose every name stays
// inside the pack, within the announced limits, and that reads back the same from its own JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/scenario/PackManifest.h"

using namespace scenario;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto manifest = PackManifest::Parse(text, why);
    if (!manifest) {
        if (why.empty()) std::abort();
        return 0;
    }
    std::uint64_t total = 0;
    for (const auto& file : manifest->files()) {
        if (!IsSafePackName(file.name) || file.size > PackManifest::kMaxFileBytes) std::abort();
        total += file.size;
    }
    if (total > PackManifest::kMaxPackBytes) std::abort();
    auto again = PackManifest::Parse(manifest->ToJson(), why);
    if (!again || again->entry != manifest->entry || again->files() != manifest->files()) std::abort();
    return 0;
}
