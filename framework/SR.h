/*
 * Holds the collections' error texts and a small formatter that fills numbered placeholders. The
 * formatter turns each argument into text once, then copies the format from left to right,
 * swapping in those texts.
 */
#pragma once
// The error texts of the serialisable collections. Each text is its own identifier, so a
// message names the rule that was broken and stays the same in every language.

#include <sstream>
#include <string>
#include <string_view>

namespace com::quennel::lumora {

class SR {
public:
    static constexpr const char* Argument_AddingDuplicate = "Argument_AddingDuplicate";
    static constexpr const char* Arg_HTCapacityOverflow = "Arg_HTCapacityOverflow";
    static constexpr const char* InvalidOperation_EnumFailedVersion = "InvalidOperation_EnumFailedVersion";
    static constexpr const char* InvalidOperation_EnumOpCantHappen = "InvalidOperation_EnumOpCantHappen";
    static constexpr const char* ArgumentOutOfRange_Index = "ArgumentOutOfRange_Index";
    static constexpr const char* Arg_ArrayPlusOffTooSmall = "Arg_ArrayPlusOffTooSmall";
    static constexpr const char* Arg_NonZeroLowerBound = "Arg_NonZeroLowerBound";
    static constexpr const char* Arg_RankMultiDimNotSupported = "Arg_RankMultiDimNotSupported";
    static constexpr const char* Argument_InvalidArrayType = "Argument_InvalidArrayType";
    static constexpr const char* Arg_WrongType = "Arg_WrongType";
    static constexpr const char* NotSupported_KeyCollectionSet = "NotSupported_KeyCollectionSet";
    static constexpr const char* NotSupported_ValueCollectionSet = "NotSupported_ValueCollectionSet";

    // `format` with "{0}", "{1}" ... replaced by the arguments' texts; other text is kept.
    template <class... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        // One slot more than there are arguments, as an array of length zero is not allowed when
        // Format is called with the format alone.
        std::string texts[sizeof...(Args) + 1];
        std::size_t n = 0;
        ((texts[n++] = Text(args)), ...);
        std::string out;
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i] == '{') {
                std::size_t close = format.find('}', i);
                std::size_t index = 0;
                // At least one character must stand between the braces, so "{}" is copied
                // unchanged, as is a brace that is never closed.
                bool digits = close != std::string_view::npos && close > i + 1;
                for (std::size_t j = i + 1; digits && j < close; ++j) {
                    if (format[j] < '0' || format[j] > '9') digits = false;
                    else index = index * 10 + static_cast<std::size_t>(format[j] - '0');
                }
                // With the arguments "key" and 5, "{0}: {1}" gives "key: 5", while "{2}" has no
                // argument and stays as written.
                if (digits && index < sizeof...(Args)) {
                    out += texts[index];
                    // Jumps to the closing brace. Inserted text is not scanned again, so an
                    // argument that itself reads "{1}" appears literally.
                    i = close;
                    continue;
                }
            }
            out += format[i];
        }
        return out;
    }

private:
    template <class T>
    static std::string Text(const T& value) {
        // Works for a type that has a stream output operator; others do not compile.
        std::ostringstream s;
        s << value;
        return s.str();
    }
};

}  // namespace com::quennel::lumora
