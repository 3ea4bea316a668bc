// Demangling of the run-time type names that GCC and Clang produce.
#include "foundation/XkTypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

QString XkTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled)
        return QString::fromLatin1(demangled.get());
    return QString::fromLatin1(type.name());
}
