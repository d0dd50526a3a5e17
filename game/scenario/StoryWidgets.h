#pragma once
// The story screen's own widgets around the scenario's screens: the answer window with its
// confirmation popup, the chapter banners, the place name and the hint icon, with the animations
// they play. The story scene builds them and hands them to its command receiver.

#include <memory>
#include <string>

#include "game/scenario/ChapterStart.h"
#include "game/scenario/HintIcon.h"
#include "game/scenario/LocationName.h"
#include "game/scenario/RedWindow.h"

namespace engine {
class GameObject;
}
namespace scenario {
class ScenarioUi;
}
namespace ui {
class AnimatorController;
}

class StoryWidgets {
public:
    static constexpr const char* kCanvasName = "StoryWidgets";
    static constexpr const char* kCorrectCardName = "CorrectCard";
    static constexpr const char* kAnswerFrameName = "AnswerWindowFrame";
    static constexpr const char* kAnswerWindowCaption = "解答";
    static constexpr const char* kPopupMessage = "确定要在这里解答吗？";
    static constexpr const char* kYesCaption = "是";
    static constexpr const char* kNoCaption = "否";
    static constexpr const char* kBannerTemplate = "Prefabs/ChapterBanner/";  // + chapter number
    static constexpr int kBannerCount = 36;                                   // chapters 0 to 35
    // Above the scenario's screens, below the story's own controls.
    static constexpr int kSortingOrder = 40;

    RedWindow* redWindow = nullptr;
    ChapterStart* chapterStart = nullptr;
    LocationName* locationName = nullptr;
    HintIcon* hintIcon = nullptr;

    // The hint icon's component goes on `iconOwner` (the receiver's object, where the no-dead-end
    // command looks for it).
    static StoryWidgets Build(const scenario::ScenarioUi& views, engine::GameObject* iconOwner);

    // The popup's state machine: "Answer" (0 opened, 1 yes, 2 no), "Taped" opens it, "Check_yes"
    // plays the confirmation. Its tracks move the child "Popup" of the animator's object.
    static std::shared_ptr<const ui::AnimatorController> PopupController();
    // One pass of a banner's entrance and exit, `seconds` long, on the banner itself.
    static std::shared_ptr<const ui::AnimatorController> BannerController(float seconds);
    // The place name sliding in: a resting state, then "Location".
    static std::shared_ptr<const ui::AnimatorController> LocationController();
};
