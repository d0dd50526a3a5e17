#pragma once
// One GET request and its limits.

#include <cstddef>
#include <string>
#include <vector>

namespace net {

struct HttpRequest {
    std::string url;
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;  // the whole transfer
    // A body larger than this fails the request instead of filling memory.
    std::size_t maxBodyBytes = 32u * 1024u * 1024u;
    std::vector<std::string> headers;  // "Name: value"
    // A CA bundle to trust instead of the system's (a pinned server); empty: the system's.
    std::string caFile;
};

}  // namespace net
