#pragma once
// The dead-end screen's way out: back to the title, or the chapter once more, from its beginning
// or, for a video, straight into its correct route once its answer has been revealed.

#include "platform/engine/Component.h"

class EventDeadEnd : public engine::Component {
public:
    static constexpr const char* kDialogCanvasName = "DialogCanvas";
    static constexpr const char* kTitleScene = "title";
    static constexpr const char* kCorrectRouteOffer =
        "收看视频可直接从正确路线开始。要收看视频吗？";
    static constexpr const char* kFromTheBeginning = "要从头开始本章节吗？";
    static constexpr const char* kYes = "是";
    static constexpr const char* kNo = "否";
    static constexpr const char* kWatchPlace = "DeadEnd";
    static constexpr const char* kTrueChapterStart = "TrueChapterStart";
    static constexpr const char* kChapterRestart = "ChapterRestart";

    void OnTitleButton();
    void OnRetry();
};
