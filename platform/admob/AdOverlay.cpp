/*
 * Builds a full-screen page in code and runs its countdown. Open creates the objects, stores the
 * two callbacks and returns a reference; Update then counts down and runs the completion action,
 * while the close button leads to Close. The two actions are independent: closing early means
 * completion does not run, and closing after the end runs the close action second. Each action is
 * moved out of its member before it is called, so it runs at most once.
 */
#include "platform/admob/AdOverlay.h"

#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSound.h"

namespace admob {
namespace {

// Places the label by its distance from the top and its height; the last stretch value is what
// remains below. The title, at 420 and 80 high, leaves the design height minus 500.
ui::Text* AddText(engine::GameObject* parent, const std::string& name, const std::string& text,
                  float top, float height, int size) {
    auto* go = engine::GameObject::Create(name, parent);
    go->AddComponent<ui::RectTransform>()->SetStretch(40, top, 40,
                                                      ui::Canvas::kDesignHeight - top - height);
    auto* label = go->AddComponent<ui::Text>();
    label->text(text);
    label->fontSize(size);
    label->alignment(ui::TextAnchor::MiddleCenter);
    label->color(ui::Color::white());
    label->raycastTarget(false);
    return label;
}

// `format` must contain "{0}": without it the search finds nothing and replace throws
// std::out_of_range. Only the first marker is filled.
std::string Format(const char* format, long value) {
    std::string out = format;
    out.replace(out.find("{0}"), 3, std::to_string(value));
    return out;
}

}  // namespace

engine::Ref<AdOverlay> AdOverlay::Open(const std::string& title, double seconds,
                                       std::function<void()> onCompleted,
                                       std::function<void()> onClosed) {
    auto* root = engine::GameObject::Create(kObjectName);
    engine::Object::DontDestroyOnLoad(root);
    root->AddComponent<ui::Canvas>()->sortingOrder(kSortingOrder);

    // The backdrop catches every press that misses the close button.
    auto* backdrop = engine::GameObject::Create("Backdrop", root);
    backdrop->AddComponent<ui::RectTransform>()->SetStretch();
    backdrop->AddComponent<ui::Image>()->color({0.05f, 0.05f, 0.08f, 0.96f});

    AddText(root, "Title", title, 420, 80, 36);
    ui::Text* countdown = AddText(root, "Countdown", "", 520, 60, 28);

    auto* close = engine::GameObject::Create("CloseButton", root);
    auto* rt = close->AddComponent<ui::RectTransform>();
    rt->SetFixed({1, 0}, {140, 64});
    rt->pivot({1, 0});
    rt->anchoredPosition({-24, 24});
    close->AddComponent<ui::Image>()->color({0.25f, 0.25f, 0.3f, 1});
    auto* button = close->AddComponent<ui::Button>();
    auto* caption = engine::GameObject::Create("Text", close);
    caption->AddComponent<ui::RectTransform>()->SetStretch();
    auto* captionText = caption->AddComponent<ui::Text>();
    captionText->text(kCloseCaption);
    captionText->fontSize(28);
    captionText->alignment(ui::TextAnchor::MiddleCenter);
    captionText->color(ui::Color::white());
    // The caption spans the whole button, so it is kept from being a press target itself.
    captionText->raycastTarget(false);

    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->countdown_ = countdown;
    // A zero or negative length becomes 0: the finished text shows at once, and the completion
    // action follows at the first Update.
    overlay->remaining_ = seconds > 0 ? seconds : 0;
    overlay->onCompleted_ = std::move(onCompleted);
    overlay->onClosed_ = std::move(onClosed);
    // Fills the label now, so that it is not blank until the first Update.
    overlay->ShowRemaining();
    ui::PlayUiSound("ad_overlay");
    engine::Ref<AdOverlay> self(overlay);
    // The listener holds a reference that reads as empty once the overlay is gone, where a raw
    // pointer would dangle.
    button->onClick.AddListener([self] {
        if (auto* o = self.Get()) o->Close();
    });
    // The page takes every key too; Back closes it as a phone's back button closes an ad.
    root->AddComponent<ui::Modal>()->backButton = button;
    return self;
}

void AdOverlay::Close() {
    if (closed_) return;
    closed_ = true;
    // Removal is requested before the action runs, so an action that throws does not leave the
    // page covering the game.
    Object::Destroy(gameObject());
    // Moved out first: the action may open the next ad, or throw, and neither may run it twice.
    auto action = std::move(onClosed_);
    if (action) action();
}

void AdOverlay::Update() {
    if (completed_ || closed_) return;
    remaining_ -= engine::Time::unscaledDeltaTime();
    // Repeated subtraction can leave a tiny remainder instead of zero, so anything up to a
    // millionth of a second counts as finished.
    if (remaining_ <= 1e-6) {
        remaining_ = 0;
        // Set before the action is called, so that later updates return early even if the action
        // throws.
        completed_ = true;
        ShowRemaining();
        auto action = std::move(onCompleted_);
        if (action) action();
        return;
    }
    engine::Runtime::WakeWithinUnscaled(remaining_);
    ShowRemaining();
}

void AdOverlay::ShowRemaining() {
    if (!countdown_) return;
    if (completed_ || remaining_ <= 0) {
        countdown_->text(kFinishedText);
    } else {
        // Rounds up, so 4.2 seconds left shows 5 and the last second shows 1. Taking off the
        // tolerance first keeps 5.0000005 from showing as 6.
        countdown_->text(Format(kCountdownFormat, static_cast<long>(std::ceil(remaining_ - 1e-6))));
    }
}

}  // namespace admob
