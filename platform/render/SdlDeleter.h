#pragma once
// Ownership of SDL objects through std::unique_ptr: SdlPtr<SDL_Texture> frees what it holds with
// the matching SDL call.

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>

namespace render {

struct SdlDeleter {
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
    void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
};

template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;
using TexturePtr = SdlPtr<SDL_Texture>;
using SurfacePtr = SdlPtr<SDL_Surface>;

}  // namespace render
