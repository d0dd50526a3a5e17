#pragma once
// The hint and answer viewer of a scene: the first rewarded video reveals the current chapter's
// hint, the second its answer, and the answer can then be seen again without a video. The level
// reached is kept in the progress record. While it lives it also keeps the scene's hint button
// picture in step with the chapter being played.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/state/Hint.h"
#include "game/state/SceneSingleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class HintManager : public SceneSingleton<HintManager> {
public:
    static constexpr const char* kAskHint = "要收看视频，查看提示吗？";
    static constexpr const char* kAskAnswer = "要收看视频，查看答案吗？";
    static constexpr const char* kYes = "是";
    static constexpr const char* kNo = "否";
    static constexpr const char* kShowAnswerCaption = "看答案";
    static constexpr const char* kWatchPlace = "Hint";
    static constexpr const char* kFirstAction = "First";
    static constexpr const char* kAnswerAction = "Answer";
    static constexpr std::int32_t kAnswerLevel = 2;

    // Set in the scene.
    engine::Ref<engine::GameObject> HintPanel;
    engine::Ref<ui::Text> ChapterName;
    engine::Ref<ui::Text> Message;
    engine::Ref<ui::Text> ButtonLabel;
    engine::Ref<ui::Image> HintTitleImage;
    std::shared_ptr<ui::Sprite> SpriteAnswer;
    engine::Ref<ui::Button> ButtonHint;
    engine::Ref<engine::Transform> _dialogCanvas;  // may be empty
    engine::Ref<ui::Image> ButtonImage;            // may be empty
    std::vector<std::shared_ptr<ui::Sprite>> HintButtonImages;

    const std::vector<std::shared_ptr<ui::Sprite>>& HintButtonImage() const {
        return HintButtonImages;
    }

    // A press on a hint button: asks, plays a video and reveals the next stage; once the answer
    // is revealed it shows it again at once.
    void OnHintButton();
    // Reveals the next stage of the current chapter's hint and shows it.
    void ShowHint();

    void Start() override;

private:
    // The hint row of DataManager::ChapterNumber, or nullptr when the record has none there.
    static Hint* CurrentHint();
    void ChapterChanged(std::int32_t chapterNumber);
    void ShowButtonImage(std::size_t index);
    void PlayVideo();

    std::optional<std::int32_t> _watchedChapter;
};
