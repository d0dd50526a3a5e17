/*
 * Runs the chapter chart: shows stored progress on tabs, headers and nodes, and turns a tap on a
 * node into a story start. Start wires the tabs, then LoadContents opens the arcs that have been
 * earned and binds the nodes. A tap goes to ChapterSelected, which splits it: an unlocked chapter
 * gets a start action, direct or behind a video, and a locked one may spend a piece unlock or lead
 * to a refill. Progress lives in GameManager's storage, and since dialogs and videos answer later,
 * their callbacks hold checked references and look rows up again.
 */
#include "game/chart/ChartManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ads/AdManager.h"
#include "ads/GameAdManager.h"
#include "analytics/FirebaseManager.h"
#include "game/chart/EventChart.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/GameManager.h"
#include "game/state/DataManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "platform/engine/TextFormat.h"
#include "platform/rx/FrameSources.h"
#include "platform/scenario/ScenarioEngine.h"

namespace {

// Gives the first row with this number, or null. The pointer goes into the list itself, so it must
// not be kept across anything that may resize the list, such as an open dialog.
Progress* FindRow(Storage& storage, std::int32_t chapter) {
    for (auto& row : storage.ProgressDataList) {
        if (row.ChapterNumber == chapter) return &row;
    }
    return nullptr;
}

// Both ends are included. Numbers without a row do not block, so a range with no rows at all
// counts as finished.
bool NoneUnfinished(const Storage& storage, std::int32_t first, std::int32_t last) {
    return std::none_of(
        storage.ProgressDataList.begin(), storage.ProgressDataList.end(), [&](const Progress& p) {
            return p.ChapterNumber >= first && p.ChapterNumber <= last && !p.IsCompleted;
        });
}

// A dialog under `parent`; each action runs on its button's click (the dialog closes itself).
void Ask(engine::Transform* parent, const std::string& message, std::optional<std::string> yes,
         std::optional<std::string> no, std::function<void()> onYes,
         std::function<void()> onNo = {}) {
    Dialog::ShowAsObservable(parent, message, std::move(yes), std::move(no))
        .Subscribe([onYes, onNo](Dialog* d) {
            // Each subscription is tied to the dialog and ends with it. An empty action is not
            // subscribed, which is how a dialog with nothing to do on its button is made.
            if (onYes)
                d->OnClickYesAsObservable().Subscribe([onYes](rx::Unit) { onYes(); }).AddTo(d);
            if (onNo) d->OnClickNoAsObservable().Subscribe([onNo](rx::Unit) { onNo(); }).AddTo(d);
        });
}

std::string Count(std::int32_t value) { return std::to_string(value); }

}  // namespace

bool ChartManager::Contains(std::span<const std::int32_t> set, std::int32_t chapter) {
    return std::find(set.begin(), set.end(), chapter) != set.end();
}

bool ChartManager::IsNormalCleared() { return IsNormalCleared(GameManager::Storage()); }

// A number range rather than the set: a row below 0 counts with the main arc too.
bool ChartManager::IsNormalCleared(const ::Storage& storage) {
    // Only completion counts, not a dead end: an uncompleted chapter 8 blocks the result, an
    // uncompleted chapter 9 does not. An empty list passes.
    return std::none_of(storage.ProgressDataList.begin(), storage.ProgressDataList.end(),
                        [](const Progress& p) { return p.ChapterNumber <= 8 && !p.IsCompleted; });
}

bool ChartManager::IsPieceCleared(const ::Storage& storage) {
    return NoneUnfinished(storage, 24, 35);
}

bool ChartManager::IsFoxCleared(const ::Storage& storage) {
    return NoneUnfinished(storage, 10, 15);
}

// Null means the chapter has no condition, and LockedChapterSelected then stops without a dialog.
const PieceReleaseCondition* ChartManager::FindReleaseCondition(std::int32_t chapter) {
    for (const auto& condition : PieceReleaseConditions) {
        if (condition.ChapterNumber == chapter) return &condition;
    }
    return nullptr;
}

// A clear condition names chapter 0, so chapter 0's dead end releases it as well.
bool ChartManager::IsConditionMet(const PieceReleaseCondition& condition,
                                  const ::Storage& storage) {
    for (const auto& row : storage.ProgressDataList) {
        if (row.ChapterNumber == condition.DeadEndChapterNumber) {
            if (row.IsDeadEnd) return true;
            // Only the first row with that number is looked at; if it has no dead end, the clear
            // condition below can still release the chapter.
            break;
        }
    }
    return condition.IsClearCondition() && IsNormalCleared(storage);
}

// Counts each row towards the tab its chapter belongs to and skips the rest. A tab index other
// than the three known ones gives 0 of 0.
ChartManager::Achievement ChartManager::TabAchievement(int tab, const ::Storage& storage) {
    Achievement a;
    for (const auto& row : storage.ProgressDataList) {
        const std::int32_t n = row.ChapterNumber;
        if (tab == kMainTab && Contains(NormalChapters, n)) {
            // A main chapter with a dead-end message has two endings to earn, so completing it
            // alone gives 1 of 2.
            a.total += 1 + (row.DeadEndMessage.empty() ? 0 : 1);
            a.done += (row.IsCompleted ? 1 : 0) + (row.IsDeadEnd ? 1 : 0);
        } else if ((tab == kPieceTab && Contains(PieceChapters, n)) ||
                   (tab == kSpecialTab &&
                    (Contains(FoxChapters, n) || Contains(LabyrinthChapters, n)))) {
            // On the other tabs a chapter is worth one point, for completion; dead ends add
            // nothing.
            a.total += 1;
            a.done += row.IsCompleted ? 1 : 0;
        }
    }
    return a;
}

std::string ChartManager::AchievementText(const Achievement& achievement) {
    // A tab with nothing to earn reads 0 per cent rather than a quotient of zeros.
    const float ratio = achievement.total > 0 ? static_cast<float>(achievement.done) /
                                                    static_cast<float>(achievement.total)
                                              : 0.0f;
    // Rounds to the nearest whole per cent: 2 of 3 is 66.67 and reads 67%.
    const auto percent = static_cast<long long>(std::round(static_cast<double>(ratio) * 100.0));
    return Format(kAchievement, {std::to_string(percent) + "%"});
}

std::string ChartManager::Format(std::string pattern, const std::vector<std::string>& values) {
    return engine::TextFormat::Format(std::move(pattern), values);
}

void ChartManager::Start() {
    engine::Ref<ChartManager> self(this);
    // The position in the list is the tab's number, so an unset toggle is skipped without moving
    // the ones after it.
    for (std::size_t i = 0; i < _toggleList.size(); ++i) {
        engine::Ref<ui::Toggle> toggle = _toggleList[i];
        if (!toggle) continue;
        toggle->OnValueChangedAsObservable()
            .Subscribe([self, toggle, i](bool on) {
                // The tab that is showing cannot be pressed again.
                if (toggle) toggle->interactable(!on);
                if (on && self) self->ChangeTab(i);
            })
            .AddTo(this);
    }
    LoadContents();
}

// The index serves three lists at once: the toggles, the content panels and the tab constants.
// Their orders must stay the same.
void ChartManager::ChangeTab(std::size_t index) {
    if (_audioSource) _audioSource->PlayOneShot(_tabChangeClip);
    for (std::size_t k = 0; k < _contentsList.size(); ++k) {
        if (_contentsList[k]) _contentsList[k]->SetActive(k == index);
    }
    const ::Storage& storage = GameManager::Storage();
    const int tab = static_cast<int>(index);
    if (_txtFooter) {
        if (tab == kMainTab) _txtFooter->text(kMainFooter);
        if (tab == kSpecialTab) _txtFooter->text(kSpecialFooter);
    }
    // Handled apart from the fixed footers because its text carries the current unlock count.
    if (tab == kPieceTab) SetPieceFooter(kPieceFooter);
    // An index outside the three tabs leaves the previous achievement text in place.
    if (_txtAchievement && tab >= kMainTab && tab <= kSpecialTab) {
        _txtAchievement->text(AchievementText(TabAchievement(tab, storage)));
    }
}

void ChartManager::SetPieceFooter(const char* pattern) {
    if (!_txtFooter) return;
    // The order matters to the pattern: the unlocks left come first, the maximum second.
    _txtFooter->text(Format(pattern, {Count(GameManager::Storage().PieceUnlockCount),
                                      Count(GameManager::RewardUnlockMaxCount)}));
}

// The arcs are opened before the nodes are bound, so a chapter unlocked here already reaches its
// node as unlocked. The header texts are required, unlike the footer and the achievement text,
// which may be unset.
void ChartManager::LoadContents() {
    ::Storage& storage = GameManager::Storage();
    GameManager* manager = GameManager::Instance();

    const bool normalCleared = IsNormalCleared(storage);
    _txtSPHeader1Title->text(normalCleared ? kFoxHeader : kHiddenHeader);
    _txtSPHeader1Title->color(normalCleared ? ui::Color::white() : TitleColor);
    _txtSPHeader1Condition->gameObject()->SetActive(!normalCleared);
    if (normalCleared) {
        Progress* first = FindRow(storage, FoxChapters.front());
        // Opens only the arc's first chapter, and saves only when that changes something, so
        // opening the chart again does not write the store each time.
        if (first && !first->IsUnlock) {
            first->IsUnlock = true;
            manager->SaveStorage();
        }
    }

    // Needs all three arcs finished. Completing the main arc alone opens the fox chapters but
    // leaves this header hidden.
    const bool allCleared = normalCleared && IsPieceCleared(storage) && IsFoxCleared(storage);
    _txtSPHeader2Title->text(allCleared ? kLabyrinthHeader : kHiddenHeader);
    _txtSPHeader2Title->color(allCleared ? ui::Color::white() : TitleColor);
    _txtSPHeader2Condition->gameObject()->SetActive(!allCleared);
    if (allCleared) {
        Progress* first = FindRow(storage, LabyrinthChapters.front());
        if (first && !first->IsUnlock) {
            first->IsUnlock = true;
            manager->SaveStorage();
        }
    }

    // Nodes are bound by position: the scene places each chapter's node where its row is.
    std::vector<engine::Ref<EventChart>> nodes;
    // The joining order fixes which row each node gets. If the first list held 9 nodes, the first
    // node of the second would take row 9, so adding or removing an entry shifts all those after
    // it.
    for (const auto* list : {&MainChapter, &SpecialChapter, &PiceChapter})
        nodes.insert(nodes.end(), list->begin(), list->end());
    engine::Ref<ChartManager> self(this);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        // An unset node still uses up its position, which keeps the later nodes on their own rows.
        if (!nodes[k]) continue;
        EventChart* node = nodes[k].Get();
        std::size_t first = 0;
        while (nodes[first].Get() != node) ++first;
        // A node listed twice is bound only at its first position; a second subscription would
        // answer one tap twice. The search above ends at k at the latest, where the node itself
        // stands.
        if (first != k) continue;
        // A node beyond the record's rows has no chapter to show; it stays as the scene made it.
        if (k >= storage.ProgressDataList.size()) continue;
        // Notifies even when the value equals the one the node already holds, so it is drawn from
        // the record in any case.
        node->ChapterData.SetValueAndForceNotify(storage.ProgressDataList[k]);
        node->OnClickButtonAsObservable()
            .Subscribe([self](Progress data) {
                if (self) self->ChapterSelected(std::move(data));
            })
            .AddTo(this);
    }
}

void ChartManager::ChapterSelected(Progress data) {
    ::Storage& storage = GameManager::Storage();
    // The tapped data is the node's copy from when the chart was loaded. The lock is read from the
    // record instead, so a change made since then counts.
    Progress* row = FindRow(storage, data.ChapterNumber);
    if (row && row->IsUnlock) {
        UnlockedChapterSelected(data);
    } else {
        // The row may be null here, when the record has no such chapter.
        LockedChapterSelected(data, row);
    }
}

void ChartManager::UnlockedChapterSelected(const Progress& data) {
    const ::Storage& storage = GameManager::Storage();
    const std::int32_t n = data.ChapterNumber;
    const bool normal = Contains(NormalChapters, n);
    const bool fox = Contains(FoxChapters, n);
    const Hint* hint = nullptr;
    // Hints are indexed by chapter number, so the bound is checked first; a chapter without a hint
    // takes one of the other branches below.
    if ((normal || fox) && static_cast<std::size_t>(n) < storage.HintDataList.size())
        hint = &storage.HintDataList[n];

    engine::Ref<ChartManager> self(this);
    Action start;
    // The correct route is offered only to a player who has met the dead end, has not completed
    // the chapter and has a hint at level 2.
    if (!data.IsCompleted && hint && data.IsDeadEnd && hint->Level == 2) {
        std::string label;
        if (normal) {
            label = Format(kCorrectRouteLabel, {std::to_string(n)});
        } else {
            const auto at =
                std::find(FoxChapters.begin(), FoxChapters.end(), n) - FoxChapters.begin();
            // Fox labels count from 1 by place in the set, not by chapter number: the first entry
            // of FoxChapters gives 1, the third gives 3.
            label = Format(kFoxCorrectRouteLabel, {std::to_string(at + 1)});
        }
        start = [self, data, label] {
            if (!self) return;
            self->OfferVideo(kCorrectRouteOffer, data, [label] {
                FirebaseManager::WatchAd(kWatchPlace, kTrueChapterStart);
                StartStory(label);
            });
        };
    } else if (data.IsCompleted && !data.IsDeadEnd && normal && !data.DeadEndMessage.empty()) {
        // The reverse offer: the chapter is completed and has a dead end the player has not seen.
        // It is made for main chapters only.
        start = [self, data, n] {
            if (!self) return;
            self->OfferVideo(kDeadEndOffer, data, [n] {
                FirebaseManager::WatchAd(kWatchPlace, kBadChapterStart);
                // Set before the story is called; no other route in this class sets it.
                DataManager::ChapterNumber = n;
                StartStory(Format(kDeadEndRouteLabel, {std::to_string(n)}));
            });
        };
    } else {
        start = [self, data] {
            if (self) self->PlainStart(data);
        };
    }
    // The start is only prepared above. It runs here at once, or after the player agrees to stop a
    // running chapter.
    CheckNewScinarioStart(std::move(start));
}

void ChartManager::LockedChapterSelected(const Progress& data, Progress* row) {
    const PieceReleaseCondition* condition = FindReleaseCondition(data.ChapterNumber);
    if (!condition) {
        // Only a chapter completed while locked gets here; it has no way to be unlocked.
        engine::Debug::Log("[ChartManager] chapter " + std::to_string(data.ChapterNumber) +
                           " is locked and has no release condition");
        return;
    }
    ::Storage& storage = GameManager::Storage();
    const std::int32_t counter = storage.PieceUnlockCount;
    // Unlocking needs a met condition, a piece chapter, an unlock left and a row to change. With
    // unlocks left but the condition unmet the tap has no effect; at a count of 0 the refill is
    // offered whether or not the condition is met.
    if (IsConditionMet(*condition, storage) && Contains(PieceChapters, data.ChapterNumber) &&
        counter > 0 && row) {
        // The number and label are copied for the callback, which finds the row again instead of
        // keeping a pointer while the dialog waits.
        const std::int32_t n = data.ChapterNumber;
        const std::string label = data.Label;
        Ask(_canvas.Get(),
            Format(kUnlockQuestion, {Count(counter), Count(GameManager::RewardUnlockMaxCount)}),
            kYes, kNo, [n, label] {
                ::Storage& s = GameManager::Storage();
                if (Progress* r = FindRow(s, n)) r->IsUnlock = true;
                // Spends one unlock, 3 becoming 2, and saves it together with the opened chapter
                // before the story starts.
                s.PieceUnlockCount -= 1;
                GameManager::Instance()->SaveStorage();
                FirebaseManager::WatchAd(kWatchPlace, kChapterStart);
                StartStory(label);
            });
    } else if (counter <= 0) {
        OfferRefill();
    }
}

// Without a scenario engine the action runs inside this call, with no dialog. With one it waits
// for "yes", and "no" leaves the running chapter alone.
void ChartManager::CheckNewScinarioStart(Action onStart) {
    if (!engine::FindObjectOfType<scenario::ScenarioEngine>()) {
        onStart();
        return;
    }
    Ask(_canvas.Get(), kStopRunningChapter, kYes, kNo, std::move(onStart));
}

void ChartManager::PlainStart(const Progress& data) {
    FirebaseManager::WatchAd(kWatchPlace, kChapterStart);
    StartStory(data.Label);
}

// "No" does not end the matter: it leads to a second question, whether to play from the beginning
// without a video. The data is copied into that callback because the reference may be gone by the
// time of the click.
void ChartManager::OfferVideo(const char* question, const Progress& data, Action rewarded) {
    engine::Ref<ChartManager> self(this);
    Ask(
        _canvas.Get(), question, kYes, kNo,
        [self, rewarded] {
            if (self) self->PlayVideo(rewarded);
        },
        [self, data] {
            if (self) self->AskFromTheBeginning(data);
        });
}

void ChartManager::AskFromTheBeginning(const Progress& data) {
    const std::string label = data.Label;
    // Uses the chapter's own label, not the route label of the offer that was declined.
    Ask(_canvas.Get(), kFromTheBeginning, kYes, kNo, [label] { StartStory(label); });
}

void ChartManager::OfferRefill() {
    engine::Ref<ChartManager> self(this);
    Ask(_canvas.Get(), kRefillQuestion, kYes, kNo, [self] {
        if (!self) return;
        self->PlayVideo([self] {
            FirebaseManager::WatchAd(kWatchPlace, kPieceUnlock);
            // Sets the count to the maximum instead of adding to it. This and the save come before
            // the check of the chart, so the reward is kept even if the chart closed during the
            // video.
            GameManager::Storage().PieceUnlockCount = GameManager::RewardUnlockMaxCount;
            if (GameManager* manager = GameManager::Instance()) manager->SaveStorage();
            if (!self) return;
            const std::string max = Count(GameManager::RewardUnlockMaxCount);
            // Both places in the message get the maximum, since the count has just been filled to
            // it.
            Ask(self->_canvas.Get(), Format(kRefilled, {max, max}), kYes, std::nullopt, {});
            self->SetPieceFooter(kPieceFooterAfterRefill);
        });
    });
}

void ChartManager::PlayVideo(Action success) {
    // Holds interstitials back before the video is requested; the reward callback starts the timer
    // that lets them return.
    SetCanShowInterstital(false);
    engine::Ref<ChartManager> self(this);
    Action rewarded = [self, success] {
        // The video was watched even when the chart closed while it played: the interstitials
        // come back all the same, timed by whatever holds the record now.
        StartInterstitialTimer(self ? static_cast<engine::Component*>(self.Get())
                                    : GameManager::Instance());
        // Runs after the timer has its owner, because this action may start a story and take the
        // chart's scene away.
        success();
    };
    Action failed = [self] {
        if (self) self->ShowVideoNotReady();
    };
    // A set _showVideo takes the place of the ad manager and must honour the same two callbacks.
    if (_showVideo) {
        _showVideo(std::move(rewarded), std::move(failed));
    } else {
        GameAdManager::Instance().ShowVideo(std::move(rewarded), std::move(failed));
    }
}

// Owned by a scene's component: when a story start unloads that scene first, the flag stays
// cleared, and the story has no interstitials of its own to let through.
void ChartManager::StartInterstitialTimer(engine::Component* owner) {
    // With neither a chart nor a GameManager to own it, no timer is started.
    if (!owner) return;
    rx::Timer(kInterstitialPause)
        .Subscribe([](std::int64_t) { SetCanShowInterstital(true); })
        .AddTo(owner);
}

void ChartManager::ShowVideoNotReady() {
    Ask(_canvas.Get(), kVideoNotReady, kOk, std::nullopt, {});
}

// Without a GameManager the request is dropped silently.
void ChartManager::StartStory(const std::string& label) {
    if (GameManager* manager = GameManager::Instance())
        manager->CallScenario(CallScenario::Mode::StartLabel, label);
}

// Without an AdManager there is no flag to change, and the value is not remembered for later.
void ChartManager::SetCanShowInterstital(bool value) {
    if (AdManager* ads = AdManager::Instance()) ads->CanShowInterstital = value;
}
