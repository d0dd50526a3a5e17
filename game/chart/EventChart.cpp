/*
 * Draws a chart node from its bound row and turns presses into that row. Start subscribes to
 * ChapterData, so each row set there goes through Draw, while the press stream reads the same
 * property at the moment of the press and so hands on the newest row.
 */
#include "game/chart/EventChart.h"

#include "game/chart/ChartManager.h"
#include "game/scenes/GameManager.h"

rx::Observable<Progress> EventChart::OnClickButtonAsObservable() {
    engine::Ref<EventChart> self(this);
    // The filter must stay ahead of the Select, which dereferences the optional without a check of
    // its own.
    return _button->OnClickAsObservable()
        .Where([self](rx::Unit) { return self && self->ChapterData.Value().has_value(); })
        .Select([self](rx::Unit) { return *self->ChapterData.Value(); });
}

void EventChart::Start() {
    engine::Ref<EventChart> self(this);
    // The current value comes at once, so a row bound before the node started is drawn too.
    ChapterData
        .Subscribe([self](const std::optional<Progress>& row) {
            if (row && self) self->Draw(*row);
        })
        .AddTo(this);
}

void EventChart::Draw(const Progress& row) {
    const bool shown = row.IsCompleted || row.IsUnlock;
    _txtTitle->text(shown ? row.ChapterTitle : kHiddenTitle);
    _txtTitle->color(shown ? ui::Color::white() : ChartManager::TitleColor);
    _button->interactable(shown);

    // For example, chapter 3 unlocked but not completed gets a white title and picture, while its
    // completion mark stays in TitleColor.
    if (row.ChapterNumber <= 8) {
        if (_txtClear)
            _txtClear->color(row.IsCompleted ? ui::Color::white() : ChartManager::TitleColor);
        if (_txtDeadEnd)
            _txtDeadEnd->color(row.IsDeadEnd ? ui::Color::white() : ChartManager::TitleColor);
        if (_imgCharacter)
            _imgCharacter->color(row.IsUnlock ? ui::Color::white() : ui::Color::black());
    } else if (row.ChapterNumber >= 24 && row.ChapterNumber <= 35) {
        // A locked fragment chapter takes presses: the chart offers its unlock.
        _button->interactable(true);
    }

    // A chapter without a row in the release table keeps its condition text as the scene set it.
    const PieceReleaseCondition* condition = ChartManager::FindReleaseCondition(row.ChapterNumber);
    if (condition && _txtCondition &&
        ChartManager::IsConditionMet(*condition, GameManager::Storage())) {
        _txtCondition->color(ui::Color::white());
    }
}
