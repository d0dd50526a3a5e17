#pragma once
// The story's way back to the title: asks first, shows an interstitial when the player agrees.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class ChangeTitleScene : public engine::Component {
public:
    static constexpr const char* kMessage = "要结束正在进行的章节，\n返回标题界面吗？";
    static constexpr const char* kYes = "是";
    static constexpr const char* kNo = "否";
    static constexpr const char* kTitleScene = "title";

    // Set in the scene: where the confirmation dialog is made.
    engine::Ref<engine::Transform> _dialogCanvas;

    void OnChangeScene();
};
