#pragma once
// What the serialisable collections raise. The kind says which rule the caller broke; the
// message is the rule's text (SR) or, for a missing argument, the argument's name.

#include <stdexcept>
#include <string>

namespace com::quennel::lumora {

class CollectionException : public std::runtime_error {
public:
    enum class Kind { Argument, ArgumentNull, ArgumentOutOfRange, InvalidOperation, NotSupported, KeyNotFound };

    CollectionException(Kind kind, const std::string& message, std::string paramName = {})
        : std::runtime_error(message), kind_(kind), paramName_(std::move(paramName)) {}

    static CollectionException Null(const std::string& paramName) {
        return CollectionException(Kind::ArgumentNull, paramName, paramName);
    }

    Kind kind() const { return kind_; }
    // The argument at fault ("key", "array", "index"); empty when none is.
    const std::string& ParamName() const { return paramName_; }

private:
    Kind kind_;
    std::string paramName_;
};

}  // namespace com::quennel::lumora
