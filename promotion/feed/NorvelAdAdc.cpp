/*
 * Fetches JSON text and pictures over HTTP for the game's promotions and turns the pictures into
 * textures. A request is built with its time and size limits, then sent through one shared client,
 * or failed on the next frame when no server address is set. Text answers are trimmed, checked for
 * outer braces and parsed in the completion callback, while pictures are measured, charged to an
 * optional pixel budget and decoded in the worker step, so that the callback only hands over a
 * finished texture. The server address is shared state: it has to be set before the address
 * builders give a usable result. Failures come back to the caller as one message string.
 */
#include "promotion/feed/NorvelAdAdc.h"

#include <jpeglib.h>
#include <png.h>

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/FrameworkUtils.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/image/PictureHeader.h"
#include "platform/net/HttpClient.h"
#include "promotion/feed/NorvelAdMsgParser.h"

namespace {

// Created on first use and shared by all requests here, so the ids that Send returns can be
// cancelled through the same object.
net::HttpClient& Client() {
    static net::HttpClient client;
    return client;
}

// Percent-encodes byte by byte, leaving only letters, digits and - _ . ~ as they are, so a value
// cannot break out of its place in the address. For example "a b/c" becomes "a%20b%2Fc". The loop
// variable must stay unsigned: a byte of 0x80 or more would otherwise give a negative index into
// the digit table.
std::string Encode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first, then the low four: '/' is 0x2F and gives "2F".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

net::HttpRequest MakeRequest(const std::string& uri, long timeoutMs, std::size_t maxBytes) {
    net::HttpRequest request;
    request.url = uri;
    request.connectTimeoutMs = timeoutMs;
    request.timeoutMs = timeoutMs;
    request.maxBodyBytes = maxBytes;
    // No cached answer anywhere on the way: the feed changes and the count must be current.
    request.headers = {"Cache-Control: no-cache", "Pragma: no-cache"};
    return request;
}

// A status counts only when the transfer itself reported no error. 304 passes too, so callers
// still have to check the body, which may be empty.
bool Succeeded(const net::HttpResponse& response) {
    return response.error.empty() &&
           ((response.status >= 200 && response.status < 300) || response.status == 304);
}

// Logs a failure the way its kind deserves and hands it on.
void Fail(const net::HttpResponse& response, const NorvelAdAdc::Failure& onFail) {
    // Built before the kind is tested, because the log level below depends on which of the fixed
    // messages comes out.
    std::string message = NorvelAdAdc::FailureMessage(response);
    // No server set is the desktop's normal state, not a failure: the caller says so once.
    if (response.error == NorvelAdAdc::kNoServer) {
        if (onFail) onFail(message);
        return;
    }
    // Cancelled and timed-out requests are expected in normal play and only warn; other failures
    // are logged as errors.
    if (message == NorvelAdAdc::kAborted || message == NorvelAdAdc::kConnectionTimedOut ||
        message == NorvelAdAdc::kProcessingTimedOut) {
        engine::Debug::LogWarning(message);
    } else {
        engine::Debug::LogError(message);
    }
    if (onFail) onFail(message);
}

// Sends `request`, or, with no server set, fails on the next frame without touching the network.
int Send(net::HttpRequest request, std::function<void(const net::HttpResponse&)> done,
         net::HttpClient::WorkerStep onWorker = {}) {
    if (NorvelAdAdc::Server().empty()) {
        // Posted rather than called directly, so the callback never runs before Send has returned,
        // just as a caller expects of a real request.
        engine::MainThreadQueue::Post([done = std::move(done)] {
            net::HttpResponse response;
            response.error = NorvelAdAdc::kNoServer;
            done(response);
        });
        // No request exists to cancel; CancelFetch ignores this id.
        return 0;
    }
    return Client().Get(std::move(request), std::move(done), std::move(onWorker));
}

// A picture decoded on the worker, or why it was not.
struct Decoded {
    // Null when decoding failed or was refused; the reason is then in the other member.
    std::shared_ptr<engine::Texture2D> texture;
    std::string why;
};

// --- pictures -----------------------------------------------------------------------------

std::shared_ptr<engine::Texture2D> DecodePng(const std::string& bytes, std::string& error) {
    png_image image;
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a readable PNG: ") + image.message;
        return nullptr;
    }
    // The header alone gives the size, so an oversized picture is turned away before the pixel
    // buffer is allocated.
    if (image.width == 0 || image.height == 0 || image.width > NorvelAdAdc::kMaxPictureSide ||
        image.height > NorvelAdAdc::kMaxPictureSide) {
        error = "PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " is too large";
        png_image_free(&image);
        return nullptr;
    }
    // Must be set before the buffer is sized, because PNG_IMAGE_SIZE works from the format: at
    // four bytes a pixel, 2 x 3 pixels need 24 bytes. It also makes libpng convert grey, palette
    // and RGB pictures.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first. No background colour is needed
    // since the output keeps its alpha.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("broken PNG: ") + image.message;
        png_image_free(&image);
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture2D>();
    texture->SetPixels(static_cast<int>(image.width), static_cast<int>(image.height),
                       std::move(pixels));
    return texture;
}

// The manager must remain the first member: libjpeg knows only a pointer to it, and OnJpegError
// casts that pointer back to the whole structure.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. It must not return, so it saves the
// text and jumps back to the setjmp in DecodeJpegInto.
void OnJpegError(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Keeps libjpeg's warnings off the standard error stream, where they would go by default.
void IgnoreJpegMessage(j_common_ptr) {}

// Plain C state only between setjmp and longjmp: nothing here has a destructor to skip.
bool DecodeJpegInto(const std::string& bytes, std::vector<std::uint8_t>& pixels, int& width,
                    int& height, char* message) {
    // The pixel vector belongs to the caller, so it is still released properly when an error jumps
    // out of the middle of decoding.
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = OnJpegError;
    err.manager.output_message = IgnoreJpegMessage;
    err.message[0] = '\0';
    // Has to come before the first libjpeg call that can fail, since the error handler jumps here.
    // The text is copied out because the error structure dies with this function.
    if (setjmp(err.jump)) {
        std::strncpy(message, err.message, JMSG_LENGTH_MAX - 1);
        message[JMSG_LENGTH_MAX - 1] = '\0';
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Checked between header and decompression, before memory is taken for the pixels.
    if (info.image_width == 0 || info.image_height == 0 ||
        info.image_width > NorvelAdAdc::kMaxPictureSide ||
        info.image_height > NorvelAdAdc::kMaxPictureSide) {
        std::snprintf(message, JMSG_LENGTH_MAX, "JPEG of %u x %u is too large", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A libjpeg-turbo extension: JPEG has no alpha, so the library fills in the fourth byte as
    // opaque and the result has the same layout as a decoded PNG.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The output size is valid only after decompression has started.
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    pixels.resize(stride * static_cast<std::size_t>(height));
    while (info.output_scanline < info.output_height) {
        // The library advances output_scanline with each row read, so the target is worked out
        // anew each time. At a width of 100 the stride is 400 and row 2 begins at byte 800.
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

// Accepts an origin only, since the address builders append their paths straight to it. One
// trailing slash is dropped, and an empty value clears the server, which makes Send fail requests
// without using the network. On a refusal the earlier server stays in force and the reason is in
// the error text.
bool NorvelAdAdc::SetServer(const std::string& origin, std::string& error) {
    std::string value = origin;
    if (!value.empty() && value.back() == '/') value.pop_back();
    if (value.empty()) {
        server_.clear();
        return true;
    }
    std::size_t scheme = value.find("://");
    // What follows the scheme must be host and optional port: a path, query, fragment, user name
    // or space is refused.
    std::string authority = scheme == std::string::npos ? std::string() : value.substr(scheme + 3);
    if (scheme == std::string::npos || authority.empty() ||
        authority.find_first_of("/?#@ \\") != std::string::npos) {
        error = "the ad server must be given as https://host[:port], without a path: " + origin;
        return false;
    }
    if (!net::HttpClient::IsAllowedUrl(value + "/", error)) return false;
    server_ = value;
    return true;
}

std::string NorvelAdAdc::Platform() {
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? "ios"
                                                                                    : "android";
}

std::string NorvelAdAdc::FeedInfoUrl(const std::string& packageName,
                                     const std::string& channelName) {
    // The values fill the path's placeholders by position, so their order must match the format
    // string. The list differs from the one in RecommendUrl, where the version comes before the
    // channel.
    return server_ +
           engine::TextFormat::Format(kFeedInfoPath, {Encode(Platform()), Encode(packageName), Encode(channelName)});
}

std::string NorvelAdAdc::RecommendUrl(const std::string& packageName,
                                      const std::string& channelName) {
    return server_ + engine::TextFormat::Format(kRecommendPath, {Encode(Platform()), Encode(packageName),
                                           std::to_string(kPanelVersion), Encode(channelName)});
}

void NorvelAdAdc::FetchNorvelAdcInfo(const std::string& packageName, const std::string& channelName,
                                     SuccessInfo onSuccess, Failure onFail) {
    // The failure callback goes along as well, for transport errors and bodies without braces; the
    // lambda uses its own copy only for text that fails to parse. Just one of the two can run for
    // a request.
    HTTPReqJson(
        FeedInfoUrl(packageName, channelName),
        [onSuccess, onFail](const std::string& text) {
            std::optional<WebAdInfo> info;
            try {
                info = com::quennel::lumora::FrameworkUtils::JsonDeserialize<WebAdInfo>(text);
            } catch (const nlohmann::json::exception& e) {
                // Braces around something the reader refuses is still a failed request for the
                // caller, who would otherwise wait for an answer that never comes.
                std::string message = std::string(kNotJson) + ": " + e.what();
                engine::Debug::LogError(message);
                if (onFail) onFail(message);
                return;
            }
            // Outside the try block, so that a JSON exception thrown by the caller's own code is
            // not reported as a bad answer.
            if (onSuccess) onSuccess(std::move(info));
        },
        onFail);
}

void NorvelAdAdc::HTTPReqJson(const std::string& uri, SuccessText onSuccess, Failure onFail) {
    Send(MakeRequest(uri, kJsonTimeoutMs, kMaxJsonBytes),
         [onSuccess = std::move(onSuccess),
          onFail = std::move(onFail)](const net::HttpResponse& response) {
             if (!Succeeded(response)) {
                 Fail(response, onFail);
                 return;
             }
             // Only the outer braces are tested here. A body of "{oops}" passes and is left to the
             // parser in the caller, while an array or an HTML error page ends as a failure.
             std::string text = TrimBody(response.body);
             if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
                 if (onSuccess) onSuccess(text);
             } else if (onFail) {
                 onFail(kNotJson);
             }
         });
}

// Takes the whole amount or nothing, even when several workers ask at once. With 1,000,000 left
// and two requests for 600,000, one succeeds and leaves 400,000; the other is refused and changes
// nothing.
bool NorvelAdAdc::PixelBudget::Take(std::int64_t pixels) {
    std::int64_t left = remaining.load();
    while (left >= pixels) {
        // A failed exchange reloads the current value into left, so the loop condition tests it
        // afresh. The weak form may also fail without cause, which the loop absorbs.
        if (remaining.compare_exchange_weak(left, left - pixels)) return true;
    }
    return false;
}

// Returns an id for CancelFetch, or 0 when no server is set; in that case the picture is not
// fetched even if its address is complete. Without a budget only the side limit applies.
int NorvelAdAdc::HTTPFetchTexture(engine::Ref<engine::GameObject> parent, const std::string& url,
                                  SuccessTexture onSuccess, Failure onFail,
                                  std::shared_ptr<PixelBudget> budget) {
    auto decode = [budget](net::HttpResponse& response) {
        // Leaves the prepared result empty; the callback makes the same test and reports the
        // failure there.
        if (!Succeeded(response)) return;
        auto decoded = std::make_shared<Decoded>();
        // The header is read first, so a picture over the budget is never decoded at all.
        auto size = image::CheckPictureSize(response.body, kMaxPictureSide, &decoded->why);
        // Widened to 64 bits before multiplying, so a large picture cannot overflow the product
        // and slip under the budget.
        if (size && budget && !budget->Take(static_cast<std::int64_t>(size->width) * size->height)) {
            decoded->why = kOverBudget;
        } else if (size) {
            decoded->texture = DecodePicture(response.body, decoded->why);
        }
        response.body.clear();  // the pixels are what is kept
        response.prepared = std::move(decoded);
    };
    return Send(MakeRequest(url, kTextureTimeoutMs, kMaxPictureBytes),
         [parent, onSuccess = std::move(onSuccess),
          onFail = std::move(onFail)](const net::HttpResponse& response) {
             if (!Succeeded(response)) {
                 Fail(response, onFail);
                 return;
             }
             // The cast is unchecked, so its type must match what the decode step stored.
             auto decoded = std::static_pointer_cast<Decoded>(response.prepared);
             if (!decoded || !decoded->texture) {
                 // A picture that does not decode is no picture: the caller hears of it rather
                 // than getting a placeholder.
                 std::string message = kErrorPrefix + (decoded ? decoded->why : std::string("no picture"));
                 engine::Debug::LogError(message);
                 if (onFail) onFail(message);
                 return;
             }
             if (onSuccess) onSuccess(parent, decoded->texture);
         },
         decode);
}

void NorvelAdAdc::CancelFetch(int id) {
    // Drops the 0 that stands for a request never sent.
    if (id > 0) Client().Cancel(id);
}

std::string NorvelAdAdc::FailureMessage(const net::HttpResponse& response) {
    const std::string& error = response.error;
    // No transport error means that an answer arrived, so its status is the reason.
    if (error.empty()) {
        // The request went through and the server said no.
        return std::string(kErrorPrefix) + "HTTP status " + std::to_string(response.status);
    }
    if (error == "cancelled") return kAborted;
    // libcurl's wording: the connect phase says "Connection timed out" (or "Resolving timed
    // out"), the transfer "Operation timed out".
    if (error.find("Connection timed out") != std::string::npos ||
        error.find("Resolving timed out") != std::string::npos) {
        return kConnectionTimedOut;
    }
    if (error.find("timed out") != std::string::npos ||
        error.find("Timeout was reached") != std::string::npos) {
        return kProcessingTimedOut;
    }
    return kErrorPrefix + error;
}

// Strips trailing line ends, spaces, semicolons and commas, so that an answer such as {"a":1};
// followed by a line break still ends in a brace for the check in HTTPReqJson. The start of the
// text is left alone.
std::string NorvelAdAdc::TrimBody(std::string body) {
    while (!body.empty()) {
        char c = body.back();
        if (c != '\r' && c != '\n' && c != ' ' && c != ';' && c != ',') break;
        body.pop_back();
    }
    return body;
}

std::shared_ptr<engine::Texture2D> NorvelAdAdc::DecodePicture(const std::string& bytes,
                                                              std::string& error) {
    // The format is told from the leading bytes, not from the address or a content type. The
    // length is tested first, so a very short body is never read past its end.
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
        return DecodePng(bytes, error);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
        static_cast<unsigned char>(bytes[1]) == 0xd8 &&
        static_cast<unsigned char>(bytes[2]) == 0xff) {
        std::vector<std::uint8_t> pixels;
        int width = 0;
        int height = 0;
        char message[JMSG_LENGTH_MAX];
        if (!DecodeJpegInto(bytes, pixels, width, height, message)) {
            error = std::string("broken JPEG: ") + message;
            return nullptr;
        }
        auto texture = std::make_shared<engine::Texture2D>();
        texture->SetPixels(width, height, std::move(pixels));
        return texture;
    }
    error = "the picture is neither PNG nor JPEG";
    return nullptr;
}

// Waits on the shared client alone; failures posted for want of a server go through the main
// thread queue and are not covered.
void NorvelAdAdc::WaitIdle() { Client().WaitIdle(); }
