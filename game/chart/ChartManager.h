#pragma once
// The flow chart's controller: three tabs of chapter nodes (main arc, fragment arc, special arcs)
// with a footer and the tab's completion rate, the special arcs' headers, the two arc unlocks made
// when the chart starts, and what a tap on a node does (start the chapter, offer a shortcut for a
// rewarded video, or unlock a fragment chapter with the chapter unlock counter).
//
// It also owns the chapter sets and the fragment arc's release table, which the story's commands,
// the answer window and the dead-end and hint screens consult as well.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ads/GameAdManager.h"
#include "game/chart/PieceReleaseCondition.h"
#include "game/state/Progress.h"
#include "game/state/Storage.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Color.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

class EventChart;

class ChartManager : public engine::Component {
public:
    using Action = std::function<void()>;
    // Plays a rewarded video: exactly one of the two actions runs.
    using VideoPlayer = std::function<void(Action success, Action failure)>;

    static constexpr std::array<std::int32_t, 9> NormalChapters{0, 1, 2, 3, 4, 5, 6, 7, 8};
    static constexpr std::array<std::int32_t, 6> FoxChapters{10, 11, 12, 13, 14, 15};
    static constexpr std::array<std::int32_t, 4> LabyrinthChapters{16, 17, 18, 19};
    static constexpr std::array<std::int32_t, 12> PieceChapters{24, 25, 26, 27, 28, 29,
                                                                30, 31, 32, 33, 34, 35};
    // clang-format off
    static constexpr std::array<PieceReleaseCondition, 12> PieceReleaseConditions{{
        {24, 1}, {25, 1}, {26, 2}, {27, 3}, {28, 4}, {29, 5},
        {30, 6}, {31, 7}, {32, 0}, {33, 0}, {34, 0}, {35, 0}}};
    // clang-format on
    // Locked titles and marks not yet earned.
    static constexpr ui::Color TitleColor{0.8018868f, 0.03404235f, 0.03404235f, 1.0f};

    static constexpr int kMainTab = 0;
    static constexpr int kPieceTab = 1;
    static constexpr int kSpecialTab = 2;

    static constexpr const char* kYes = "是";
    static constexpr const char* kNo = "否";
    static constexpr const char* kOk = "OK";
    static constexpr const char* kMainFooter = "每个章节只可以选一句话";
    static constexpr const char* kPieceFooter = "完成条件可解锁剧情（{0}/{1}）";
    static constexpr const char* kPieceFooterAfterRefill = "完成条件可解锁章节（{0}/{1}）";
    static constexpr const char* kSpecialFooter = "Orvani篇２使用特别规则";
    static constexpr const char* kAchievement = "完成率:{0}";
    static constexpr const char* kHiddenHeader = "？？？？？？？";
    static constexpr const char* kFoxHeader = "狐神";
    static constexpr const char* kLabyrinthHeader = "Orvani迷宫";
    static constexpr const char* kStopRunningChapter = "要停止现在的章节，\n开始阅读这一章节吗？";
    static constexpr const char* kCorrectRouteOffer =
        "收看视频可从正确路线\n开始阅读。要收看视频吗？";
    static constexpr const char* kDeadEndOffer = "收看视频可从死路开始阅读。\n要收看视频吗？";
    static constexpr const char* kFromTheBeginning = "要从头开始本章节吗？";
    static constexpr const char* kVideoNotReady = GameAdManager::kVideoNotReadyNotice;
    static constexpr const char* kUnlockQuestion = "要解锁本章节并开始游戏吗？（{0}/{1}）";
    static constexpr const char* kRefillQuestion = "要收看视频增加章节解锁数吗？";
    static constexpr const char* kRefilled = "章节解锁数已增加。（{0}/{1}）";
    static constexpr const char* kCorrectRouteLabel = "{0}正解";
    static constexpr const char* kFoxCorrectRouteLabel = "*特別編{0}正解ルート";
    static constexpr const char* kDeadEndRouteLabel = "{0}不正解";
    // Analytics: the place and the actions reported by the chart.
    static constexpr const char* kWatchPlace = "Chart";
    static constexpr const char* kChapterStart = "ChapterStart";
    static constexpr const char* kTrueChapterStart = "TrueChapterStart";
    static constexpr const char* kBadChapterStart = "BadChapterStart";
    static constexpr const char* kPieceUnlock = "PieceUnlock";
    // After a rewarded video, interstitials on the app's return wait this long.
    static constexpr float kInterstitialPause = 5.0f;

    // Set in the scene.
    engine::Ref<ui::AudioSource> _audioSource;
    std::shared_ptr<engine::AudioClip> _tabChangeClip;
    std::vector<engine::Ref<EventChart>> MainChapter;
    std::vector<engine::Ref<EventChart>> SpecialChapter;
    std::vector<engine::Ref<EventChart>> PiceChapter;
    engine::Ref<engine::Transform> _canvas;
    std::vector<engine::Ref<ui::Toggle>> _toggleList;
    std::vector<engine::Ref<engine::GameObject>> _contentsList;
    engine::Ref<ui::Text> _txtFooter;
    engine::Ref<ui::Text> _txtAchievement;
    engine::Ref<ui::Text> _txtSPHeader1Title;
    engine::Ref<ui::Text> _txtSPHeader1Condition;
    engine::Ref<ui::Text> _txtSPHeader2Title;
    engine::Ref<ui::Text> _txtSPHeader2Condition;
    // Empty: GameAdManager's rewarded video.
    VideoPlayer _showVideo;

    static bool Contains(std::span<const std::int32_t> set, std::int32_t chapter);

    // No row numbered 8 or less is unfinished (the record of the scene's GameManager, or
    // `storage`).
    static bool IsNormalCleared();
    static bool IsNormalCleared(const ::Storage& storage);
    // No row numbered 24 to 35 is unfinished.
    static bool IsPieceCleared(const ::Storage& storage);
    // No row numbered 10 to 15 is unfinished.
    static bool IsFoxCleared(const ::Storage& storage);

    // The first release row of `chapter`, or none.
    static const PieceReleaseCondition* FindReleaseCondition(std::int32_t chapter);
    // The named dead end has been reached, or the row is a clear condition and the main arc is
    // cleared.
    static bool IsConditionMet(const PieceReleaseCondition& condition, const ::Storage& storage);

    // Points earned and possible on a tab: a main-arc chapter with a dead end is worth two.
    struct Achievement {
        int done = 0;
        int total = 0;
    };
    static Achievement TabAchievement(int tab, const ::Storage& storage);
    // "完成率:36%".
    static std::string AchievementText(const Achievement& achievement);
    // A text with "{0}", "{1}" ... replaced by the values.
    static std::string Format(std::string pattern, const std::vector<std::string>& values);

    // Headers, arc unlocks and node binding, from the record of the scene's GameManager.
    void LoadContents();
    // What a tap on a node does.
    void ChapterSelected(Progress data);
    // Runs `onStart` now, or once the player agrees to leave the chapter that is running.
    void CheckNewScinarioStart(Action onStart);

    void Start() override;

private:
    void ChangeTab(std::size_t index);
    void UnlockedChapterSelected(const Progress& data);
    void LockedChapterSelected(const Progress& data, Progress* row);
    void PlainStart(const Progress& data);
    void OfferVideo(const char* question, const Progress& data, Action rewarded);
    void AskFromTheBeginning(const Progress& data);
    void OfferRefill();
    void PlayVideo(Action success);
    static void StartInterstitialTimer(engine::Component* owner);
    void ShowVideoNotReady();
    void SetPieceFooter(const char* pattern);
    static void StartStory(const std::string& label);
    static void SetCanShowInterstital(bool value);
};
