#include "game/scenes/Pictures.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <utility>
#include <vector>

#include "platform/engine/Resources.h"

namespace game {

namespace {

struct Prefetch {
    std::filesystem::path root;  // a picture decoded for another asset root is not handed out
    std::future<std::shared_ptr<engine::Texture2D>> texture;
};

struct Prefetches {
    std::map<std::string, Prefetch> pictures;
    // Waited for at exit, so that no decoder outlives what it uses.
    std::vector<std::future<void>> decoders;
};

Prefetches& ThePrefetches() {
    static Prefetches prefetches;
    return prefetches;
}

}  // namespace

void PrefetchPictures(std::initializer_list<const char*> names) {
    Prefetches& all = ThePrefetches();
    // One thread decodes them in turn, in the order the screen asks for them.
    const std::filesystem::path root = engine::Resources::AssetRoot();
    std::vector<std::pair<std::string, std::promise<std::shared_ptr<engine::Texture2D>>>> work;
    for (const char* name : names) {
        if (all.pictures.count(name)) continue;
        std::promise<std::shared_ptr<engine::Texture2D>> promise;
        auto texture = promise.get_future();
        // A missing picture is known at once, and not logged, as FindTexture has it.
        if (engine::Resources::Exists(name)) {
            work.emplace_back(name, std::move(promise));
        } else {
            promise.set_value(nullptr);
        }
        all.pictures.emplace(name, Prefetch{root, std::move(texture)});
    }
    if (work.empty()) return;
    std::erase_if(all.decoders, [](const std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    all.decoders.push_back(std::async(std::launch::async, [root, work = std::move(work)]() mutable {
        for (auto& [name, promise] : work) {
            auto texture = engine::Resources::DecodeTexture(root, name);
            // A loaded picture decodes when first drawn; these are decoded here, off the main
            // thread, which is what the prefetch is for: an opaque one straight into its
            // drawable form, any other into its pixels.
            if (texture && !texture->PrepareOpaqueWords()) texture->pixels();
            promise.set_value(std::move(texture));
        }
    }));
}

std::shared_ptr<engine::Texture2D> FindTexture(const std::string& name) {
    auto& prefetched = ThePrefetches().pictures;
    if (auto it = prefetched.find(name); it != prefetched.end()) {
        Prefetch prefetch = std::move(it->second);
        prefetched.erase(it);
        auto texture = prefetch.texture.get();
        if (prefetch.root == engine::Resources::AssetRoot()) return texture;
    }
    if (!engine::Resources::Exists(name)) return nullptr;
    return engine::Resources::LoadTexture(name);
}

std::shared_ptr<ui::Sprite> FindPicture(const std::string& name, const std::string& spriteName) {
    auto sprite = ui::Sprite::Create(FindTexture(name));
    if (sprite) sprite->name(spriteName.empty() ? name : spriteName);
    return sprite;
}

}  // namespace game
