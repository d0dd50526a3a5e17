#pragma once
// A button of the yes/no dialog, with the text that shows its caption.

#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class DialogButton : public ui::Button {
public:
    // Set in the template; may be left empty.
    engine::Ref<ui::Text> _txtTitle;

    // _txtTitle when it is set, otherwise the first text on the button or below it (nullptr when
    // there is none).
    ui::Text* TxtTitle() const;
    void TitleString(const std::string& value);
};
