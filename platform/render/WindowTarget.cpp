/*
 * Opens the game's SDL window and sends finished frames to it, either through a hardware renderer
 * with a streaming texture or through the window's own surface. Sync provides the memory to draw
 * into, which is that surface itself where its format fits and a separate frame otherwise; it has
 * to run again after a resize, before the next drawing. Present sends the result. The window is
 * created hidden and mapped by the first Present after Show, and the exposed flag makes the next
 * sending cover the whole window.
 */
#include "platform/render/WindowTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace render {

WindowTarget::WindowTarget() : WindowTarget(Options{}) {}

namespace {

constexpr const char* kWindowSurface = "window surface";

// A GPU shows up as a DRM device; without one, OpenGL is a software rasterizer.
bool HaveGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    // A missing directory sets ec and yields an empty range instead of throwing, so the answer is
    // then false.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

// An explicit presenter wins over the environment variable, and a variable with any other value
// falls through to the GPU check. The result is only a wish: the constructor goes on with the
// window surface when no renderer can be made.
bool WantHardware(WindowTarget::Presenter p) {
    if (p == WindowTarget::Presenter::Hardware) return true;
    if (p == WindowTarget::Presenter::Software) return false;
    if (const char* env = std::getenv("VELMIRA_RENDERER")) {
        if (std::strcmp(env, "hardware") == 0) return true;
        if (std::strcmp(env, "software") == 0) return false;
    }
    return HaveGpu();
}

}  // namespace

WindowTarget::WindowTarget(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    }
    videoStarted_ = true;
    try {
        int w = options.width;
        int h = options.height;
        if (w <= 0 || h <= 0) {
            // Stays in force if neither query fills it: 90% of twice the default size is 1.8 times
            // that size, which FitToDisplay caps at 1, giving the default window.
            SDL_Rect usable{0, 0, kDefaultWidth * 2, kDefaultHeight * 2};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
            const SDL_Point fit = FitToDisplay(usable);
            w = fit.x;
            h = fit.y;
        }
        // Mapped by Show once the first frame is drawn: an empty black window is never seen.
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        neverShow_ = options.hidden;
        window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, w, h, flags));
        if (!window_)
            throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(window_.get(), kMinimumWidth, kMinimumHeight);

        if (WantHardware(options.presenter)) {
            Uint32 rflags =
                SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            // A failure leaves renderer_ empty and is no error, as the surface branch below takes
            // over.
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, rflags));
        }
        if (renderer_) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(renderer_.get(), &info);
            presenterName_ = info.name ? info.name : "unknown";
            // Read back from the renderer because a driver may not grant the vsync asked for;
            // WindowLoop picks its pacing by this value.
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        } else {
            // Without this SDL would back the window surface with an OpenGL texture of its own.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (!SDL_GetWindowSurface(window_.get())) {
                throw std::runtime_error(std::string("cannot draw into the window: ") +
                                         SDL_GetError());
            }
            presenterName_ = kWindowSurface;
        }
        Sync();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the same release happens
        // here, in the same order.
        texture_.reset();
        renderer_.reset();
        window_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
}

WindowTarget::~WindowTarget() {
    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order, and the video subsystem last.
    texture_.reset();
    renderer_.reset();
    window_.reset();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowTarget::PrepareProcess() {
#if defined(__linux__) && !defined(__ANDROID__)
    // Xlib reads its compose table from the file named here, and an empty one leaves nothing to
    // parse. It must be set before the window opens; the final 0 keeps a value that is already in
    // the environment.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
}

SDL_Point WindowTarget::FitToDisplay(const SDL_Rect& usable) {
    const double roomW = usable.w * 0.9;
    const double roomH = usable.h * 0.9;
    // The tighter side decides, and the window never grows past its default: a usable height equal
    // to the default height gives at most 0.9.
    double scale = std::min({1.0, roomW / kDefaultWidth, roomH / kDefaultHeight});
    // On a very small display this floor wins over the room available, so the window may be larger
    // than 90% of it.
    scale = std::max(scale, static_cast<double>(kMinimumHeight) / kDefaultHeight);
    return {static_cast<int>(std::lround(kDefaultWidth * scale)),
            static_cast<int>(std::lround(kDefaultHeight * scale))};
}

SDL_Point WindowTarget::outputSize() const {
    SDL_Point p{0, 0};
    // A renderer that fails or reports an empty size falls through to the window's own size in
    // pixels.
    if (renderer_ && SDL_GetRendererOutputSize(renderer_.get(), &p.x, &p.y) == 0 && p.x > 0 &&
        p.y > 0)
        return p;
    SDL_GetWindowSizeInPixels(window_.get(), &p.x, &p.y);
    return p;
}

SDL_Point WindowTarget::windowSize() const {
    SDL_Point p{0, 0};
    SDL_GetWindowSize(window_.get(), &p.x, &p.y);
    return p;
}

// Returns true when the memory to draw into is new and black, which means the whole picture has to
// be drawn again; false means that the previous frame's pixels are still there.
bool WindowTarget::Sync() {
    const SDL_Point size = outputSize();
    if (!renderer_) {
        // The window's own surface is drawn into when it has the raster's format: no second copy
        // of the frame, and only what changed is sent. SDL makes it anew after a resize.
        SDL_Surface* own = SDL_GetWindowSurface(window_.get());
        // Four bytes per pixel with red in bits 16 to 23 is the layout of the separate frame made
        // below, so drawing works the same in either.
        if (own && own->w == size.x && own->h == size.y && own->format->BytesPerPixel == 4 &&
            own->format->Rmask == 0x00FF0000u) {
            // Present and SendSurface tell the two software ways apart by frame_, so it has to be
            // empty while drawing goes straight into the surface.
            frame_.reset();
            if (own == surface_ && surfaceSize_.x == size.x && surfaceSize_.y == size.y)
                return false;
            surface_ = own;
            surfaceSize_ = size;
            SDL_FillRect(own, nullptr, 0);
            exposed_ = true;
            return true;
        }
        // Forgotten, so that a later return to drawing in place counts as new and is cleared.
        surface_ = nullptr;
    }
    if (frame_ && frame_->w == size.x && frame_->h == size.y) return false;
    // The old texture has the old size; it is replaced along with the frame so that the upload in
    // Present covers it exactly.
    texture_.reset();
    frame_.reset(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGB888));
    if (!frame_)
        throw std::runtime_error(std::string("cannot make the window's frame: ") + SDL_GetError());
    SDL_FillRect(frame_.get(), nullptr, 0);
    if (renderer_) {
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, size.x, size.y));
        if (!texture_)
            throw std::runtime_error(std::string("cannot make the window's texture: ") +
                                     SDL_GetError());
        SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    }
    exposed_ = true;
    return true;
}

// Only records the request, which the next Present carries out. It does nothing for a window
// already shown or one created to stay hidden.
void WindowTarget::Show() {
    if (!shown_ && !neverShow_) showing_ = true;
}

void WindowTarget::SendSurface(const std::vector<SDL_Rect>& damage) {
    if (!frame_) {
        // Drawn in place: what changed is all there is to send.
        if (damage.empty()) {
            // An empty list stands for the whole window, which is how Present asks for a full
            // send.
            SDL_UpdateWindowSurface(window_.get());
        } else {
            SDL_UpdateWindowSurfaceRects(window_.get(), damage.data(),
                                         static_cast<int>(damage.size()));
        }
        return;
    }
    // Asked for at each send, since SDL replaces the surface after a resize and an older pointer
    // would dangle.
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface) return;
    SDL_BlitSurface(frame_.get(), nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(window_.get());
}

void WindowTarget::Present(bool changed, const std::vector<SDL_Rect>& damage) {
    static const std::vector<SDL_Rect> kWhole;
    if (!shown_ && !neverShow_) {
        if (!showing_) {
            // Held back until the window is shown, and then sent with it.
            exposed_ = true;
            return;
        }
        // Everything but the sending is done before the map, so that the window is seen empty
        // for as short a time as the window system allows.
        SDL_Surface* surface = renderer_ || !frame_ ? nullptr : SDL_GetWindowSurface(window_.get());
        if (renderer_) {
            SDL_UpdateTexture(texture_.get(), nullptr, frame_->pixels, frame_->pitch);
            SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
        } else if (surface) {
            SDL_BlitSurface(frame_.get(), nullptr, surface, nullptr);
        }
        SDL_ShowWindow(window_.get());
        shown_ = true;
        showing_ = false;
        if (renderer_) {
            SDL_RenderPresent(renderer_.get());
        } else if (surface || surface_) {
            SDL_UpdateWindowSurface(window_.get());
        }
        // The whole frame has just gone out, so nothing is left over from the presents that were
        // held back.
        exposed_ = false;
        return;
    }
    if (renderer_) {
        // The back buffer is not kept between presents: the frame is shown again every time.
        if (changed || exposed_)
            SDL_UpdateTexture(texture_.get(), nullptr, frame_->pixels, frame_->pitch);
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer_.get());
    } else if (changed || exposed_) {
        // The window surface keeps what it was given; it is sent again only when it changed.
        SendSurface(exposed_ ? kWhole : damage);
    }
    exposed_ = false;
}

void WindowTarget::Resize(int width, int height) {
    SDL_SetWindowSize(window_.get(), width, height);
}

// Scales window units to output pixels on each axis: with a window 800 units wide and an output of
// 1600 pixels, x = 100 becomes 200. A window without a size returns the point unchanged, avoiding
// a division by zero.
SDL_FPoint WindowTarget::ToPixels(float x, float y) const {
    const SDL_Point win = windowSize();
    const SDL_Point out = outputSize();
    if (win.x <= 0 || win.y <= 0) return {x, y};
    return {x * static_cast<float>(out.x) / static_cast<float>(win.x),
            y * static_cast<float>(out.y) / static_cast<float>(win.y)};
}

std::string WindowTarget::Describe() const {
    const SDL_Point out = outputSize();
    return "window (" + presenterName_ + (vsync_ ? ", vsync" : ", 60 Hz cap") + ") " +
           std::to_string(out.x) + "x" + std::to_string(out.y);
}

}  // namespace render
