#pragma once
// The three master tables shipped as CSV text resources, turned into the rows of a new progress
// record. A missing table, a row with too few cells, a cell that is not an integer where one is
// needed, or text that is not UTF-8 throws std::runtime_error naming the table and the row
// (counted from 1), so that a broken table is found at once instead of showing as odd progress.

#include <cstdint>
#include <string>
#include <vector>

#include "game/state/Hint.h"
#include "game/state/MuseumData.h"
#include "game/state/Progress.h"

class MasterTables {
public:
    static constexpr const char* kChapterTable = "CSV/ChapterDataMaster";
    static constexpr const char* kMuseumTable = "CSV/MuseumDataMaster";
    static constexpr const char* kHintTable = "CSV/HintDataMaster";

    // The Load functions read the tables in the story's language (CSV_zh_TW/ for Traditional
    // Chinese); numbers, labels and picture names are the same in every language.
    // One row per chapter, none unlocked, completed or at a dead end.
    static std::vector<Progress> LoadChapters();
    // One entry per document, none unlocked.
    static std::vector<MuseumData> LoadMuseum();
    // One row per chapter position, level 0.
    static std::vector<Hint> LoadHints();

    // Puts the texts of the tables in the story's language into a record read back from storage
    // (matched by chapter number, document index and hint position), leaving progress, keys and
    // levels as they are: a record made in one language reads in the other.
    static void RefreshTexts(std::vector<Progress>& chapters, std::vector<MuseumData>& museum,
                             std::vector<Hint>& hints);
    // The chapter's title as analytics reports it: the shipped Simplified table's, whatever the
    // language, so events stay comparable.
    static std::string AnalyticsTitle(const Progress& chapter);

    // The same from table texts already read; `table` names the table in errors.
    static std::vector<Progress> ReadChapters(const std::string& table, const std::string& csv);
    static std::vector<MuseumData> ReadMuseum(const std::string& table, const std::string& csv);
    static std::vector<Hint> ReadHints(const std::string& table, const std::string& csv);

    // A cell read as the platform reads integers: surrounding white space, an optional sign and
    // decimal digits that fit 32 bits. False for anything else.
    static bool ParseInt32(const std::string& text, std::int32_t& out);
};
