/*
 * Builds a tappable strip from UI objects: a root with its own canvas, a strip child carrying the
 * image and button, and a label inside it. Open assembles them and returns the component on the
 * root, through which the owner moves, relabels or removes the banner. Place finds the strip as
 * the root's first child, so the strip must stay first.
 */
#include "platform/admob/SimulatedBanner.h"

#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"

namespace admob {

engine::Ref<SimulatedBanner> SimulatedBanner::Open(const std::string& caption, bool top,
                                                   float width, float height,
                                                   std::function<void()> onClick) {
    auto* root = engine::GameObject::Create(kObjectName);
    engine::Object::DontDestroyOnLoad(root);
    root->AddComponent<ui::Canvas>()->sortingOrder(kSortingOrder);

    auto* strip = engine::GameObject::Create("Strip", root);
    strip->AddComponent<ui::RectTransform>();
    // The game's screens keep what a player needs out of the strip.
    strip->AddComponent<ui::SafeAreaReserve>();
    strip->AddComponent<ui::Image>()->color({0.95f, 0.85f, 0.3f, 1});
    auto* button = strip->AddComponent<ui::Button>();
    auto* label = engine::GameObject::Create("Text", strip);
    label->AddComponent<ui::RectTransform>()->SetStretch();
    auto* text = label->AddComponent<ui::Text>();
    text->fontSize(24);
    text->alignment(ui::TextAnchor::MiddleCenter);
    // The label stretches over the whole strip and would otherwise catch the taps meant for the
    // button.
    text->raycastTarget(false);

    auto* banner = root->AddComponent<SimulatedBanner>();
    // Set before Caption, which skips a missing label and would leave the strip without its text.
    banner->text_ = text;
    banner->Caption(caption);
    banner->Place(top, width, height);
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return banner;
}

void SimulatedBanner::Place(bool top, float width, float height) {
    top_ = top;
    auto* strip = transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
    if (!strip) return;
    auto* rt = strip->GetComponent<ui::RectTransform>();
    float w = width > 0 ? width : ui::Canvas::kDesignWidth;
    // The anchor's y runs downward, 0 being the top edge and 1 the bottom, while x at 0.5 centres
    // the strip.
    rt->SetFixed({0.5f, top ? 0.0f : 1.0f}, {w, height});
}

void SimulatedBanner::Caption(const std::string& caption) {
    caption_ = caption;
    if (text_) text_->text(caption);
}

void SimulatedBanner::Remove() { Object::Destroy(gameObject()); }

}  // namespace admob
