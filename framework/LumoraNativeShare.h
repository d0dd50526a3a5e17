#pragma once
// Shares a screenshot or a picture through the system share sheet. Placed behind buttons in
// scenes; nothing in the game calls it on its own.

#include <functional>
#include <memory>
#include <string>

#include "framework/SingletonMono.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Texture2D.h"

namespace com::quennel::lumora {

class LumoraNativeShare : public SingletonMono<LumoraNativeShare> {
public:
    // The frame just drawn, or nullptr when nothing is drawn. Whoever owns the renderer fills it
    // in (the game's start-up); until then a screenshot share logs an error and stops.
    using ScreenCapture = std::function<std::shared_ptr<engine::Texture2D>()>;
    static void SetScreenCapture(ScreenCapture capture);

    // Below the persistent data directory; two shares at once write the same file.
    static constexpr const char* kShareDirectory = "/datas";
    static constexpr const char* kShareFile = "/screencapture.jpg";
    static constexpr int kJpegQuality = 75;

    // Runs across at least three frames and 0.2 s: capture, write, wait, then Share.
    void ShareScreenShot(const std::string& title, const std::string& desc, const std::string& url);
    // Without a texture, the same as ShareScreenShot.
    void ShareTexture(const std::string& title, const std::string& desc, const std::string& url,
                      std::shared_ptr<engine::Texture2D> texture);
    // Opens the share sheet with the text and the picture at `imagePath` (nothing in the editor).
    // Throws android::JavaException when the sheet cannot be opened.
    void Share(const std::string& title, const std::string& desc, const std::string& url,
               const std::string& imagePath);

    // JPEG bytes of `texture`; empty when it has no pixels.
    static std::string EncodeJpeg(const engine::Texture2D& texture, int quality);

private:
    engine::Routine ShareRoutine(std::string title, std::string desc, std::string url,
                                 std::shared_ptr<engine::Texture2D> texture);
    static inline ScreenCapture capture_;
};

}  // namespace com::quennel::lumora
