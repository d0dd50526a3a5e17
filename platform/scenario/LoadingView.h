#pragma once
// Shown by the loader while a scenario pack loads; the game reads whether it is active.

#include "platform/engine/Component.h"

namespace scenario {

class LoadingView : public engine::Component {
public:
    void Show();
    void Hide();
    bool IsActive() const;
};

}  // namespace scenario
