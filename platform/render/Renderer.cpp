#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <stdexcept>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneChanges.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/ImageEncoder.h"
#include "platform/render/Raster.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Theme.h"

namespace render {

namespace {

// The renderer that ScreenCapture reads; like the runtime, one is current at a time.
Renderer* current = nullptr;

SDL_Rect ViewportPixels(const ui::Rect& fractions, SDL_Point size) {
    const ui::Rect r = ui::Camera::PixelRect(fractions, size.x, size.y);
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
            static_cast<int>(r.height)};
}

// Adds `r` to the damaged rectangles, merged with every one it meets.
void AddDamage(std::vector<SDL_Rect>& damage, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (std::size_t i = 0; i < damage.size();) {
        if (SDL_HasIntersection(&damage[i], &r)) {
            SDL_UnionRect(&damage[i], &r, &r);
            damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    damage.push_back(r);
}

Raster::Rgba Opaque(const ui::Color& c) {
    // A screen has no alpha: a camera's background alpha does not show.
    return {ui::Color::ToByte(c.r), ui::Color::ToByte(c.g), ui::Color::ToByte(c.b), 255};
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Offscreen(int width, int height) {
    FontLocator::Face font = FontLocator::Locate();
    return std::make_unique<Renderer>(std::make_unique<OffscreenTarget>(width, height),
                                      std::move(font));
}

std::unique_ptr<Renderer> Renderer::Windowed() { return Windowed(WindowTarget::Options{}); }

std::unique_ptr<Renderer> Renderer::Windowed(const WindowTarget::Options& options) {
    // Finding the font (fontconfig reading its caches) goes on beside SDL's video start.
    auto font = std::async(std::launch::async, &FontLocator::Locate);
    auto window = std::make_unique<WindowTarget>(options);
    return std::make_unique<Renderer>(std::move(window), font.get());
}

Renderer::Renderer(std::unique_ptr<RenderTarget> target, FontLocator::Face font)
    : target_(std::move(target)), painter_(std::move(font)) {
    if (!target_) throw std::invalid_argument("a renderer needs a target");
    window_ = dynamic_cast<WindowTarget*>(target_.get());
    offscreen_ = dynamic_cast<OffscreenTarget*>(target_.get());
    SyncScreenSize();
}

Renderer::~Renderer() { Detach(); }

Renderer* Renderer::Current() { return current; }

void Renderer::Attach(engine::Runtime& runtime) {
    Detach();
    runtime_ = &runtime;
    itemsBuilt_ = 0;
    renderHook_ = runtime.AddHook(engine::FramePhase::Render, [this] {
        if (drawEveryFrame_) DrawFrame();
    });
    presentHook_ = runtime.AddHook(engine::FramePhase::EndOfFrame, [this] {
        if (unpresented_) Present();
    });
    // A screen change builds the next scene before a frame is painted: the pictures of the one
    // just unloaded go first, so that the peak is not both screens' pictures at once.
    unloadListener_ = engine::SceneManager::AddSceneUnloaded(
        [this](const std::string&) { painter_.textures().ReleaseExpired(); });
    current = this;
    SyncScreenSize();
    // Layout checks measure texts with the font they are drawn in, in design units.
    ui::TextMetrics::Install([this](const ui::Text& t, int fontSize, std::string_view text,
                                    float boxWidth, float boxHeight) {
        TextRenderer::Request r;
        r.text = text;
        r.pixelSize = fontSize;
        r.style = t.fontStyle();
        r.horizontalOverflow = t.horizontalOverflow();
        r.lineSpacing = t.lineSpacing();
        r.boxWidth = static_cast<int>(std::lround(boxWidth));
        r.boxHeight = static_cast<int>(std::lround(boxHeight));
        TextRenderer::Extent e = painter_.text().Measure(r);
        return ui::TextExtent{static_cast<float>(e.width), static_cast<float>(e.height), e.lines,
                              e.fits};
    });
}

void Renderer::Detach() {
    // A runtime that has already gone took its hooks with it.
    if (runtime_ && engine::Runtime::CurrentOrNull() == runtime_) {
        runtime_->RemoveHook(renderHook_);
        runtime_->RemoveHook(presentHook_);
    }
    if (unloadListener_) engine::SceneManager::RemoveSceneUnloaded(unloadListener_);
    unloadListener_ = 0;
    runtime_ = nullptr;
    renderHook_ = presentHook_ = 0;
    if (current == this) {
        current = nullptr;
        ui::TextMetrics::Install(nullptr);
    }
}

void Renderer::SyncScreenSize() {
    if (target_->Sync()) {
        snapshot_.Invalidate();
        hasFrame_ = false;
    }
    const SDL_Point size = target_->outputSize();
    if (size.x != ui::Screen::width() || size.y != ui::Screen::height())
        ui::Screen::SetResolution(size.x, size.y);
}

void Renderer::CollectFills(SDL_Point size) {
    fills_.clear();
    for (ui::Camera* camera : ui::Camera::allCameras()) {
        // What the pre-cull hooks asked for (the letterbox bars), then the camera's own clear.
        for (const auto& clear : camera->TakeClearRequests()) {
            fills_.push_back({ViewportPixels(clear.viewport, size), Opaque(clear.color)});
        }
        if (camera->clearFlags() == ui::CameraClearFlags::SolidColor) {
            fills_.push_back(
                {ViewportPixels(camera->rect(), size), Opaque(camera->backgroundColor())});
        }
    }
}

void Renderer::DrawFrame() {
    SyncScreenSize();
    ui::Camera::RunPreCullAll();
    const SDL_Point size = target_->outputSize();
    CollectFills(size);
    if (itemsBuilt_ != engine::SceneChanges::draw()) {
        ui::DrawList::Build(items_);
        itemsBuilt_ = engine::SceneChanges::draw();
    }
    ++framesDrawn_;
    hasFrame_ = true;
    unpresented_ = true;
    painter_.Begin();
    const ui::Rect viewport = ui::Canvas::ScreenViewport();
    const float textScale = ui::Theme::Current().textScale;
    if (!(viewport == paintedViewport_) || textScale != paintedTextScale_) {
        snapshot_.Invalidate();
        paintedViewport_ = viewport;
        paintedTextScale_ = textScale;
    }
    if (!snapshot_.Update(size, fills_, items_, &changedItems_, &splice_)) {
        // Nothing to paint, but what went at the end of the last frame (a screen closed) takes
        // its pictures' drawable copies with it now, not at the next frame that paints.
        painter_.textures().ReleaseExpired();
        return;
    }
    raster_.Bind(target_->frame());
    ++framesPainted_;
    changed_ = true;
    const bool inPart = !changedItems_.empty() || splice_.removed > 0 || splice_.added > 0;
    // What lay under the last whole painting's cover has no extent to repaint it by: a change to
    // the cover, or to the items up to it, paints the frame whole.
    const bool coverChanged =
        coveredBelow_ > 0 &&
        ((splice_.removed + splice_.added > 0 && splice_.at <= coveredBelow_) ||
         std::find(changedItems_.begin(), changedItems_.end(), coveredBelow_) !=
             changedItems_.end());
    if (inPart && !coverChanged &&
        extents_.size() + splice_.added == items_.size() + splice_.removed && PaintChanged()) {
        ++framesPaintedInPart_;
        const SDL_Rect all{0, 0, raster_.width(), raster_.height()};
        for (const SDL_Rect& r : damage_) {
            SDL_Rect inside;
            if (SDL_IntersectRect(&r, &all, &inside)) AddDamage(presentDamage_, inside);
        }
    } else {
        presentWhole_ = true;
        raster_.Clear({0, 0, 0, 255});
        for (const auto& fill : fills_) raster_.FillRect(fill.rect, fill.color);
        const std::size_t seen = painter_.Paint(raster_, items_);
        coveredBelow_ = seen;
        // What lies under an opaque cover shows nowhere, so its extent is empty: a change to it
        // alone repaints nothing, and a change to the cover repaints what is under it. (Its texts
        // are not laid out for an extent either: the title's, under the logo, wait for the logo
        // to go.)
        extents_.assign(items_.size(), SDL_Rect{0, 0, 0, 0});
        for (std::size_t i = seen; i < items_.size(); ++i) extents_[i] = painter_.Extent(items_[i]);
    }
    // Caches age by painted frames: a screen left standing keeps what it will need next, and
    // what a frame painted in part no longer shows is let go all the same.
    painter_.EndFrame();
}

bool Renderer::PaintChanged() {
    damage_.clear();
    // What went showed where it was painted last; what came shows where it is now.
    const auto at = extents_.begin() + static_cast<std::ptrdiff_t>(splice_.at);
    for (auto r = at; r != at + static_cast<std::ptrdiff_t>(splice_.removed); ++r)
        AddDamage(damage_, *r);
    extents_.erase(at, at + static_cast<std::ptrdiff_t>(splice_.removed));
    extents_.insert(extents_.begin() + static_cast<std::ptrdiff_t>(splice_.at), splice_.added,
                    SDL_Rect{});
    for (std::size_t i = splice_.at; i < splice_.at + splice_.added; ++i) {
        extents_[i] = painter_.Extent(items_[i]);
        AddDamage(damage_, extents_[i]);
    }
    for (std::size_t i : changedItems_) {
        AddDamage(damage_, extents_[i]);
        extents_[i] = painter_.Extent(items_[i]);
        AddDamage(damage_, extents_[i]);
    }
    long area = 0;
    for (const SDL_Rect& r : damage_) area += static_cast<long>(r.w) * r.h;
    // Past half the frame, painting it whole costs no more and ages the caches.
    if (area * 2 > static_cast<long>(raster_.width()) * raster_.height()) return false;
    for (const SDL_Rect& r : damage_) {
        raster_.Limit(&r);
        raster_.Clear({0, 0, 0, 255});
        for (const auto& fill : fills_) raster_.FillRect(fill.rect, fill.color);
        painter_.Paint(raster_, items_, extents_, r);
    }
    raster_.Limit(nullptr);
    return true;
}

void Renderer::Present() {
    // The window appears with the first frame that draws anything: the first scene, never an
    // empty frame.
    if (window_ && !window_->shown() && !items_.empty()) window_->Show();
    static const std::vector<SDL_Rect> kWhole;
    target_->Present(changed_, presentWhole_ ? kWhole : presentDamage_);
    presentDamage_.clear();
    presentWhole_ = false;
    unpresented_ = false;
    changed_ = false;
}

std::shared_ptr<engine::Texture2D> Renderer::Capture() {
    if (!drawEveryFrame_ || !hasFrame_) DrawFrame();
    const SDL_Surface* frame = target_->frame();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frame->w) *
                                   static_cast<std::size_t>(frame->h) * 4);
    SDL_ConvertPixels(frame->w, frame->h, frame->format->format, frame->pixels, frame->pitch,
                      SDL_PIXELFORMAT_RGBA32, rgba.data(), frame->w * 4);
    // The screen is opaque whatever the frame's spare byte holds.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    auto picture = std::make_shared<engine::Texture2D>();
    picture->SetPixels(frame->w, frame->h, std::move(rgba));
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
    if (!offscreen_)
        throw std::logic_error("only an off-screen renderer is resized by the program");
    offscreen_->Resize(width, height);
    snapshot_.Invalidate();
    itemsBuilt_ = 0;
    hasFrame_ = false;
    unpresented_ = false;
    SyncScreenSize();
}

}  // namespace render
