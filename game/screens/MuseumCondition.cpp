/*
 * Finds the entry's chapter among the progress rows and lets its route choose which flag answers;
 * the tutorial has a flag of its own and needs no row.
 */
#include "game/screens/MuseumCondition.h"

#include <algorithm>

bool MuseumCondition::IsConditionClear(const MuseumData& data, const Storage& storage) {
    if (data.Chapter == ::Chapter::Tutorial) return storage.TutorialUnlock;
    const auto& rows = storage.ProgressDataList;
    auto row = std::find_if(rows.begin(), rows.end(), [&](const Progress& p) {
        return p.ChapterNumber == static_cast<std::int32_t>(data.Chapter);
    });
    // A chapter without a row counts as not met.
    if (row == rows.end()) return false;
    return data.Route == ::Route::True ? row->IsCompleted : row->IsDeadEnd;
}
