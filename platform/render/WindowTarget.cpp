#include "platform/render/WindowTarget.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace render {

WindowTarget::WindowTarget() : WindowTarget(Options{}) {}

WindowTarget::WindowTarget(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    }
    videoStarted_ = true;
    try {
        int w = options.width;
        int h = options.height;
        if (w <= 0 || h <= 0) {
            SDL_Rect usable{0, 0, kDefaultWidth * 2, kDefaultHeight * 2};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
            const SDL_Point fit = FitToDisplay(usable);
            w = fit.x;
            h = fit.y;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
        if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(window_.get(), kMinimumWidth, kMinimumHeight);

        if (!options.software) {
            Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, rflags));
        }
        if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!renderer_) throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_.get(), &info);
        rendererName_ = info.name ? info.name : "unknown";
        accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    } catch (...) {
        renderer_.reset();
        window_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
}

WindowTarget::~WindowTarget() {
    renderer_.reset();
    window_.reset();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Point WindowTarget::FitToDisplay(const SDL_Rect& usable) {
    const double roomW = usable.w * 0.9;
    const double roomH = usable.h * 0.9;
    double scale = std::min({1.0, roomW / kDefaultWidth, roomH / kDefaultHeight});
    scale = std::max(scale, static_cast<double>(kMinimumHeight) / kDefaultHeight);
    return {static_cast<int>(std::lround(kDefaultWidth * scale)), static_cast<int>(std::lround(kDefaultHeight * scale))};
}

SDL_Point WindowTarget::outputSize() const {
    SDL_Point p{0, 0};
    if (SDL_GetRendererOutputSize(renderer_.get(), &p.x, &p.y) != 0 || p.x <= 0 || p.y <= 0) {
        SDL_GetWindowSize(window_.get(), &p.x, &p.y);
    }
    return p;
}

SDL_Point WindowTarget::windowSize() const {
    SDL_Point p{0, 0};
    SDL_GetWindowSize(window_.get(), &p.x, &p.y);
    return p;
}

void WindowTarget::Present() { SDL_RenderPresent(renderer_.get()); }

void WindowTarget::Resize(int width, int height) { SDL_SetWindowSize(window_.get(), width, height); }

SDL_FPoint WindowTarget::ToPixels(float x, float y) const {
    const SDL_Point win = windowSize();
    const SDL_Point out = outputSize();
    if (win.x <= 0 || win.y <= 0) return {x, y};
    return {x * static_cast<float>(out.x) / static_cast<float>(win.x), y * static_cast<float>(out.y) / static_cast<float>(win.y)};
}

std::string WindowTarget::Describe() const {
    const SDL_Point out = outputSize();
    return "window (" + rendererName_ + (vsync_ ? ", vsync" : ", 60 Hz cap") + ") " + std::to_string(out.x) + "x" +
           std::to_string(out.y);
}

}  // namespace render
