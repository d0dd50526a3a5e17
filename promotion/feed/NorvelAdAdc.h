#pragma once
// Client of the publisher's ad server: builds the request addresses, fetches the JSON answer and
// the pictures of the recommended games. Every action runs on the main thread, exactly one per
// request, whatever the outcome.
//
// The server's origin ("https://ads.example.com") is a setting; with none, every request fails
// at once (on the next frame) through the failure action.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "promotion/feed/WebAdInfo.h"

namespace net {
struct HttpResponse;
}

class NorvelAdAdc {
public:
    static constexpr const char* kFeedInfoPath = "/ads/?p={0}&b={1}&f=json&c={2}";
    static constexpr const char* kRecommendPath = "/ads/?p={0}&b={1}&f=json&v={2}&c={3}";
    static constexpr int kPanelVersion = 2;

    static constexpr long kJsonTimeoutMs = 2000;
    static constexpr long kTextureTimeoutMs = 10000;
    static constexpr std::size_t kMaxJsonBytes = 1024 * 1024;
    static constexpr std::size_t kMaxPictureBytes = 10 * 1024 * 1024;
    static constexpr int kMaxPictureSide = 4096;
    // What one panel may decode in all: its pictures together stay below this many pixels.
    static constexpr std::int64_t kMaxPanelPixels = 16 * 1024 * 1024;
    static constexpr const char* kOverBudget = "the panel's pictures would exceed its pixel budget";

    // Pixels a set of fetches may still decode; shared by the fetches of one panel, spent on the
    // worker thread before a picture is decoded.
    struct PixelBudget {
        explicit PixelBudget(std::int64_t pixels) : remaining(pixels) {}
        std::atomic<std::int64_t> remaining;
        bool Take(std::int64_t pixels);
    };

    static constexpr const char* kNotJson = "not a valid json";
    static constexpr const char* kErrorPrefix = "Request Finished with Error! ";
    static constexpr const char* kAborted = "Request Aborted!";
    static constexpr const char* kConnectionTimedOut = "Connection Timed Out!";
    static constexpr const char* kProcessingTimedOut = "Processing the request Timed Out!";
    static constexpr const char* kNoServer = "no ad server address is set";

    using SuccessInfo = std::function<void(std::optional<WebAdInfo>)>;
    using SuccessText = std::function<void(const std::string&)>;
    using SuccessTexture =
        std::function<void(engine::Ref<engine::GameObject>, std::shared_ptr<engine::Texture2D>)>;
    using Failure = std::function<void(const std::string&)>;

    // "https://host[:port]" (or "http://" to the loopback address, for local servers); a trailing
    // "/" is dropped. False, with the reason, for anything else (a path, a query, user info,
    // plain http elsewhere); the previous setting stays. An empty text clears the setting.
    static bool SetServer(const std::string& origin, std::string& error);
    static const std::string& Server() { return server_; }
    // The publisher's site, where the HTML fragment's pictures live: the ad server's origin.
    static const std::string& SiteOrigin() { return server_; }

    // "android" on Android and anywhere but iOS, "ios" on iOS.
    static std::string Platform();
    // Request addresses; each value is percent-encoded, so no value can add a parameter.
    static std::string FeedInfoUrl(const std::string& packageName, const std::string& channelName);
    static std::string RecommendUrl(const std::string& packageName, const std::string& channelName);

    // The feed information for the ad manager. A JSON answer that does not read as a WebAdInfo
    // reaches `onFail` too.
    static void FetchNorvelAdcInfo(const std::string& packageName, const std::string& channelName,
                                   SuccessInfo onSuccess, Failure onFail);
    static void HTTPReqJson(const std::string& uri, SuccessText onSuccess, Failure onFail);
    // A PNG or JPEG picture; `parent` comes back as it was given. The picture is decoded on the
    // network worker, never on the main thread; with a `budget`, only while the budget has room
    // for its pixels. Returns an id for CancelFetch (0 when nothing was sent).
    static int HTTPFetchTexture(engine::Ref<engine::GameObject> parent, const std::string& url,
                                SuccessTexture onSuccess, Failure onFail,
                                std::shared_ptr<PixelBudget> budget = nullptr);
    // Stops a fetch: nothing more is transferred or decoded for it and its actions do not run.
    static void CancelFetch(int id);

    // The failure text for a response that did not succeed.
    static std::string FailureMessage(const net::HttpResponse& response);
    // Without trailing carriage returns, line feeds, spaces, semicolons and commas.
    static std::string TrimBody(std::string body);
    // Decodes PNG or JPEG bytes from the network, refusing pictures wider or taller than
    // kMaxPictureSide; nullptr, with the reason, when it cannot.
    static std::shared_ptr<engine::Texture2D> DecodePicture(const std::string& bytes,
                                                            std::string& error);

    // Lets every request queued so far complete its transfer; its action runs in the next frame.
    // For tests and tools.
    static void WaitIdle();

private:
    static inline std::string server_;
};
