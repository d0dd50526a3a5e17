#pragma once
// What came back: the status and body, or why nothing did.

#include <memory>
#include <string>

namespace net {

struct HttpResponse {
    long status = 0;    // 0 when no answer arrived
    std::string body;
    std::string error;  // empty when the exchange completed (whatever the status)
    // What the request's worker step made of the body (a decoded picture, say), so heavy work
    // stays off the main thread; empty when there was no such step.
    std::shared_ptr<void> prepared;

    // The exchange completed with a 2xx status.
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

}  // namespace net
