/*
 * Runs the ad feed client against a local HTTP server and checks that each request ends in the
 * right action with the right message. SetUp registers one route per kind of answer, starts the
 * server and points the client at it. A request then passes through the transfer and a completion
 * queued for the main thread, so tests call Finish, which waits for the transfers and drains that
 * queue, before they read results. The server address and the platform are static, and TearDown
 * resets both. The tests without the fixture cover message naming, address checks and body
 * trimming, which need no network.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "PictureBytes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/net/HttpResponse.h"
#include "promotion/feed/NorvelAdAdc.h"

namespace {

using promotiontest::LoopbackServer;

// What one request ended with: every call of either action, in order.
struct Outcome {
    std::vector<std::string> successes;
    std::vector<std::string> failures;
};

class NorvelAdAdcTest : public testing::Test {
protected:
    // The routes are registered before Start, while no server thread is reading them. SetServer
    // has to come after Start, because the port in Origin is only known then.
    void SetUp() override {
        auto& s = server.server();
        s.Get("/good", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"Items":[],"cfg_show_rate":"3"})", "application/json");
        });
        s.Get("/semicolon", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("{\"a\":1};\r\n", "text/plain");
        });
        s.Get("/linebreak", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("{\"a\":1}\n", "text/plain");
        });
        s.Get("/array", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("[{\"a\":1}]", "application/json");
        });
        s.Get("/html", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><body>502 Bad Gateway</body></html>", "text/html");
        });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("{}", "application/json");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("{\"error\":\"not here\"}", "application/json");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
        // Well-formed JSON that is ten bytes over the limit, counting the eight before the padding
        // and the two after it, so its size is the only ground for refusing it.
        s.Get("/huge", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("{\"pad\":\"" + std::string(NorvelAdAdc::kMaxJsonBytes, 'x') + "\"}",
                          "application/json");
        });
        // Sleeps longer than the client is willing to wait, so the request times out while the
        // handler is still busy.
        s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            r.set_content("{}", "application/json");
        });
        // Runs on a server thread. A test must therefore change feedAnswer before it sends the
        // request, and read lastQuery only after Finish.
        s.Get("/ads/", [this](const httplib::Request& req, httplib::Response& r) {
            lastQuery = req.params;
            r.set_content(feedAnswer, "application/json");
        });
        s.Get("/pic.png", [](const httplib::Request&, httplib::Response& r) {
            // Two pixels in RGBA order: opaque red, then blue with alpha 128.
            r.set_content(promotiontest::EncodePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 128}),
                          "image/png");
        });
        s.Get("/pic.jpg", [](const httplib::Request&, httplib::Response& r) {
            std::vector<std::uint8_t> rgb;
            for (int i = 0; i < 16 * 8; ++i) rgb.insert(rgb.end(), {0, 200, 0});
            r.set_content(promotiontest::EncodeJpeg(16, 8, rgb), "image/jpeg");
        });
        // One pixel over the side limit but only one pixel high, so the width alone gets it
        // refused while the data stays small.
        s.Get("/wide.png", [](const httplib::Request&, httplib::Response& r) {
            std::vector<std::uint8_t> rgba(
                static_cast<std::size_t>(NorvelAdAdc::kMaxPictureSide + 1) * 4, 255);
            r.set_content(promotiontest::EncodePng(NorvelAdAdc::kMaxPictureSide + 1, 1, rgba),
                          "image/png");
        });
        // The content type claims PNG while the body is plain text, which shows that the bytes
        // decide and not the header.
        s.Get("/text.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("hello", "image/png");
        });
        s.Get("/cut.jpg", [](const httplib::Request&, httplib::Response& r) {
            std::vector<std::uint8_t> rgb(16 * 16 * 3, 90);
            std::string jpeg = promotiontest::EncodeJpeg(16, 16, rgb);
            // Keeps only the first third of a valid JPEG, so it starts like a picture but its
            // header cannot be read to the end.
            r.set_content(jpeg.substr(0, jpeg.size() / 3), "image/jpeg");
        });
        s.Get("/heavy.jpg", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(
                std::string("\xff\xd8\xff", 3) + std::string(NorvelAdAdc::kMaxPictureBytes, '\0'),
                "image/jpeg");
        });
        server.Start();
        std::string error;
        ASSERT_TRUE(NorvelAdAdc::SetServer(server.Origin(), error)) << error;
    }
    // Stop does nothing if a test has already stopped the server. An empty address removes the
    // server setting, and the platform is restored because one test switches it to iOS.
    void TearDown() override {
        server.Stop();
        std::string error;
        NorvelAdAdc::SetServer("", error);
        engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
    }

    // Sends the request, lets the transfer finish and runs the completion as the next frame would.
    static Outcome Json(const std::string& url) {
        // The actions capture this local by reference. That holds only because Finish runs the
        // completion before the function returns.
        Outcome out;
        NorvelAdAdc::HTTPReqJson(
            url, [&](const std::string& text) { out.successes.push_back(text); },
            [&](const std::string& message) { out.failures.push_back(message); });
        Finish();
        return out;
    }
    // The order matters: the transfer must end before its completion is in the queue, so draining
    // first would find nothing to run.
    static void Finish() {
        NorvelAdAdc::WaitIdle();
        engine::MainThreadQueue::Drain();
    }

    LoopbackServer server;
    httplib::Params lastQuery;
    // Carries a key named Extra on purpose: the reader has to accept an object with more in it
    // than it uses.
    std::string feedAnswer =
        R"({"Items":[{"Link":"https://a.example/1","Image":"https://a.example/1.png"},)"
        R"({"Link":"https://a.example/2","Image":"https://a.example/2.jpg"}],)"
        R"("Layout":"layout_normal","cfg_show_rate":"3","Extra":true})";
};

TEST_F(NorvelAdAdcTest, EachAnswerEndsInExactlyOneAction) {
    const std::string prefix = NorvelAdAdc::kErrorPrefix;
    struct Case {
        const char* path;
        // No value means that the request has to fail, and then the failure field applies.
        std::optional<std::string> success;
        std::string failure;  // a prefix of the failure message
    };
    const Case cases[] = {
        {"/good", R"({"Items":[],"cfg_show_rate":"3"})", ""},
        {"/semicolon", R"({"a":1})", ""},
        {"/linebreak", R"({"a":1})", ""},
        {"/empty", "{}", ""},
        {"/array", std::nullopt, NorvelAdAdc::kNotJson},
        {"/html", std::nullopt, NorvelAdAdc::kNotJson},
        {"/missing", std::nullopt, prefix + "HTTP status 404"},
        {"/broken", std::nullopt, prefix + "HTTP status 500"},
        {"/huge", std::nullopt, prefix + "response larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Outcome out = Json(server.Url(c.path));
        // Catches a missing answer as well as a double one, and guards the at(0) calls below.
        ASSERT_EQ(out.successes.size() + out.failures.size(), 1u);
        if (c.success) {
            EXPECT_EQ(out.successes.at(0), *c.success);
        } else {
            // Searching backwards from position 0 can only match at the very start, so this is a
            // prefix test.
            EXPECT_EQ(out.failures.at(0).rfind(c.failure, 0), 0u) << out.failures.at(0);
        }
    }
}

TEST_F(NorvelAdAdcTest, ActionsWaitForTheMainThread) {
    Outcome out;
    NorvelAdAdc::HTTPReqJson(
        server.Url("/good"), [&](const std::string& t) { out.successes.push_back(t); },
        [&](const std::string& m) { out.failures.push_back(m); });
    NorvelAdAdc::WaitIdle();
    // The transfer is over, yet nothing has been called: the result stays in the queue until the
    // main thread drains it.
    EXPECT_TRUE(out.successes.empty());
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(out.successes.size(), 1u);
}

TEST_F(NorvelAdAdcTest, ASlowServerTimesOutOnceAndNeverSucceeds) {
    engine::LogCapture log;
    Outcome out = Json(server.Url("/slow"));
    EXPECT_TRUE(out.successes.empty());
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.failures[0], NorvelAdAdc::kProcessingTimedOut);
    // A timeout is logged as a warning, whereas a refused connection, in the next test, is logged
    // as an error.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{NorvelAdAdc::kProcessingTimedOut});
}

TEST_F(NorvelAdAdcTest, ARefusedConnectionIsAnErrorThatIsLogged) {
    const std::string url = server.Url("/good");
    // With the listener gone, the port refuses the connection. The address is still the one the
    // client was given in SetUp.
    server.Stop();
    engine::LogCapture log;
    Outcome out = Json(url);
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_TRUE(out.successes.empty());
    EXPECT_EQ(out.failures[0].rfind(NorvelAdAdc::kErrorPrefix, 0), 0u) << out.failures[0];
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{out.failures[0]});
}

TEST_F(NorvelAdAdcTest, WithoutAServerEveryRequestFailsOnTheNextFrame) {
    std::string error;
    ASSERT_TRUE(NorvelAdAdc::SetServer("", error));
    Outcome out;
    NorvelAdAdc::FetchNorvelAdcInfo(
        "com.norveldev.velmira", "norvel8",
        [&](std::optional<WebAdInfo>) { out.successes.push_back("info"); },
        [&](const std::string& m) { out.failures.push_back(m); });
    EXPECT_TRUE(out.failures.empty()) << "not inside the call";
    // No WaitIdle is needed, since no transfer was started. The failure still goes through the
    // queue, so callers get it in the same way as any other.
    engine::MainThreadQueue::Drain();
    EXPECT_TRUE(out.successes.empty());
    EXPECT_EQ(out.failures, std::vector<std::string>{std::string(NorvelAdAdc::kErrorPrefix) +
                                                     NorvelAdAdc::kNoServer});
}

TEST_F(NorvelAdAdcTest, FeedInformationIsRequestedForThisGameAndRead) {
    std::optional<WebAdInfo> got;
    // Counts both actions together, so an answer that came twice, or once through each, would show
    // up.
    int calls = 0;
    NorvelAdAdc::FetchNorvelAdcInfo(
        "com.norveldev.velmira", "norvel8",
        [&](std::optional<WebAdInfo> info) {
            got = std::move(info);
            ++calls;
        },
        [&](const std::string&) { ++calls; });
    Finish();
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Items,
              (std::vector<AdItem>{{"https://a.example/1", "https://a.example/1.png"},
                                   {"https://a.example/2", "https://a.example/2.jpg"}}));
    EXPECT_EQ(got->cfg_show_rate, "3");
    // The parameters arrive decoded and are compared by key, so their order in the address does
    // not matter. The value of p is android although no platform is set here; only the next test,
    // on iOS, gets another.
    EXPECT_EQ(
        lastQuery,
        (httplib::Params{
            {"p", "android"}, {"b", "com.norveldev.velmira"}, {"f", "json"}, {"c", "norvel8"}}));
}

TEST_F(NorvelAdAdcTest, ValuesCannotAddParametersToTheQuery) {
    engine::Application::platform(engine::RuntimePlatform::IPhonePlayer);
    NorvelAdAdc::FetchNorvelAdcInfo(
        "com.norveldev.velmira", "ch&f=html#x", [](std::optional<WebAdInfo>) {},
        [](const std::string&) {});
    Finish();
    EXPECT_EQ(
        lastQuery,
        (httplib::Params{
            {"p", "ios"}, {"b", "com.norveldev.velmira"}, {"f", "json"}, {"c", "ch&f=html#x"}}));
}

TEST_F(NorvelAdAdcTest, BracesAroundWhatTheReaderRefusesStillEndInTheFailureAction) {
    // Gets past the check for an object, because it has the braces, and fails only in the reader,
    // which expects a list under Items. The success action must not then be called with an empty
    // value.
    feedAnswer = R"({"Items": 5})";
    int successes = 0;
    std::vector<std::string> failures;
    engine::LogCapture log;
    NorvelAdAdc::FetchNorvelAdcInfo(
        "com.norveldev.velmira", "norvel8", [&](std::optional<WebAdInfo>) { ++successes; },
        [&](const std::string& m) { failures.push_back(m); });
    Finish();
    EXPECT_EQ(successes, 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind(NorvelAdAdc::kNotJson, 0), 0u);
}

TEST_F(NorvelAdAdcTest, PicturesAreDecodedAndComeBackWithTheirButton) {
    engine::Ref<engine::GameObject> parent;  // no runtime here: an empty handle travels as well
    std::vector<std::shared_ptr<engine::Texture2D>> pictures;
    std::vector<std::string> failures;
    // Both fetches are started before the single Finish, and the checks by index below rely on the
    // pictures coming back in the order they were requested.
    for (const char* path : {"/pic.png", "/pic.jpg"}) {
        NorvelAdAdc::HTTPFetchTexture(
            parent, server.Url(path),
            [&](engine::Ref<engine::GameObject> back, std::shared_ptr<engine::Texture2D> t) {
                EXPECT_EQ(back, parent);
                pictures.push_back(std::move(t));
            },
            [&](const std::string& m) { failures.push_back(m); });
    }
    Finish();
    ASSERT_TRUE(failures.empty()) << failures[0];
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->width(), 2);
    EXPECT_EQ(pictures[0]->GetPixel(0, 0), (engine::Texture2D::Color32{255, 0, 0, 255}));
    EXPECT_EQ(pictures[0]->GetPixel(1, 0), (engine::Texture2D::Color32{0, 0, 255, 128}));
    EXPECT_EQ(pictures[1]->width(), 16);
    EXPECT_EQ(pictures[1]->height(), 8);
    auto green = pictures[1]->GetPixel(5, 5);
    // JPEG is lossy, so the colour is compared with a tolerance, while the PNG pixels above must
    // match exactly. JPEG has no alpha, so the picture has to come out opaque.
    EXPECT_NEAR(green.g, 200, 6);
    EXPECT_LT(green.r, 8);
    EXPECT_EQ(green.a, 255);
}

TEST_F(NorvelAdAdcTest, PicturesThatAreTooLargeOrBrokenFailCleanly) {
    struct Case {
        const char* path;
        // A part of the message that names the reason, so a picture refused on the wrong ground
        // fails the test as well.
        const char* fragment;
    };
    const Case cases[] = {
        {"/wide.png", "larger than 4096 pixels a side"}, {"/text.png", "not a PNG or JPEG"},
        {"/cut.jpg", "JPEG header does not read"},       {"/heavy.jpg", "response larger than"},
        {"/missing", "HTTP status 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int successes = 0;
        std::vector<std::string> failures;
        NorvelAdAdc::HTTPFetchTexture(
            nullptr, server.Url(c.path), [&](auto, auto) { ++successes; },
            [&](const std::string& m) { failures.push_back(m); });
        Finish();
        EXPECT_EQ(successes, 0);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(c.fragment), std::string::npos) << failures[0];
    }
}

TEST_F(NorvelAdAdcTest, APanelsPicturesShareOnePixelBudgetSpentBeforeDecoding) {
    // pic.png is 2 x 1 and pic.jpg 16 x 8: room for the first and not the second.
    auto budget = std::make_shared<NorvelAdAdc::PixelBudget>(2 + 16 * 8 - 1);
    std::vector<int> widths;
    std::vector<std::string> failures;
    for (const char* path : {"/pic.png", "/pic.jpg"}) {
        NorvelAdAdc::HTTPFetchTexture(
            nullptr, server.Url(path), [&](auto, std::shared_ptr<engine::Texture2D> t) { widths.push_back(t->width()); },
            [&](const std::string& m) { failures.push_back(m); }, budget);
        // Finishing inside the loop makes sure the PNG has taken its share before the JPEG asks.
        Finish();
    }
    EXPECT_EQ(widths, std::vector<int>{2});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(NorvelAdAdc::kOverBudget), std::string::npos) << failures[0];
    // Still 127, so a refused picture takes nothing from the budget.
    EXPECT_EQ(budget->remaining.load(), 16 * 8 - 1);
}

TEST_F(NorvelAdAdcTest, ACancelledFetchIsAbortedAndNeverAnswers) {
    int answers = 0;
    // Takes any arguments, so it can serve as both the success and the failure action; neither may
    // run after a cancel.
    auto count = [&](auto&&...) { ++answers; };
    // Queued behind a slow transfer, so it is dropped before it starts; the slow one is aborted.
    const int slow = NorvelAdAdc::HTTPFetchTexture(nullptr, server.Url("/slow"), count, count);
    const int queued = NorvelAdAdc::HTTPFetchTexture(nullptr, server.Url("/pic.png"), count, count);
    ASSERT_GT(slow, 0);
    ASSERT_GT(queued, 0);
    // The queued fetch is cancelled first. If the slow one went first, the queue would move on and
    // this one could start before its own cancel.
    NorvelAdAdc::CancelFetch(queued);
    NorvelAdAdc::CancelFetch(slow);
    Finish();
    EXPECT_EQ(answers, 0);
}

TEST(NorvelAdAdcMessages, FailuresAreNamedByKind) {
    // Builds a response by hand, so each kind of failure can be checked without provoking it on a
    // network.
    auto failed = [](std::string error, long status = 0) {
        net::HttpResponse r;
        r.error = std::move(error);
        r.status = status;
        return NorvelAdAdc::FailureMessage(r);
    };
    // The three timeouts begin with the same words, so the part after the colon has to tell them
    // apart: connecting and resolving count as a connection timeout, a slow answer as a processing
    // timeout.
    EXPECT_EQ(failed("Timeout was reached: Connection timed out after 2001 milliseconds"),
              NorvelAdAdc::kConnectionTimedOut);
    EXPECT_EQ(failed("Timeout was reached: Resolving timed out after 2000 milliseconds"),
              NorvelAdAdc::kConnectionTimedOut);
    EXPECT_EQ(failed("Timeout was reached: Operation timed out after 2000 milliseconds with 0 "
                     "bytes received"),
              NorvelAdAdc::kProcessingTimedOut);
    EXPECT_EQ(failed("cancelled"), NorvelAdAdc::kAborted);
    // With no transfer error, the message comes from the status.
    EXPECT_EQ(failed("", 503), std::string(NorvelAdAdc::kErrorPrefix) + "HTTP status 503");
}

TEST(NorvelAdAdcServer, OnlyAnOriginIsAccepted) {
    std::string error;
    ASSERT_TRUE(NorvelAdAdc::SetServer("https://ads.example.com/", error));
    // The trailing slash is dropped, so a path can be appended without doubling it.
    EXPECT_EQ(NorvelAdAdc::Server(), "https://ads.example.com");
    // In order: no scheme, a path, a query, a user name, plain http to a remote host, and a scheme
    // other than http or https. Plain http is accepted further down for 127.0.0.1.
    for (const char* bad :
         {"ads.example.com", "https://ads.example.com/x", "https://a.example?x=1",
          "https://u@a.example", "http://ads.example.com", "ftp://ads.example.com"}) {
        error.clear();
        EXPECT_FALSE(NorvelAdAdc::SetServer(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(NorvelAdAdc::Server(), "https://ads.example.com")
            << "a refused value keeps the previous one";
    }
    EXPECT_TRUE(NorvelAdAdc::SetServer("http://127.0.0.1:8080", error));
    EXPECT_EQ(NorvelAdAdc::FeedInfoUrl("com.norveldev.velmira", "norvel8"),
              "http://127.0.0.1:8080/ads/?p=android&b=com.norveldev.velmira&f=json&c=norvel8");
    // Differs from the feed address only by v=2.
    EXPECT_EQ(NorvelAdAdc::RecommendUrl("com.norveldev.velmira", "norvel8"),
              "http://127.0.0.1:8080/ads/?p=android&b=com.norveldev.velmira&f=json&v=2&c=norvel8");
    // This test has no fixture to clean up after it, so it clears the static address itself.
    EXPECT_TRUE(NorvelAdAdc::SetServer("", error));
}

}  // namespace

TEST(NorvelAdAdcTrim, TheBodyLosesTrailingBreaksSpacesSemicolonsAndCommas) {
    // Any mix of these characters is removed from the end, in any order, and a body made of
    // nothing else becomes empty. A leading comma stays.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"a\":1}\r\n", "{\"a\":1}"},
        {"{\"a\":1} ;,\n,", "{\"a\":1}"},
        {"{\"a\":1},", "{\"a\":1}"},
        {",{\"a\":1}", ",{\"a\":1}"},  // only the end is trimmed
        {" ;,\r\n", ""},
    };
    for (const auto& [body, trimmed] : cases) EXPECT_EQ(NorvelAdAdc::TrimBody(body), trimmed) << body;
}
