#pragma once
// The dead-end screen: names the chapter, explains how the story went wrong, records that the
// chapter's dead end has been reached, and keeps its hint button's caption in step with how much
// of the hint has been revealed.

#include <cstdint>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class HintManager;

class DeadEnd : public engine::Component {
public:
    static constexpr const char* kSpecialChapterLabel = "特别篇";
    static constexpr const char* kHintCaption = "查看提示";
    static constexpr const char* kAnswerCaption = "查看答案";

    // Set in the scene.
    engine::Ref<ui::Text> ChapterLabel;
    engine::Ref<ui::Text> Message;
    engine::Ref<ui::Text> ButtonLabel;
    engine::Ref<ui::Button> ButtonHint;
    engine::Ref<::HintManager> HintManager;

    void Start() override;

private:
    void LevelRead(std::int32_t level);

    std::optional<std::int32_t> _lastLevel;
};
