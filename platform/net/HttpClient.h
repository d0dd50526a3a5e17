#pragma once
// HTTP GET on a worker thread (libcurl). Completions are posted to the main thread's queue, so
// callbacks run inside the frame loop; a client that is destroyed cancels what it still had and
// none of its callbacks run afterwards. TLS is always verified; plain HTTP is refused except to
// the loopback address, where the tests' servers live.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace net {

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    // Runs on the worker thread after the transfer, before the completion is posted.
    using WorkerStep = std::function<void(HttpResponse&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; `done` runs on the main thread with the response. A refused address
    // completes with an error too (never synchronously). Returns an id for Cancel.
    int Get(HttpRequest request, Callback done, WorkerStep onWorker = {});
    // The callback of a request that has not completed yet will not run; a request still queued
    // is dropped and one in transfer is aborted, so nothing more is fetched for it.
    void Cancel(int id);

    // Blocks until every request queued so far has been carried out and its completion posted.
    void WaitIdle();

    // https to anywhere; http only to localhost, 127.0.0.0/8 or ::1. False with `why` otherwise.
    static bool IsAllowedUrl(const std::string& url, std::string& why);
    // Carries out one request on the calling thread.
    static HttpResponse Perform(const HttpRequest& request, const std::function<bool()>& aborted = {});

private:
    struct Job {
        int id = 0;
        HttpRequest request;
        Callback done;
        WorkerStep onWorker;
    };
    struct Shared;
    void Work();

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace net
