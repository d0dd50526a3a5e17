#include "platform/ui/Theme.h"

#include <map>

#include "platform/engine/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"

namespace ui {

namespace {

std::map<std::string, std::shared_ptr<Sprite>>& Pictures() {
    static std::map<std::string, std::shared_ptr<Sprite>> pictures;
    return pictures;
}

}  // namespace

Theme& Theme::Current() {
    static Theme theme;
    return theme;
}

const Frame& Theme::FrameOf(FrameSlot slot) {
    return Current().frames.at(static_cast<std::size_t>(slot));
}

std::shared_ptr<Sprite> Theme::PictureOf(FrameSlot slot) {
    const Frame& frame = FrameOf(slot);
    if (frame.picture.empty()) return nullptr;
    auto& cache = Pictures();
    const std::string key = engine::Resources::AssetRoot().string() + "|" + frame.picture;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // An absent picture is the normal case until the art comes: asked quietly, remembered.
    std::shared_ptr<Sprite> sprite;
    const std::string name = "UI/" + frame.picture;
    if (engine::Resources::Exists(name)) {
        if (auto texture = engine::Resources::LoadTexture(name)) {
            sprite = Sprite::Create(texture);
            sprite->name(frame.picture);
            const FrameBorder& b = frame.border;
            sprite->border({b.left, b.top, b.right, b.bottom});
        }
    }
    cache[key] = sprite;
    return sprite;
}

void Theme::ApplyFrame(Image& image, FrameSlot slot) {
    if (auto sprite = PictureOf(slot)) {
        image.sprite(std::move(sprite));
        image.type(Image::Type::Sliced);
        image.pixelsPerUnitMultiplier(FrameOf(slot).pixelsPerUnit);
        image.color(Color::white());
        if (slot != FrameSlot::Button) return;
        if (auto* control = image.gameObject()->GetComponent<Selectable>()) {
            control->spriteState.pressedSprite = PictureOf(FrameSlot::ButtonPressed);
            control->spriteState.disabledSprite = PictureOf(FrameSlot::ButtonDisabled);
        }
    } else {
        image.color(FrameOf(slot).fallback);
    }
}

void Theme::ClearPictures() { Pictures().clear(); }

}  // namespace ui
