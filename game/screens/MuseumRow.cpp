/*
 * The entry sits in a reactive property: setting it redraws the row, and a press reads it back
 * out.
 */
#include "game/screens/MuseumRow.h"

#include "game/scenes/GameManager.h"
#include "game/screens/MuseumCondition.h"

rx::Observable<MuseumData> MuseumRow::OnClickButtonAsObservable() {
    // Where drops presses once the row has gone, so Select can use self unchecked.
    engine::Ref<MuseumRow> self(this);
    return _btnContents->OnClickAsObservable()
        .Where([self](rx::Unit) { return static_cast<bool>(self); })
        .Select([self](rx::Unit) { return self->MuseumDataProperty.Value(); });
}

void MuseumRow::Start() {
    // Delivers the current entry at once, then each later one.
    _subscriptions.Add(MuseumDataProperty.AsObservable().Subscribe(
        [this](const MuseumData& data) { Show(data); }));
}

void MuseumRow::Show(const MuseumData& data) {
    const bool clear = MuseumCondition::IsConditionClear(data, GameManager::Storage());
    // Both are needed for the title; an entry that is only clear reads as unlockable, on the
    // disabled colour.
    if (clear && data.IsUnlock) {
        _textTitle->text(data.Title);
        _imageBackgound->color(ui::Color::white());
    } else {
        _textTitle->text(clear ? kUnlockable : kLocked);
        _imageBackgound->color(_disabledColor);
    }
}
