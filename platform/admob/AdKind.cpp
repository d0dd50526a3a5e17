/*
 * Maps ad kinds to names and back. Parsing compares with AdKindName's own results, so each
 * spelling is kept in one place; the match is exact, and an unknown name gives nullopt.
 */
#include "platform/admob/AdKind.h"

namespace admob {

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Video:
            return "video";
    }
    return "?";
}

std::optional<AdKind> ParseAdKind(const std::string& name) {
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Video}) {
        if (name == AdKindName(kind)) return kind;
    }
    return std::nullopt;
}

}  // namespace admob
