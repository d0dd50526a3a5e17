/*
 * Load builds one row per stored entry, and each row's presses come back to OnRowPressed, which
 * picks between showing the picture, asking to spend a point, offering a refill and stating the
 * condition. Unlock and Refill change the stored lists and counter, save, and then bring the
 * screen up to date. Everything behind a dialog or a video runs later, so those handlers test that
 * the museum still exists before touching it.
 */
#include "game/screens/MuseumManager.h"

#include <algorithm>

#include "analytics/FirebaseManager.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/GameManager.h"
#include "game/screens/MuseumCondition.h"
#include "game/screens/MuseumPanel.h"
#include "game/screens/MuseumRow.h"
#include "game/screens/RewardedVideo.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefabs.h"
#include "platform/ui/UiSound.h"

// {0} takes the points left and {1} the full count: with 3 left out of 5 the footer would end in
// 3/5.
std::string MuseumManager::Counted(const char* pattern) {
    return engine::TextFormat::Format(pattern, {std::to_string(GameManager::Storage().MuseumUnlockCount),
                                        std::to_string(GameManager::RewardUnlockMaxCount)});
}

void MuseumManager::Start() { Load(); }

void MuseumManager::ShowFooter() { _txtFooter->text(Counted(kFooter)); }

void MuseumManager::Load() {
    // The old rows go first, so Load can be called again after an unlock without doubling the
    // list.
    for (engine::Transform* child : _contentsParent->children()) {
        engine::Object::Destroy(child->gameObject());
    }
    ShowFooter();
    engine::Ref<MuseumManager> self(this);
    for (const MuseumData& data : GameManager::Storage().MuseumDataList) {
        engine::GameObject* go = engine::Prefabs::Instantiate(_rowTemplate, _contentsParent.Get());
        auto* row = go ? go->GetComponent<MuseumRow>() : nullptr;
        if (!row)
            throw std::runtime_error("[MuseumManager] " + _rowTemplate + " holds no MuseumRow");
        go->transform()->localScale = {1, 1, 1};
        // Forced, so that the row is told of its entry even if it equals the value the property
        // already holds.
        row->MuseumDataProperty.SetValueAndForceNotify(data);
        // Tied to the row, so the subscription ends with it when the list is rebuilt.
        row->OnClickButtonAsObservable()
            .Subscribe([self](const MuseumData& pressed) {
                if (self) self->OnRowPressed(pressed);
            })
            .AddTo(row);
    }
}

void MuseumManager::OnRowPressed(const MuseumData& data) {
    Storage& storage = GameManager::Storage();
    if (data.IsUnlock) {
        ui::PlayUiSound("page");
        ShowPicture(data);
        return;
    }
    engine::Ref<MuseumManager> self(this);
    const bool clear = MuseumCondition::IsConditionClear(data, storage);
    // With the condition met and 3 points left, this asks to spend one. At 0 points the refill is
    // offered whether or not the condition is met. With 3 points and the condition unmet, only the
    // condition is shown.
    if (clear && storage.MuseumUnlockCount > 0) {
        Dialog::ShowAsObservable(_canvas.Get(), Counted(kUnlockQuestion), std::string(kYes),
                                 std::string(kNo))
            .SelectMany([](Dialog* dialog) { return dialog->OnClickYesAsObservable(); })
            .Subscribe([self, data](rx::Unit) {
                if (!self) return;
                // The point is spent only on Yes, and on the live storage rather than on anything
                // read before the dialog opened.
                GameManager::Storage().MuseumUnlockCount -= 1;
                GameManager::Instance()->SaveStorage();
                self->Unlock(data);
            });
    } else if (storage.MuseumUnlockCount == 0) {
        Dialog::ShowAsObservable(_canvas.Get(), kRefillQuestion, std::string(kYes),
                                 std::string(kNo))
            .SelectMany([](Dialog* dialog) { return dialog->OnClickYesAsObservable(); })
            .Subscribe([self](rx::Unit) {
                if (self) self->Refill();
            });
    } else {
        Dialog::ShowAsObservable(_dialogParent.Get(),
                                 engine::TextFormat::Format(kCondition, {data.Conditions}),
                                 std::string(kOk))
            .Subscribe([](Dialog*) {});
    }
}

void MuseumManager::Refill() {
    engine::Ref<MuseumManager> self(this);
    RewardedVideo::ClearAndPlay(_canvas.Get(), [self] {
        // The video was watched: the reward is the player's even when the museum closed while
        // it played, and only the museum's own reaction goes with the museum.
        GameManager* manager = GameManager::Instance();
        // Without the manager there is nothing to save the reward with, so nothing is granted or
        // reported.
        if (!manager) return;
        FirebaseManager::WatchAd(kWatchPlace, kWatchAction);
        // Set to the maximum, not added to, so repeated refills cannot pass it.
        GameManager::Storage().MuseumUnlockCount = GameManager::RewardUnlockMaxCount;
        manager->SaveStorage();
        // The manager stands in as owner when the museum has gone, so the interstitial pause still
        // has an object to live on.
        RewardedVideo::AllowInterstitialLater(self ? static_cast<engine::Component*>(self.Get())
                                                   : manager);
        if (!self) return;
        self->ShowFooter();
        Dialog::ShowAsObservable(self->_canvas.Get(), Counted(kRefilled), std::string(kYes))
            .Subscribe([](Dialog*) {});
    });
}

void MuseumManager::Unlock(const MuseumData& data) {
    auto& list = GameManager::Storage().MuseumDataList;
    // `data` is a copy handed over by the row, so the stored entry is found by its Index and
    // marked there.
    auto entry = std::find_if(list.begin(), list.end(),
                              [&](const MuseumData& e) { return e.Index == data.Index; });
    if (entry != list.end()) entry->IsUnlock = true;
    GameManager::Instance()->SaveStorage();
    ui::PlayUiSound("museum_unlock");
    ShowPicture(data);
    // Rebuilds the rows from the changed list, which also redraws the footer with the spent point.
    Load();
}

void MuseumManager::ShowPicture(const MuseumData& data) {
    auto found = std::find_if(_imageList.begin(), _imageList.end(), [&](const auto& sprite) {
        // Empty slots in the list are skipped before their name is read; when no name matches, the
        // panel opens without a picture.
        return sprite && sprite->name() == data.ImageName;
    });
    _museumPanel->Show(found == _imageList.end() ? nullptr : *found);
}
