#include "framework/SingletonCreator.h"

#include <cxxabi.h>

#include <cstdlib>

namespace com::quennel::lumora {

std::string SingletonCreator::FullTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string SingletonCreator::ShortTypeName(const std::type_info& type) {
    std::string full = FullTypeName(type);
    // "a::B<c::D>" is "B<c::D>": the scope that counts is the one before the template arguments.
    std::size_t angle = full.find('<');
    std::size_t scope = full.rfind("::", angle);
    return scope == std::string::npos ? full : full.substr(scope + 2);
}

}  // namespace com::quennel::lumora
