#pragma once
// Draws the game: attached to a runtime, it draws every frame in the render phase (the cameras'
// pre-cull hooks first, then their clears, then every canvas) and shows it at the end of the
// frame, after the end-of-frame routines. The draw list is kept until something it holds changes,
// and a frame that would show exactly what the last one showed is not painted again; when only
// some items changed, only the rectangles they cover (before and after) are painted again.
//
//   auto renderer = render::Renderer::Offscreen();   // or Windowed()
//   renderer->Attach(runtime);
//   runtime.Step();
//   renderer->SaveScreenshot("title.png", error);
//
// The renderer also sets ui::Screen to its output size, so layout and pointer mapping follow the
// window as it is resized.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Texture2D.h"
#include "platform/render/CanvasPainter.h"
#include "platform/render/FontLocator.h"
#include "platform/render/FrameSnapshot.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Raster.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/WindowTarget.h"
#include "platform/ui/DrawList.h"

namespace engine {
class Runtime;
}

namespace render {

class Renderer {
public:
    // An off-screen software surface (no display needed). Throws std::runtime_error when no font
    // for the game's texts is installed.
    static std::unique_ptr<Renderer> Offscreen(int width = 640, int height = 1136);
    // The game window. Throws std::runtime_error when it cannot open or no font is installed.
    static std::unique_ptr<Renderer> Windowed();
    static std::unique_ptr<Renderer> Windowed(const WindowTarget::Options& options);

    Renderer(std::unique_ptr<RenderTarget> target, FontLocator::Face font);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Hooks into the runtime's frame and becomes the current renderer (the one ScreenCapture
    // reads). Attaching again moves it to another runtime. Detach (or destroy the renderer) while
    // its runtime is the current one, or after the runtime has gone.
    void Attach(engine::Runtime& runtime);
    void Detach();
    // The renderer attached to a runtime last, or nullptr.
    static Renderer* Current();

    // With false, frames are drawn only when a capture asks for one (headless runs that take a
    // screenshot now and then need not pay for drawing every frame). True by default.
    void drawEveryFrame(bool value) { drawEveryFrame_ = value; }
    bool drawEveryFrame() const { return drawEveryFrame_; }

    // One frame as the render phase draws it.
    void DrawFrame();
    void Present();

    // The last drawn frame as an opaque RGBA picture (drawn now when there is none, or when frames
    // are drawn on demand).
    std::shared_ptr<engine::Texture2D> Capture();
    // Capture() written as JPEG (".jpg", ".jpeg") or PNG (anything else).
    bool SaveScreenshot(const std::string& path, std::string& error);

    // Sets ui::Screen to the output size (drawing does it too; the window loop calls it on a
    // resize so that input queued right after maps with the new size).
    void SyncScreenSize();

    // Another off-screen size (an off-screen renderer only; a window is resized by its user).
    void ResizeOffscreen(int width, int height);

    RenderTarget& target() { return *target_; }
    WindowTarget* window() { return window_; }
    CanvasPainter& painter() { return painter_; }
    // Frames drawn (render phases run, or captures on demand) and, of them, the ones painted
    // because something had changed.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t framesPainted() const { return framesPainted_; }
    // Of the painted frames, those where only the rectangles of the items that changed were
    // painted again.
    std::uint64_t framesPaintedInPart() const { return framesPaintedInPart_; }

private:
    void CollectFills(SDL_Point size);
    // Paints again only around the changed items; false when that would not be worth it.
    bool PaintChanged();

    std::unique_ptr<RenderTarget> target_;
    WindowTarget* window_ = nullptr;
    OffscreenTarget* offscreen_ = nullptr;
    CanvasPainter painter_;
    Raster raster_;
    FrameSnapshot snapshot_;
    std::vector<ui::DrawItem> items_;
    // engine::SceneChanges::draw() when items_ was built: while it stands, the list is the same.
    std::uint64_t itemsBuilt_ = 0;
    std::vector<FrameSnapshot::Fill> fills_;
    // Per item of the last painted frame, the pixels it may have written.
    std::vector<SDL_Rect> extents_;
    std::size_t coveredBelow_ = 0;  // the opaque cover the last whole painting started from
    std::vector<std::size_t> changedItems_;
    FrameSnapshot::Splice splice_;
    std::vector<SDL_Rect> damage_;
    // What the frame's paintings since the last Present changed, for the target to send only
    // that; a whole painting makes it the whole frame.
    std::vector<SDL_Rect> presentDamage_;
    bool presentWhole_ = true;
    // What the mapping of the last painted frame came from: when it moves, all is painted again.
    ui::Rect paintedViewport_;
    float paintedTextScale_ = 0;
    engine::Runtime* runtime_ = nullptr;
    int renderHook_ = 0;
    int presentHook_ = 0;
    int unloadListener_ = 0;
    bool drawEveryFrame_ = true;
    bool hasFrame_ = false;     // the frame holds a drawn frame
    bool unpresented_ = false;  // drawn since the last Present
    bool changed_ = true;       // painted since the last Present
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t framesPainted_ = 0;
    std::uint64_t framesPaintedInPart_ = 0;
};

}  // namespace render
