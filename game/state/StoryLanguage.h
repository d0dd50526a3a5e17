#pragma once
// The language the story and the master tables are told in: Traditional Chinese when the
// system language is (--lang zh_TW, or $LANG), else the shipped Simplified Chinese. Only texts
// change with it; labels, keys and the names analytics reports stay those of the shipped pack.

#include <string>

#include "platform/engine/Application.h"

namespace game {

// The pack and the table folder below Resources that hold the Traditional-Chinese story.
inline constexpr const char* kTraditionalPack = "Scenario_zh_TW";
inline constexpr const char* kTraditionalTables = "CSV_zh_TW";

inline bool StoryInTraditionalChinese() {
    return engine::Application::systemLanguage() == engine::SystemLanguage::ChineseTraditional;
}

// The scenario pack below Resources the story scene loads.
inline std::string StoryPackName() { return StoryInTraditionalChinese() ? kTraditionalPack : "Scenario"; }

// "CSV/ChapterDataMaster" as the resource to read in the story's language.
inline std::string LocalizedTable(const std::string& table) {
    if (!StoryInTraditionalChinese() || table.rfind("CSV/", 0) != 0) return table;
    return std::string(kTraditionalTables) + "/" + table.substr(4);
}

}  // namespace game
