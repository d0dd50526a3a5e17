#pragma once
// The player's progress record, kept as one JSON text in the player preferences.
//
// The JSON form is fixed because records already stored must keep reading: one object with no
// white space, the keys below in declaration order at every level, enumerations as integers.
// Reading is more forgiving than writing: keys may come in any order, unknown keys are ignored and
// missing ones keep the value of a new record. A value of the wrong kind makes the text unreadable.

#include <cstdint>
#include <string>
#include <vector>

#include "game/state/Hint.h"
#include "game/state/MuseumData.h"
#include "game/state/Progress.h"

struct Storage {
    std::vector<Progress> ProgressDataList;  // master-table order, which the chart's layout relies on
    bool TutorialUnlock = false;
    std::vector<Hint> HintDataList;  // the row at position k is chapter k's
    bool IsHintButtionActive = false;  // never used, but stored records carry the key
    std::int32_t PieceUnlockCount = 3;
    std::vector<MuseumData> MuseumDataList;
    std::int32_t MuseumUnlockCount = 3;

    std::string ToJson() const;
    // Throws std::invalid_argument naming what could not be read.
    static Storage FromJson(const std::string& text);

    bool operator==(const Storage&) const = default;
};
