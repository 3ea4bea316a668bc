// The compile-error throwers of the front end.
#include "kernel/language/XkCompilerException.h"

#include <QCoreApplication>

namespace {
[[noreturn]] void Raise(const char* message, const XkSourceLocation& location)
{
    throw XkCompilerException(QCoreApplication::translate("exception", message), location);
}
} // namespace

void ThrowUnmatchedParenthesis(const XkSourceLocation& location)
{
    Raise("Unmatched parenthesis.", location);
}

void ThrowIntegerExpected(const XkSourceLocation& location)
{
    Raise("Integer expected.", location);
}

void ThrowSubscriptOutOfRange(const XkSourceLocation& location)
{
    Raise("Subscript out of range.", location);
}

void ThrowTooManyParameters(const XkSourceLocation& location)
{
    Raise("Too many parameters.", location);
}

void ThrowTooFewParameters(const XkSourceLocation& location)
{
    Raise("Too few parameters.", location);
}

void ThrowValueExpected(const XkSourceLocation& location)
{
    Raise("Value expected.", location);
}

void ThrowTypeMismatch(const XkSourceLocation& location)
{
    Raise("Type or unit mismatch.", location);
}
