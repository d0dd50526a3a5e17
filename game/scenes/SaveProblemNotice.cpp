/*
 * Each frame the component asks SaveHealth whether a save failure still has to be told, and if so
 * shows a modal panel with the matching message. The panel is built at the first failure and
 * afterwards only shown and hidden, so later failures reuse it with a new text. The OK button
 * closes it, while the root object stays active and keeps watching.
 */
#include "game/scenes/SaveProblemNotice.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SaveHealth.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

void SaveProblemNotice::Install() {
    // The object outlives scene changes, so finding it by name is enough to prevent a second one.
    if (engine::GameObject::Find(kObjectName)) return;
    auto* root = engine::GameObject::Create(kObjectName);
    engine::Object::DontDestroyOnLoad(root);
    root->AddComponent<ui::Canvas>()->sortingOrder(kSortingOrder);
    root->AddComponent<SaveProblemNotice>();
}

void SaveProblemNotice::Update() {
    if (!engine::SaveHealth::NeedsTelling()) return;
    // Marked before the panel is shown, so the following frames do not tell the same failure
    // again.
    engine::SaveHealth::MarkTold();
    if (!_panel) Build();
    // Set on every telling, since the kind of failure may differ from the last one.
    _message->text(engine::SaveHealth::MessageFor(engine::SaveHealth::Current()));
    _panel->SetActive(true);
    engine::Debug::LogWarning("[SaveProblemNotice] told the player: " + engine::SaveHealth::LastError());
}

void SaveProblemNotice::Build() {
    const ui::Theme& theme = ui::Theme::Current();
    auto* panel = engine::GameObject::Create("Panel", gameObject());
    panel->AddComponent<ui::RectTransform>()->SetStretch();
    panel->AddComponent<ui::Image>()->color(theme.colors.dim);  // takes the presses meant for below
    auto* modal = panel->AddComponent<ui::Modal>();

    auto* box = engine::GameObject::Create("Box", panel);
    const float width = theme.spacing.dialogWidth;
    box->AddComponent<ui::RectTransform>()->SetFixed({0.5f, 0.5f}, {width, 360});
    ui::Theme::ApplyFrame(*box->AddComponent<ui::Image>(), ui::FrameSlot::Dialog);

    auto* message = engine::GameObject::Create("Message", box);
    const float m = theme.spacing.margin * 2;
    // One inset is larger by the button's height, which keeps the message clear of the OK button.
    message->AddComponent<ui::RectTransform>()->SetStretch(m, m, m, theme.spacing.buttonHeight + m);
    auto* text = message->AddComponent<ui::Text>();
    text->fontSize(theme.fonts.body);
    text->color(theme.colors.darkInk);
    text->alignment(ui::TextAnchor::MiddleCenter);
    text->raycastTarget(false);

    auto* ok = engine::GameObject::Create("OkButton", box);
    auto* ort = ok->AddComponent<ui::RectTransform>();
    // Anchor and pivot y of 1 mean the bottom edge, as y grows downwards; the negative offset
    // below therefore lifts the button into the box by one margin.
    ort->anchorMin({0.5f, 1});
    ort->anchorMax({0.5f, 1});
    ort->pivot({0.5f, 1});
    ort->sizeDelta({theme.spacing.narrowButton, theme.spacing.buttonHeight});
    ort->anchoredPosition({0, -theme.spacing.margin});
    auto* okImage = ok->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*okImage, ui::FrameSlot::Button);
    auto* button = ok->AddComponent<ui::Button>();
    button->targetGraphic = okImage;
    auto* caption = engine::GameObject::Create("Caption", ok);
    caption->AddComponent<ui::RectTransform>()->SetStretch();
    auto* captionText = caption->AddComponent<ui::Text>();
    captionText->text(kOkCaption);
    captionText->fontSize(theme.fonts.button);
    captionText->color(theme.colors.light);
    captionText->alignment(ui::TextAnchor::MiddleCenter);
    // The caption lies over the whole button, so it must not catch the presses meant for it.
    captionText->raycastTarget(false);
    button->onClick.AddListener([this] { Close(); });
    // Assigned only now because the modal is created before its button exists.
    modal->backButton = button;

    _panel = panel;
    _message = text;
}

// Hides the panel alone; deactivating the root would also stop the Update that reports the next
// failure.
void SaveProblemNotice::Close() {
    if (_panel) _panel->SetActive(false);
}
