/*
 * Sorts chapter numbers into the story's arcs by looking them up in ChartManager's lists, and
 * builds from the same lists the text of the label where a chapter's correct route starts.
 */
#include "game/screens/ScreenChapters.h"

#include <algorithm>

#include "game/chart/ChartManager.h"
#include "platform/engine/TextFormat.h"

bool ScreenChapters::IsNormal(std::int32_t n) {
    return ChartManager::Contains(ChartManager::NormalChapters, n);
}

bool ScreenChapters::IsFox(std::int32_t n) {
    return ChartManager::Contains(ChartManager::FoxChapters, n);
}

bool ScreenChapters::IsLabyrinth(std::int32_t n) {
    return ChartManager::Contains(ChartManager::LabyrinthChapters, n);
}

std::optional<std::string> ScreenChapters::CorrectRouteLabel(std::int32_t n) {
    if (IsNormal(n))
        return engine::TextFormat::Format(ChartManager::kCorrectRouteLabel, {std::to_string(n)});
    const auto& fox = ChartManager::FoxChapters;
    // The iterator is kept because the position goes into the label, not the chapter number: the
    // third entry has offset 2 and gives "3".
    auto at = std::find(fox.begin(), fox.end(), n);
    if (at == fox.end()) return std::nullopt;
    return engine::TextFormat::Format(ChartManager::kFoxCorrectRouteLabel,
                              {std::to_string(at - fox.begin() + 1)});
}
