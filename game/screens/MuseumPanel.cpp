/*
 * Show turns the panel's object on before setting the picture, and the close button turns the
 * object off without destroying it.
 */
#include "game/screens/MuseumPanel.h"

#include "platform/engine/GameObject.h"

void MuseumPanel::Awake() {
    engine::Ref<MuseumPanel> self(this);
    _buttonClose->onClick.AddListener([self] {
        if (self) self->gameObject()->SetActive(false);
    });
}

void MuseumPanel::Show(std::shared_ptr<ui::Sprite> sprite) {
    gameObject()->SetActive(true);
    _imageGraphics->sprite(std::move(sprite));
}
