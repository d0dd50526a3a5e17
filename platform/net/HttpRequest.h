#pragma once
// One GET request and its limits.

#include <cstddef>
#include <string>
#include <vector>

namespace net {

struct HttpRequest {
    std::string url;
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;  // the whole transfer; 0: no total limit (use the stall limit)
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is stalled and fails:
    // the guard for large files, which a slow but live link cannot fetch within any fixed total.
    long lowSpeedBytesPerSecond = 0;  // 0: off
    long lowSpeedSeconds = 0;
    // A body larger than this fails the request instead of filling memory.
    std::size_t maxBodyBytes = 32u * 1024u * 1024u;
    std::vector<std::string> headers;  // "Name: value"
    // A CA bundle to trust instead of the system's (a pinned server); empty: the system's.
    std::string caFile;
};

}  // namespace net
