#pragma once
// How the store writes texts and floats: as JSON strings, and as the shortest float literal that
// reads back to the same bits. Shared by the body writer and the support tool's listing, so what
// the tool prints is what the file holds.

#include <string>
#include <string_view>

namespace com::quennel::lumora {

class XPrefsText {
public:
    static void AppendQuoted(std::string& out, std::string_view text);
    // Always a float literal ("1.0", "-0.0"), so a reader keeps the sign of zero; NaN and the
    // infinities, which JSON lacks, as the strings "NaN", "Infinity" and "-Infinity".
    static void AppendFloat(std::string& out, float value);

    static std::string Quoted(std::string_view text);
    static std::string Float(float value);
};

}  // namespace com::quennel::lumora
