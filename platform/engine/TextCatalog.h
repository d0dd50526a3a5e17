#pragma once
// The screens' own texts in the player's language. The game's sources write their buttons,
// dialogs and notices in Simplified Chinese; a catalog maps each such text, looked up by the
// text itself, to its translation. A text the catalog does not know (the story, which comes in
// its own language, a name, a number) is shown as written, so an empty catalog is Simplified
// Chinese.
//
// The catalog is installed once at start-up, before the first scene, and only read afterwards,
// so any thread may translate.

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Application.h"

namespace engine {

class TextCatalog {
public:
    using Entries = std::unordered_map<std::string, std::string>;

    // Reads "source<TAB>translation" lines ('#' starts a comment line; \n, \t, \r and \\ are
    // escapes). Returns false and names the first bad line in `error`, keeping what came before.
    static bool Parse(std::string_view tsv, Entries& out, std::string* error = nullptr);

    // The catalog of a language from Resources ("Text/zh_TW" for Traditional Chinese); none for
    // Simplified Chinese. Returns false when the language's catalog is missing or damaged (the
    // texts then stay as written, and the reason is logged).
    static bool LoadFor(SystemLanguage language);

    static void Install(Entries entries);
    static void Clear() { Install({}); }
    static std::size_t size() { return entries_.size(); }

    // The text in the player's language.
    static std::string Translate(std::string text);

private:
    static inline Entries entries_;
};

}  // namespace engine
