#pragma once
// The story scene's receiver of the scenario's send-message commands. It turns them into the
// game's bookkeeping (chapter starts, completions, dead ends, the tutorial flag) and into the
// story screen's widgets, starts the engine's loading with a retry dialog when the download
// fails, keeps the custom input trigger raised while nothing loads, and takes the player back to
// the title and the chart when the scenario ends.

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/scenario/SendMessageReceiver.h"

class ChangeScene;
class ChapterStart;
class HintIcon;
class LocationName;
class RedWindow;
class ScenarioEngineLink;

class ScenarioMessageReceiver : public engine::Component, public scenario::SendMessageReceiver {
public:
    static constexpr const char* kUnknownMessage = "Unknown Message:";
    static constexpr const char* kNoDeadendError = "NoDeadend Error.";
    static constexpr const char* kNotFound = "is not found";
    static constexpr const char* kLoadFailedMessage = "文件下载失败\n请检查网络连接\n并再试一次。";
    static constexpr const char* kRetryCaption = "重试";
    // The shipped story itself does not read and there is nowhere to download it from: say what
    // is wrong and lead back, instead of offering a retry that cannot work.
    static constexpr const char* kPackDamagedMessage = "故事数据已损坏，无法读取：\n{0}\n请重新安装游戏。";
    static constexpr const char* kBackToTitleCaption = "返回标题";
    static constexpr const char* kDialogCanvasName = "DialogCanvas";
    static constexpr const char* kTutorialChapterName = "教学说明";
    static constexpr std::int32_t kTutorialChapter = -1;

    // Set in the scene. The engine's loader and its title and loading views are reached through
    // the link as well.
    engine::Ref<ScenarioEngineLink> engine;
    engine::Ref<RedWindow> RedWindowComponent;
    engine::Ref<ChapterStart> ChapterStartComponent;
    engine::Ref<LocationName> LocationNameComponent;
    engine::Ref<HintIcon> HintIconComponent;
    engine::Ref<ChangeScene> ChangeSceneComponent;

    bool IsWaitChapterStart = false;

    void OnDoCommand(scenario::SendMessageCommand& command) override;
    void OnWait(scenario::SendMessageCommand& command) override;
    void OnEndScenario();
    void OnLoadFailed();
    void OnPackUnreadable();
    void OnEndEditInputFiled(const std::string& paramName, const std::string& text);

    std::int32_t endedChapterNumber() const { return _endedChapterNumber; }
    bool isDeadEnded() const { return _isDeadEnded; }
    void OnDestroy() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine ChapterStartRoutine(std::int32_t chapterNumber);
    void Completed(std::int32_t chapterNumber);
    void TutorialCompleted();
    void DeadEnd(std::int32_t chapterNumber);
    void NoDeadend(const std::string& argument);
    void SwitchHintIcon(const std::string& argument);

    std::int32_t _endedChapterNumber = 0;
    bool _isDeadEnded = false;
    int endListener_ = 0;
};
