/*
 * Passes a capture request to whichever renderer is current at the time of the call; with none
 * attached, the answer is a null picture, or false with a message.
 */
#include "platform/render/ScreenCapture.h"

#include "platform/render/Renderer.h"

namespace render {

std::shared_ptr<engine::Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    Renderer* r = Renderer::Current();
    return r ? r->Capture() : nullptr;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path, std::string& error) {
    Renderer* r = Renderer::Current();
    if (!r) {
        error = "nothing is drawn: no renderer is attached";
        return false;
    }
    return r->SaveScreenshot(path, error);
}

}  // namespace render
