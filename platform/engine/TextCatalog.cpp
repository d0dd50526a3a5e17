/*
 * Parses tab-separated text into a map from source text to translation, and looks texts up in it.
 * LoadFor clears the installed catalog, reads the language's asset, parses it into a local map and
 * installs that whole, so a failed load never leaves the previous language's entries behind.
 * Translate falls back to its argument when there is no entry.
 */
#include "platform/engine/TextCatalog.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace engine {

namespace {

bool Unescape(std::string_view cell, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            out += cell[i];
            continue;
        }
        // Steps onto the escaped character; a cell ending in a lone backslash is rejected.
        if (++i == cell.size()) return false;
        switch (cell[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

bool TextCatalog::Parse(std::string_view tsv, Entries& out, std::string* error) {
    std::size_t lineNo = 0;
    while (!tsv.empty()) {
        ++lineNo;
        const auto end = tsv.find('\n');
        std::string_view line = tsv.substr(0, end);
        // The rest is cut off before the line is checked, so skipped lines still advance the loop.
        // A last line without a newline leaves an empty view, which ends it.
        tsv = end == std::string_view::npos ? std::string_view() : tsv.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const auto tab = line.find('\t');
        std::string source, translation;
        // The missing-tab test comes first because the later ones use tab + 1. An empty source is
        // refused but an empty translation is accepted; a tab inside a cell must be written as \t.
        if (tab == std::string_view::npos || tab == 0 ||
            line.find('\t', tab + 1) != std::string_view::npos ||
            !Unescape(line.substr(0, tab), source) ||
            !Unescape(line.substr(tab + 1), translation)) {
            if (error)
                *error = "line " + std::to_string(lineNo) + " is not \"source<TAB>translation\"";
            return false;
        }
        // When a source occurs twice, the later line wins.
        out.insert_or_assign(std::move(source), std::move(translation));
    }
    return true;
}

bool TextCatalog::LoadFor(SystemLanguage language) {
    Clear();
    if (language != SystemLanguage::ChineseTraditional) return true;
    const auto asset = Resources::LoadText("Text/zh_TW");
    if (!asset) {
        Debug::LogWarning(
            "TextCatalog: Text/zh_TW is missing; the screens' texts stay in Simplified Chinese");
        return false;
    }
    Entries entries;
    std::string error;
    const bool ok = Parse(asset->text, entries, &error);
    if (!ok) Debug::LogWarning("TextCatalog: Text/zh_TW " + error + "; later lines are not used");
    // Installed even after a parse error, so the entries before the bad line are used.
    Install(std::move(entries));
    return ok;
}

void TextCatalog::Install(Entries entries) { entries_ = std::move(entries); }

std::string TextCatalog::Translate(std::string text) {
    if (entries_.empty()) return text;
    const auto it = entries_.find(text);
    return it == entries_.end() ? text : it->second;
}

}  // namespace engine
