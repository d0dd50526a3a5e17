/*
 * Asks fontconfig for installed faces and picks the first, in a fixed order, whose character set
 * holds every wanted glyph. Locate runs Find with the preferred family; Find gets sorted
 * candidates from List, which uses Missing to mark the complete ones, and Best takes the first of
 * those. When the named families yield nothing, a wider query accepts any scalable font with the
 * glyphs. Only if that fails too are the glyphs queried one by one, to word the error.
 */
#include "platform/render/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "platform/render/Utf8.h"

namespace render {

namespace {

// Chinese of the story, the kana of the Japanese captions, and the full-width punctuation the
// scripts use ("？", "【】", "（）", ...).
constexpr std::u32string_view kRequired =
    U"的一是了谜案推理？！，。：；“”【】（）……あいうえおかアイウエオカー";

// Fontconfig objects must go back through their own destroy functions; unique_ptr skips the call
// for null, so a failed query needs no special case.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct CharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* f) const { FcFontSetDestroy(f); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

FcConfig* Config() {
    // Fontconfig keeps one configuration per process; loading it scans the font directories once.
    static FcConfig* config = [] {
        // A throw here leaves the static uninitialised, so the next call tries again.
        if (!FcInit()) throw std::runtime_error("fontconfig could not be initialised");
        return FcConfigGetCurrent();
    }();
    return config;
}

CharSetPtr MakeCharSet(std::u32string_view glyphs) {
    CharSetPtr set(FcCharSetCreate());
    for (char32_t c : glyphs) FcCharSetAddChar(set.get(), static_cast<FcChar32>(c));
    return set;
}

// Keeps the order of `required` and names a repeated glyph once, so the doubled "…" in kRequired
// shows up as one. A null set counts as having no glyphs.
std::u32string Missing(const FcCharSet* set, std::u32string_view required) {
    std::u32string out;
    for (char32_t c : required) {
        if (!set || !FcCharSetHasChar(set, static_cast<FcChar32>(c))) {
            if (out.find(c) == std::u32string::npos) out += c;
        }
    }
    return out;
}

struct Candidate {
    FontLocator::Face face;
    int slant = FC_SLANT_ROMAN;
    int weight = FC_WEIGHT_REGULAR;
    bool complete = false;

    // Upright regular faces first; the rest of the order only makes the choice repeatable.
    auto Rank() const {
        // Tuples compare left to right and false sorts before true, so an upright bold face still
        // beats an italic regular one. Weight counts by distance from regular in either direction:
        // medium (100) is 20 away from regular (80), bold (200) is 120 away.
        return std::make_tuple(slant != FC_SLANT_ROMAN, std::abs(weight - FC_WEIGHT_REGULAR),
                               face.family, face.path, face.index);
    }
};

std::vector<Candidate> List(FcPattern* pattern, std::u32string_view required) {
    // The listed fonts carry only the properties named here, so one read in the loop below has to
    // be in this list.
    ObjectSetPtr objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_CHARSET, nullptr));
    FontSetPtr fonts(FcFontList(Config(), pattern, objects.get()));
    std::vector<Candidate> out;
    if (!fonts) return out;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* f = fonts->fonts[i];
        FcChar8* file = nullptr;
        // A face without a file path could not be opened later, so it is no candidate.
        if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch) continue;
        Candidate c;
        c.face.path = reinterpret_cast<const char*>(file);
        // When a property is absent the getter leaves its target alone, and the default set in
        // Candidate stands.
        FcPatternGetInteger(f, FC_INDEX, 0, &c.face.index);
        FcChar8* family = nullptr;
        if (FcPatternGetString(f, FC_FAMILY, 0, &family) == FcResultMatch) {
            c.face.family = reinterpret_cast<const char*>(family);
        }
        FcPatternGetInteger(f, FC_WEIGHT, 0, &c.weight);
        FcPatternGetInteger(f, FC_SLANT, 0, &c.slant);
        // The set belongs to the font's pattern, as the strings above do: it is not freed here and
        // is gone once `fonts` is, which is why only the result of the check is kept.
        FcCharSet* set = nullptr;
        FcPatternGetCharSet(f, FC_CHARSET, 0, &set);
        c.complete = Missing(set, required).empty();
        out.push_back(std::move(c));
    }
    std::sort(out.begin(), out.end(),
              [](const Candidate& a, const Candidate& b) { return a.Rank() < b.Rank(); });
    return out;
}

// Relies on the order List sorted into; an incomplete face is passed over however well it ranks.
std::optional<FontLocator::Face> Best(const std::vector<Candidate>& candidates) {
    for (const auto& c : candidates) {
        if (c.complete) return c.face;
    }
    return std::nullopt;
}

}  // namespace

std::u32string_view FontLocator::RequiredGlyphs() { return kRequired; }

std::optional<FontLocator::Face> FontLocator::Find(
    const std::vector<std::string>& preferredFamilies, std::u32string_view required,
    std::string* error) {
    // Family order outweighs rank: any complete face of an earlier family is taken before a later
    // family is asked. The pattern names only the family, so List's own glyph check decides.
    for (const std::string& family : preferredFamilies) {
        PatternPtr pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.c_str()));
        if (auto face = Best(List(pattern.get(), required))) return face;
    }

    PatternPtr pattern(FcPatternCreate());
    CharSetPtr wanted = MakeCharSet(required);
    // The pattern takes its own reference to the set, so `wanted` can still release its one.
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (auto face = Best(List(pattern.get(), required))) return face;

    if (error) {
        // Say which glyphs no font has at all; when every glyph exists somewhere, the fonts only
        // fall short as a set.
        std::u32string absent;
        // One query per glyph. If one font has only the kana and another only the Chinese,
        // `absent` stays empty and the second message is used.
        for (char32_t c : required) {
            PatternPtr one(FcPatternCreate());
            CharSetPtr set = MakeCharSet(std::u32string_view(&c, 1));
            FcPatternAddCharSet(one.get(), FC_CHARSET, set.get());
            ObjectSetPtr objects(FcObjectSetBuild(FC_FILE, nullptr));
            FontSetPtr fonts(FcFontList(Config(), one.get(), objects.get()));
            if ((!fonts || fonts->nfont == 0) && absent.find(c) == std::u32string::npos)
                absent += c;
        }
        if (!absent.empty()) {
            *error = "no installed font has the glyphs " + Utf8::Encode(absent);
        } else {
            *error = "no single installed font has all of the glyphs " + Utf8::Encode(required);
        }
    }
    return std::nullopt;
}

FontLocator::Face FontLocator::Locate() {
    std::string error;
    if (auto face = Find({kPreferredFamily}, kRequired, &error)) return *face;
    throw std::runtime_error(
        "cannot draw the game's texts: " + error +
        ". Install a font for Simplified Chinese with kana, e.g. the Debian package " +
        std::string(kFontPackage) + " (" + kPreferredFamily + ").");
}

std::u32string FontLocator::MissingGlyphs(const Face& face, std::u32string_view required) {
    // Called for its effect: fontconfig is initialised before the file is queried, and a failure
    // throws here.
    Config();
    int count = 0;
    PatternPtr pattern(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(face.path.c_str()),
                                       face.index, nullptr, &count));
    FcCharSet* set = nullptr;
    // An unreadable file gives no pattern, `set` stays null and Missing returns every required
    // glyph.
    if (pattern) FcPatternGetCharSet(pattern.get(), FC_CHARSET, 0, &set);
    return Missing(set, required);
}

}  // namespace render
