#pragma once
// Whether a museum entry may be unlocked: its chapter completed, or its dead end reached, or for
// the tutorial's entry the tutorial finished.

#include "game/state/MuseumData.h"
#include "game/state/Storage.h"

class MuseumCondition {
public:
    static bool IsConditionClear(const MuseumData& data, const Storage& storage);
};
