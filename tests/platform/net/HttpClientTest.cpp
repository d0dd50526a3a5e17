/*
 * Drives HttpClient against a TestServer on the loopback address and checks which answers, errors
 * and callbacks reach the caller. Get starts a request, WaitIdle waits for the transfers, and
 * MainThreadQueue::Drain then runs the callbacks on the calling thread. The fixture's /stall route
 * and TearDown share a flag that holds a response back until the test is over. The policy and TLS
 * tests do without that fixture, and the TLS one makes its own certificate.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "TestServer.h"
#include "platform/engine/MainThreadQueue.h"

namespace net {
namespace {

using net::testing::TestServer;

// Runs the request and the main-thread queue the way a frame would.
std::optional<HttpResponse> Fetch(HttpClient& client, HttpRequest request) {
    // The callback writes to this local by reference, so the request must be finished and the
    // queue drained before returning. An empty result means that no callback ran.
    std::optional<HttpResponse> got;
    client.Get(std::move(request), [&](const HttpResponse& r) { got = r; });
    client.WaitIdle();
    engine::MainThreadQueue::Drain();
    return got;
}

HttpRequest To(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("你好", "text/plain"); });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(5000, 'x'), "text/plain"); });
        s.Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // The URL is built when a request arrives, because the port is known only once Start has
        // bound it.
        s.Get("/away", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server_.Url("/hello"));  // to plain http: must not be followed
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // The predicate covers both a spurious wakeup and a flag that was set before the wait
            // began.
            released_.wait(lock, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        server_.Start();
    }
    void TearDown() override {
        {
            std::lock_guard lock(mutex_);
            // The flag has to be set before Stop, which joins the server's thread: a /stall
            // handler still waiting would keep that join from returning.
            release_ = true;
        }
        released_.notify_all();
        server_.Stop();
    }

    TestServer server_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

TEST_F(HttpClientTest, GetsStatusAndBodyOnTheMainThread) {
    HttpClient client;
    std::optional<HttpResponse> got;
    std::thread::id ranOn;
    client.Get(To(server_.Url("/hello")), [&](const HttpResponse& r) {
        got = r;
        ranOn = std::this_thread::get_id();
    });
    client.WaitIdle();
    EXPECT_FALSE(got) << "completions wait for the main thread's queue";
    engine::MainThreadQueue::Drain();
    ASSERT_TRUE(got);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(got->ok());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "你好");

    auto missing = Fetch(client, To(server_.Url("/gone")));
    ASSERT_TRUE(missing);
    // A 404 is still a complete answer, so error stays empty and only the status makes ok() false.
    EXPECT_TRUE(missing->error.empty());
    EXPECT_EQ(missing->status, 404);
    EXPECT_FALSE(missing->ok());
}

TEST_F(HttpClientTest, LimitsEndTheRequestWithAnError) {
    HttpClient client;
    HttpRequest big = To(server_.Url("/big"));
    // The body of /big is 5000 bytes, so it passes this limit, and the part already received must
    // not be handed over.
    big.maxBodyBytes = 1000;
    auto r = Fetch(client, big);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, "response larger than 1000 bytes");
    EXPECT_TRUE(r->body.empty());

    HttpRequest slow = To(server_.Url("/stall"));
    // The /stall handler sends nothing while the test runs, so the time runs out before any status
    // arrives.
    slow.timeoutMs = 100;
    r = Fetch(client, slow);
    ASSERT_TRUE(r);
    EXPECT_NE(r->error.find("Timeout"), std::string::npos) << r->error;
    EXPECT_EQ(r->status, 0);

    // With no total limit, a transfer that stops moving still ends, as stalled.
    HttpRequest stalled = To(server_.Url("/stall"));
    stalled.timeoutMs = 0;
    stalled.lowSpeedBytesPerSecond = 1;
    stalled.lowSpeedSeconds = 1;
    r = Fetch(client, stalled);
    ASSERT_TRUE(r);
    EXPECT_NE(r->error.find("too slow"), std::string::npos) << r->error;
}

TEST_F(HttpClientTest, RedirectsToPlainHttpAreNotFollowed) {
    HttpClient client;
    auto r = Fetch(client, To(server_.Url("/away")));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    // This is the body of /hello, so its absence shows that the redirect's target was not fetched.
    EXPECT_NE(r->body, "你好");
}

TEST_F(HttpClientTest, CancelledAndOrphanedRequestsNeverCallBack) {
    bool called = false;
    {
        HttpClient client;
        int id = client.Get(To(server_.Url("/hello")), [&](const HttpResponse&) { called = true; });
        // The client is still alive when the queue is drained, so the cancellation alone must keep
        // the callback from running.
        client.Cancel(id);
        client.WaitIdle();
        engine::MainThreadQueue::Drain();
        EXPECT_FALSE(called);

        client.Get(To(server_.Url("/hello")), [&](const HttpResponse&) { called = true; });
        client.WaitIdle();
    }  // destroyed with its completion still in the queue
    engine::MainThreadQueue::Drain();
    EXPECT_FALSE(called);

    {
        HttpClient client;  // destroyed while a transfer hangs: it is aborted, not waited for
        // The handler is released only in TearDown, after this scope, so the destructor cannot
        // count on the server to finish the transfer.
        client.Get(To(server_.Url("/stall")), [&](const HttpResponse&) { called = true; });
    }
    engine::MainThreadQueue::Drain();
    EXPECT_FALSE(called);
}

TEST(HttpClientPolicyTest, PlainHttpOnlyToLoopback) {
    const std::pair<const char*, bool> cases[] = {
        {"https://scenario.example.com/pack/manifest.json", true},
        {"http://127.0.0.1:8080/a", true},
        {"http://127.1.2.3/a", true},
        {"http://localhost/a", true},
        {"http://[::1]:9000/a", true},
        {"http://example.com/a", false},
        {"http://127.0.0.1.example.com/a", false},
        {"http://10.0.0.1/a", false},
        {"http://127.0.0.256/a", false},
        {"ftp://127.0.0.1/a", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    for (const auto& [url, allowed] : cases) {
        std::string why;
        EXPECT_EQ(HttpClient::IsAllowedUrl(url, why), allowed) << url;
        // The reason must be empty exactly when the address is allowed.
        EXPECT_EQ(why.empty(), allowed) << url << ": " << why;
    }
    HttpClient client;
    auto r = Fetch(client, To("http://example.com/"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, "plain http is only allowed to the loopback address: http://example.com/");
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
struct SelfSigned {
    std::filesystem::path cert, key;
    explicit SelfSigned(const std::filesystem::path& dir) : cert(dir / "cert.pem"), key(dir / "key.pem") {
        std::filesystem::create_directories(dir);
        EVP_PKEY* pkey = EVP_EC_gen("P-256");
        X509* x = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        // The certificate is valid from an hour before now to an hour after, in seconds.
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, pkey);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name and the key signs its own certificate, which is
        // what lets this one file also serve as the CA file.
        X509_set_issuer_name(x, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        // The client connects by address, so the certificate needs an IP entry among its
        // alternative names for the host check to match.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(x, san, -1);
        // X509_add_ext stores a copy, so the extension is still ours to free.
        X509_EXTENSION_free(san);
        // Signing comes last because the signature covers the fields and the extension set above.
        X509_sign(x, pkey, EVP_sha256());
        FILE* f = std::fopen(cert.c_str(), "w");
        PEM_write_X509(f, x);
        std::fclose(f);
        f = std::fopen(key.c_str(), "w");
        PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        X509_free(x);
        EVP_PKEY_free(pkey);
    }
};

TEST(HttpClientTlsTest, CertificatesAreVerified) {
    SelfSigned pem(std::filesystem::path(::testing::TempDir()) / "velmira-tls");
    // The PEM files must exist before the server is constructed from their paths.
    TestServer server(pem.cert.string(), pem.key.string());
    server.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    server.Start();
    HttpClient client;

    auto untrusted = Fetch(client, To(server.Url("/hello", "https")));
    ASSERT_TRUE(untrusted);
    EXPECT_FALSE(untrusted->ok());
    EXPECT_NE(untrusted->error.find("certificate"), std::string::npos) << untrusted->error;

    HttpRequest pinned = To(server.Url("/hello", "https"));
    // Only this request names the certificate as its CA, so the same client that refused the
    // server a moment ago now accepts it.
    pinned.caFile = pem.cert.string();
    auto trusted = Fetch(client, pinned);
    ASSERT_TRUE(trusted);
    EXPECT_TRUE(trusted->ok()) << trusted->error;
    EXPECT_EQ(trusted->body, "secure");
}

}  // namespace
}  // namespace net
