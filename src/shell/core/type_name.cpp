/*
 * Demangles a type's name through the C++ ABI; the short form cuts that result after its last
 * scope mark.
 */
#include "shell/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled text is malloc memory, so free must release it.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
    std::string full = FullTypeName(type);
    size_t cut = full.rfind("::");
    return cut == std::string::npos ? full : full.substr(cut + 2);
}
