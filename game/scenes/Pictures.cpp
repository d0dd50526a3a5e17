#include "game/scenes/Pictures.h"

#include "platform/engine/Resources.h"

namespace game {

std::shared_ptr<engine::Texture2D> FindTexture(const std::string& name) {
    if (!engine::Resources::Exists(name)) return nullptr;
    return engine::Resources::LoadTexture(name);
}

std::shared_ptr<ui::Sprite> FindPicture(const std::string& name, const std::string& spriteName) {
    auto sprite = ui::Sprite::Create(FindTexture(name));
    if (sprite) sprite->name(spriteName.empty() ? name : spriteName);
    return sprite;
}

}  // namespace game
