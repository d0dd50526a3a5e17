/*
 * The setter uses the getter's lookup, which runs anew on each call and caches nothing, and throws
 * when no text turns up.
 */
#include "game/scenes/DialogButton.h"

#include "platform/engine/GameObject.h"

ui::Text* DialogButton::TxtTitle() const {
    if (_txtTitle) return _txtTitle.Get();
    return gameObject()->GetComponentInChildren<ui::Text>();
}

void DialogButton::TitleString(const std::string& value) {
    ui::Text* text = TxtTitle();
    if (!text) throw engine::NullReferenceError("DialogButton: no caption text on '" + name() + "'");
    text->text(value);
}
