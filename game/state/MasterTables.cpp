/*
 * Turns each CSV table text into typed rows. A Load function picks the table name for the story's
 * language, fetches the text and hands it to the matching Read function, which parses it and
 * checks each row with CheckRow before any cell is used. The same Load functions serve
 * RefreshTexts, which copies only the wording into existing lists. Nothing is cached, so each call
 * reads and parses its tables again.
 */
#include "game/state/MasterTables.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "game/state/CSVReader.h"
#include "game/state/StoryLanguage.h"
#include "platform/engine/Resources.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Turns a position counted from 0 into the row number shown in errors, so index 0 is reported as
// "row 1".
std::string RowName(const std::string& table, std::size_t index) {
    return table + " row " + std::to_string(index + 1);
}

// Decodes one character at a time: the lead byte gives the length, each following byte adds six
// bits, and the finished code point is checked for range. An empty text passes.
bool IsUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // C0 and C1 are left out because they could only begin an overlong two-byte form, and F5
        // and above because they would pass 10FFFF; these get length 0, as does a stray
        // continuation byte.
        std::size_t len = b0 < 0x80 ? 1 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        char32_t code = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = (code << 6) | (b & 0x3F);
        }
        // Refuses overlong forms and surrogates: E0 80 80 decodes to 0, below 0x800, and ED A0 80
        // decodes to D800. Two-byte forms need no test, since C2 80 already gives 0x80.
        if ((len == 3 && code < 0x800) || (len == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

// Checks that `row` has the `needed` cells the table uses and that they are text that can be
// stored; cells beyond them are ignored.
void CheckRow(const std::string& table, std::size_t index, const std::vector<std::string>& row, std::size_t needed) {
    if (row.size() < needed) {
        throw std::runtime_error(RowName(table, index) + ": " + std::to_string(row.size()) + " cells, " +
                                 std::to_string(needed) + " needed");
    }
    // Bad bytes are stopped here because these texts end up in the progress record, and
    // Storage::ToJson cannot write text that is not UTF-8.
    for (std::size_t c = 0; c < needed; ++c) {
        if (!IsUtf8(row[c])) {
            throw std::runtime_error(RowName(table, index) + ", cell " + std::to_string(c) + ": not UTF-8 text");
        }
    }
}

// Indexes the row without a bounds check, so CheckRow must first have passed for the same row with
// more than `c` cells needed.
std::int32_t IntCell(const std::string& table, std::size_t index, const std::vector<std::string>& row, std::size_t c) {
    std::int32_t value = 0;
    if (!MasterTables::ParseInt32(row[c], value)) {
        throw std::runtime_error(RowName(table, index) + ", cell " + std::to_string(c) + ": \"" + row[c] +
                                 "\" is not an integer");
    }
    return value;
}

std::string Load(const std::string& table) {
    auto asset = engine::Resources::LoadText(table);
    if (!asset) throw std::runtime_error(table + ": the table is missing");
    return asset->text;
}

bool IsIntegerSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// Writes `out` only on success; on false the caller's value is untouched.
bool MasterTables::ParseInt32(const std::string& text, std::int32_t& out) {
    std::size_t i = 0, end = text.size();
    while (i < end && IsIntegerSpace(text[i])) ++i;
    while (end > i && IsIntegerSpace(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Catches an empty cell, one holding only white space and a lone sign.
    if (i == end) return false;
    std::int64_t value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        // Lets 2147483648 through for now, because "-2147483648" needs that magnitude before its
        // sign is applied. Testing after every digit also keeps the 64-bit value from overflowing
        // on long input.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return false;
    }
    if (negative) value = -value;
    // The limit without a minus sign: "2147483648" passes the loop but is refused here.
    if (value > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// The first row is data like the others; no heading row is skipped. Cells 0 to 4 are number, name,
// title, dead-end message and label, and the three false values between them are the unlock,
// completed and dead-end flags.
std::vector<Progress> MasterTables::ReadChapters(const std::string& table, const std::string& csv) {
    const Rows rows = CSVReader::ParseCSV(csv);
    std::vector<Progress> out;
    out.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        CheckRow(table, r, row, 5);
        out.emplace_back(IntCell(table, r, row, 0), row[1], row[2], false, false, false, row[3], row[4]);
    }
    return out;
}

std::vector<MuseumData> MasterTables::ReadMuseum(const std::string& table, const std::string& csv) {
    const Rows rows = CSVReader::ParseCSV(csv);
    std::vector<MuseumData> out;
    out.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        CheckRow(table, r, row, 6);
        // Chapter and route are cast from their integers without comparing them with the named
        // enumerators; a number with no name is kept as it is.
        out.emplace_back(IntCell(table, r, row, 0), static_cast<Chapter>(IntCell(table, r, row, 1)),
                         static_cast<Route>(IntCell(table, r, row, 2)), row[3], row[4], row[5]);
    }
    return out;
}

// Rows carry no chapter number, so their order is the only link to a chapter and must be kept when
// the table is edited.
std::vector<Hint> MasterTables::ReadHints(const std::string& table, const std::string& csv) {
    const Rows rows = CSVReader::ParseCSV(csv);
    std::vector<Hint> out;
    out.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        CheckRow(table, r, row, 3);
        out.emplace_back(row[0], row[1], row[2], 0);
    }
    return out;
}

std::vector<Progress> MasterTables::LoadChapters() {
    const std::string table = game::LocalizedTable(kChapterTable);
    return ReadChapters(table, Load(table));
}
std::vector<MuseumData> MasterTables::LoadMuseum() {
    const std::string table = game::LocalizedTable(kMuseumTable);
    return ReadMuseum(table, Load(table));
}
std::vector<Hint> MasterTables::LoadHints() {
    const std::string table = game::LocalizedTable(kHintTable);
    return ReadHints(table, Load(table));
}

void MasterTables::RefreshTexts(std::vector<Progress>& chapters, std::vector<MuseumData>& museum,
                                std::vector<Hint>& hints) {
    const auto tableChapters = LoadChapters();
    for (auto& row : chapters) {
        for (const auto& t : tableChapters) {
            // The first table row with the same number wins, and a record row without a match
            // keeps its old texts.
            if (t.ChapterNumber != row.ChapterNumber) continue;
            row.ChapterName = t.ChapterName;
            row.ChapterTitle = t.ChapterTitle;
            row.DeadEndMessage = t.DeadEndMessage;
            break;
        }
    }
    const auto tableMuseum = LoadMuseum();
    for (auto& entry : museum) {
        for (const auto& t : tableMuseum) {
            if (t.Index != entry.Index) continue;
            entry.Title = t.Title;
            entry.Conditions = t.Conditions;
            break;
        }
    }
    const auto tableHints = LoadHints();
    // Stops at the shorter list: with 10 stored hints and 8 table rows, the last two keep their
    // texts.
    for (std::size_t i = 0; i < hints.size() && i < tableHints.size(); ++i) {
        hints[i].ChapterName = tableHints[i].ChapterName;
        hints[i].Hint1 = tableHints[i].Hint1;
        hints[i].Answer = tableHints[i].Answer;
    }
}

std::string MasterTables::AnalyticsTitle(const Progress& chapter) {
    if (!game::StoryInTraditionalChinese()) return chapter.ChapterTitle;
    try {
        // Uses the plain table name instead of LocalizedTable, which would lead back to the
        // Traditional Chinese texts. If the table is missing or broken, or has no such chapter,
        // the record's own title is returned.
        for (const auto& t : ReadChapters(kChapterTable, Load(kChapterTable))) {
            if (t.ChapterNumber == chapter.ChapterNumber) return t.ChapterTitle;
        }
    } catch (const std::exception&) {
    }
    return chapter.ChapterTitle;
}
