#pragma once
// Shows one museum document full-screen until its close button is pressed.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

class MuseumPanel : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<ui::Button> _buttonClose;
    engine::Ref<ui::Image> _imageGraphics;

    // Makes the panel visible with `sprite` (nullptr: no picture).
    void Show(std::shared_ptr<ui::Sprite> sprite);

    void Awake() override;
};
