/*
 * Runs queued GET requests one after another on a worker thread and hands each result to the main
 * thread. Get puts a job in Shared, Work takes it out, runs Perform, lets the optional worker step
 * handle the response and posts a completion. Cancel either removes the waiting job or marks its
 * id, and the completion looks for that mark before it calls back. Perform and IsAllowedUrl use no
 * client state, so they also work without a client.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <set>

#include "platform/engine/MainThreadQueue.h"

namespace net {

// The mutex guards the plain members; the atomics are also read without it, by the abort check
// during a transfer. A shared_ptr owns it so that a posted completion can tell through a weak_ptr
// whether the client still exists.
struct HttpClient::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::set<int> cancelled;
    // Ids start at 1, which leaves 0 free to mean "none" in running and abortRunning.
    int nextId = 1;
    int busy = 0;
    bool stopping = false;
    std::atomic<bool> abort{false};
    std::atomic<int> running{0};      // the id in transfer
    std::atomic<int> abortRunning{0};  // cancelled while in transfer
};

namespace {

// curl's global setup must precede its other calls, and both the constructor and the static
// address check may be first, on different threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::size_t n = size * count;
    // Tested before appending, so the body never exceeds the limit: with a limit of 10, 8 bytes
    // held and 3 arriving, 11 > 10 stops the transfer.
    if (sink->body->size() + n > sink->limit) {
        sink->overflow = true;
        return 0;  // makes curl stop with a write error
    }
    sink->body->append(data, n);
    return n;
}

// A nonzero result makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK; an empty function
// means it cannot be aborted this way.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* aborted = static_cast<const std::function<bool()>*>(user);
    return (*aborted && (*aborted)()) ? 1 : 0;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    // 127.a.b.c, four plain decimal parts
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    std::size_t i = 0;
    while (i <= host.size()) {
        std::size_t dot = host.find('.', i);
        if (dot == std::string::npos) dot = host.size();
        std::string part = host.substr(i, dot - i);
        // The length test comes before stoi, which therefore sees at most three digits and cannot
        // overflow.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255) {
            return false;
        }
        ++parts;
        i = dot + 1;
    }
    return parts == 4;
}

}  // namespace

bool HttpClient::IsAllowedUrl(const std::string& url, std::string& why) {
    GlobalInit();
    CURLU* u = curl_url();
    bool allowed = false;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a valid address: " + url;
    } else if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
               curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        why = "address without scheme or host: " + url;
    } else if (std::string(scheme) == "https") {
        allowed = true;
    } else if (std::string(scheme) == "http") {
        allowed = IsLoopbackHost(host);
        if (!allowed) why = "plain http is only allowed to the loopback address: " + url;
    } else {
        why = "unsupported scheme " + std::string(scheme) + ": " + url;
    }
    // Every branch ends here, since curl allocated these strings; curl_free accepts the null of
    // one that was never filled in.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return allowed;
}

HttpResponse HttpClient::Perform(const HttpRequest& request, const std::function<bool()>& aborted) {
    HttpResponse response;
    if (!IsAllowedUrl(request.url, response.error)) return response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "could not start a transfer";
        return response;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    Sink sink{&response.body, request.maxBodyBytes};
    curl_slist* headers = nullptr;
    for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    // Both values must be positive for the stall guard to be switched on.
    if (request.lowSpeedBytesPerSecond > 0 && request.lowSpeedSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, request.lowSpeedBytesPerSecond);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.lowSpeedSeconds);
    }
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects may only lead to TLS: a server cannot send us to plain http elsewhere.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    // curl keeps only the addresses of sink, errbuf and aborted, so all three must outlive the
    // transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // curl calls the progress function only when NOPROGRESS is off, and without it a running
    // transfer could not be cancelled.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &aborted);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Any HTTP status counts as completed: a 404 leaves error empty and status 404, and ok() is
    // then false.
    if (code == CURLE_OK) {
        response.status = status;
    } else {
        response.body.clear();
        // Overflow is tested first because curl itself reports it as a mere write error.
        if (sink.overflow) {
            response.error = "response larger than " + std::to_string(request.maxBodyBytes) + " bytes";
        } else if (code == CURLE_ABORTED_BY_CALLBACK) {
            response.error = "cancelled";
        } else {
            response.error = std::string(curl_easy_strerror(code)) + (errbuf[0] ? std::string(": ") + errbuf : "");
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

HttpClient::HttpClient() : shared_(std::make_shared<Shared>()) {
    GlobalInit();
    worker_ = std::thread([this] { Work(); });
}

// Waiting jobs are dropped and the running transfer is told to abort, so join does not wait for a
// long download. Shared goes only after the join, because Work uses it by plain reference.
HttpClient::~HttpClient() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->jobs.clear();
        shared_->abort = true;
    }
    shared_->changed.notify_all();
    worker_.join();
}

int HttpClient::Get(HttpRequest request, Callback done, WorkerStep onWorker) {
    int id;
    {
        std::lock_guard lock(shared_->mutex);
        id = shared_->nextId++;
        shared_->jobs.push_back({id, std::move(request), std::move(done), std::move(onWorker)});
    }
    shared_->changed.notify_all();
    return id;
}

void HttpClient::Cancel(int id) {
    {
        std::lock_guard lock(shared_->mutex);
        auto& jobs = shared_->jobs;
        const auto before = jobs.size();
        std::erase_if(jobs, [id](const Job& job) { return job.id == id; });
        if (jobs.size() != before) {
            shared_->changed.notify_all();
            return;  // never started: nothing will be posted for it
        }
        // No longer in the queue, so the job has been taken by the worker; the mark silences its
        // completion.
        shared_->cancelled.insert(id);
        if (shared_->running == id) shared_->abortRunning = id;
    }
}

void HttpClient::WaitIdle() {
    std::unique_lock lock(shared_->mutex);
    // busy covers a job that has left the queue but is not yet posted. The callbacks themselves
    // may still be waiting for the main thread.
    shared_->changed.wait(lock, [&] { return shared_->jobs.empty() && shared_->busy == 0; });
}

void HttpClient::Work() {
    std::weak_ptr<Shared> weak = shared_;
    Shared& s = *shared_;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(s.mutex);
            s.changed.wait(lock, [&] { return s.stopping || !s.jobs.empty(); });
            if (s.stopping) return;
            job = std::move(s.jobs.front());
            s.jobs.pop_front();
            ++s.busy;
        }
        s.running = job.id;
        const int id = job.id;
        HttpResponse response = Perform(job.request, [&s, id] { return s.abort.load() || s.abortRunning == id; });
        s.running = 0;
        // The step may change the response before it is posted. It is skipped after an error or
        // abort, but a 404 still reaches it.
        if (job.onWorker && s.abortRunning != id && response.error.empty()) job.onWorker(response);
        engine::MainThreadQueue::Post([weak, id = job.id, done = std::move(job.done), response = std::move(response)] {
            auto shared = weak.lock();
            if (!shared) return;  // the client is gone, and so may be whoever asked
            {
                std::lock_guard lock(shared->mutex);
                // erase returns 1 for a cancelled id, which both skips the callback and clears the
                // mark.
                if (shared->cancelled.erase(id)) return;
            }
            // Called with the mutex released, so the callback may itself use Get or Cancel.
            if (done) done(response);
        });
        {
            std::lock_guard lock(s.mutex);
            // Lowered only after the post, which is what lets WaitIdle promise that completions
            // are queued.
            --s.busy;
        }
        s.changed.notify_all();
    }
}

}  // namespace net
