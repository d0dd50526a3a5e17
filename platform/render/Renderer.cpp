#include "platform/render/Renderer.h"

#include <cmath>
#include <stdexcept>

#include "platform/engine/Runtime.h"
#include "platform/render/ImageEncoder.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"

namespace render {

namespace {

// The renderer that ScreenCapture reads; like the runtime, one is current at a time.
Renderer* current = nullptr;

SDL_Rect ViewportPixels(const ui::Rect& fractions, SDL_Point size) {
    // Camera viewports count y from the bottom of the screen.
    const auto w = static_cast<float>(size.x);
    const auto h = static_cast<float>(size.y);
    const int l = static_cast<int>(std::lround(fractions.x * w));
    const int r = static_cast<int>(std::lround((fractions.x + fractions.width) * w));
    const int t = static_cast<int>(std::lround((1.0f - fractions.y - fractions.height) * h));
    const int b = static_cast<int>(std::lround((1.0f - fractions.y) * h));
    return {l, t, r - l, b - t};
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Offscreen(int width, int height) {
    FontLocator::Face font = FontLocator::Locate();
    return std::make_unique<Renderer>(std::make_unique<OffscreenTarget>(width, height), std::move(font));
}

std::unique_ptr<Renderer> Renderer::Windowed() { return Windowed(WindowTarget::Options{}); }

std::unique_ptr<Renderer> Renderer::Windowed(const WindowTarget::Options& options) {
    FontLocator::Face font = FontLocator::Locate();
    return std::make_unique<Renderer>(std::make_unique<WindowTarget>(options), std::move(font));
}

Renderer::Renderer(std::unique_ptr<RenderTarget> target, FontLocator::Face font)
    : target_(std::move(target)), font_(std::move(font)) {
    if (!target_) throw std::invalid_argument("a renderer needs a target");
    window_ = dynamic_cast<WindowTarget*>(target_.get());
    offscreen_ = dynamic_cast<OffscreenTarget*>(target_.get());
    painter_ = std::make_unique<CanvasPainter>(target_->renderer(), font_);
    SyncScreenSize();
}

Renderer::~Renderer() {
    Detach();
    painter_.reset();
}

Renderer* Renderer::Current() { return current; }

void Renderer::Attach(engine::Runtime& runtime) {
    Detach();
    runtime_ = &runtime;
    renderHook_ = runtime.AddHook(engine::FramePhase::Render, [this] {
        if (drawEveryFrame_) DrawFrame();
    });
    presentHook_ = runtime.AddHook(engine::FramePhase::EndOfFrame, [this] {
        if (unpresented_) Present();
    });
    current = this;
    SyncScreenSize();
}

void Renderer::Detach() {
    // A runtime that has already gone took its hooks with it.
    if (runtime_ && engine::Runtime::CurrentOrNull() == runtime_) {
        runtime_->RemoveHook(renderHook_);
        runtime_->RemoveHook(presentHook_);
    }
    runtime_ = nullptr;
    renderHook_ = presentHook_ = 0;
    if (current == this) current = nullptr;
}

void Renderer::SyncScreenSize() {
    const SDL_Point size = target_->outputSize();
    if (size.x != ui::Screen::width() || size.y != ui::Screen::height()) ui::Screen::SetResolution(size.x, size.y);
}

void Renderer::ClearForCameras() {
    SDL_Renderer* r = target_->renderer();
    const SDL_Point size = target_->outputSize();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (ui::Camera* camera : ui::Camera::allCameras()) {
        // What the pre-cull hooks asked for (the letterbox bars), then the camera's own clear.
        for (const auto& clear : camera->TakeClearRequests()) {
            const SDL_Rect rect = ViewportPixels(clear.viewport, size);
            SDL_SetRenderDrawColor(r, ui::Color::ToByte(clear.color.r), ui::Color::ToByte(clear.color.g),
                                   ui::Color::ToByte(clear.color.b), 255);
            SDL_RenderFillRect(r, &rect);
        }
        if (camera->clearFlags() == ui::CameraClearFlags::SolidColor) {
            const ui::Color& c = camera->backgroundColor();
            const SDL_Rect rect = ViewportPixels(camera->rect(), size);
            SDL_SetRenderDrawColor(r, ui::Color::ToByte(c.r), ui::Color::ToByte(c.g), ui::Color::ToByte(c.b), 255);
            SDL_RenderFillRect(r, &rect);
        }
    }
}

void Renderer::DrawFrame() {
    SyncScreenSize();
    ui::Camera::RunPreCullAll();
    ClearForCameras();
    unpresented_ = true;
    ui::DrawList::Build(items_);
    painter_->Paint(items_);
    painter_->EndFrame();
    ++framesDrawn_;
}

void Renderer::Present() {
    target_->Present();
    unpresented_ = false;
}

std::shared_ptr<engine::Texture2D> Renderer::Capture() {
    const bool readable = unpresented_ || (target_->keepsFrameAfterPresent() && framesDrawn_ > 0);
    if (!drawEveryFrame_ || !readable) DrawFrame();
    const SDL_Point size = target_->outputSize();
    readback_.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    if (SDL_RenderReadPixels(target_->renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, readback_.data(), size.x * 4) != 0) {
        throw std::runtime_error(std::string("cannot read the frame back: ") + SDL_GetError());
    }
    // The screen is opaque whatever the back buffer's alpha says.
    for (std::size_t i = 3; i < readback_.size(); i += 4) readback_[i] = 255;
    auto picture = std::make_shared<engine::Texture2D>();
    picture->SetPixels(size.x, size.y, readback_);
    picture->name("ScreenCapture");
    return picture;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) {
    std::shared_ptr<engine::Texture2D> frame;
    try {
        frame = Capture();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return ImageEncoder::Write(path, *frame, error);
}

void Renderer::ResizeOffscreen(int width, int height) {
    if (!offscreen_) throw std::logic_error("only an off-screen renderer is resized by the program");
    painter_.reset();
    offscreen_->Resize(width, height);
    painter_ = std::make_unique<CanvasPainter>(target_->renderer(), font_);
    framesDrawn_ = 0;
    unpresented_ = false;
    SyncScreenSize();
}

}  // namespace render
