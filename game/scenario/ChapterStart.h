#pragma once
// A chapter's opening banner. The chapter-start command opens the scenario's title view, shows
// the chapter's banner over it and holds the script until the banner's animation has played
// once; while no banner plays the title view is kept closed.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace scenario {
class TitleView;
}

class ChapterStart : public engine::Component {
public:
    static constexpr const char* kLog = "[ChapterStart]";

    // The canvas the banners are placed under; the scenario's title view is on it or below it.
    engine::Ref<engine::GameObject> CanvasObject;
    // Object templates (prefab names), one per chapter number; an empty name is no banner.
    std::vector<std::string> BannerTemplates;

    bool IsWait = false;
    engine::Ref<engine::GameObject> Go;

    engine::Routine Show(std::int32_t chapterNo);

    void Update() override;

private:
    engine::Ref<scenario::TitleView> title_;
};
