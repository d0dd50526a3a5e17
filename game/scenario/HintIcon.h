#pragma once
// The story screen's hint button: dimmed and deaf to touches while the story says there is no
// hint to give, shown with the picture of the chapter's hint level otherwise.

#include "game/screens/IHintIcon.h"
#include "platform/engine/Component.h"
#include "platform/ui/Color.h"

namespace ui {
class Image;
}

class HintIcon : public engine::Component, public IHintIcon {
public:
    engine::Ref<ui::Image> icon;
    ui::Color HideColor{1, 1, 1, 0.3f};
    ui::Color ShowColor{1, 1, 1, 1};

    void Show();
    void Hide() override;
};
