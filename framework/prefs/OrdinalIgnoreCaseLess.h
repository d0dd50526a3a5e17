#pragma once
// Orders UTF-8 keys code point by code point after mapping each to its simple upper case, so
// keys that differ only in letter case are one key. Covers the cased scripts a key may use:
// ASCII, Latin-1 and Latin Extended-A, Greek, Cyrillic and full-width Latin. Bytes that are
// not valid UTF-8 compare as themselves.

#include <string_view>

namespace com::quennel::lumora {

class OrdinalIgnoreCaseLess {
public:
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
    static bool Equals(std::string_view a, std::string_view b);
};

}  // namespace com::quennel::lumora
