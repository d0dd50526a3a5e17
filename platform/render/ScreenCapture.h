#pragma once
// The screen as the game captures it for sharing: the frame the current renderer drew last.

#include <memory>
#include <string>

#include "platform/engine/Texture2D.h"

namespace render {

class ScreenCapture {
public:
    // nullptr when no renderer is attached.
    static std::shared_ptr<engine::Texture2D> CaptureScreenshotAsTexture();
    // The same frame written as PNG (or JPEG for ".jpg"/".jpeg"); false with `error` set when
    // there is no renderer or the file cannot be written.
    static bool CaptureScreenshot(const std::string& path, std::string& error);
};

}  // namespace render
