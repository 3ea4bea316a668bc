// XkCompilerException: a compile error located in a definition's tokens,
// and the throwers of the errors the front end itself raises.
#pragma once

#include "foundation/XkException.h"
#include "kernel/language/XkSourceLocation.h"

#include <QString>

class XkCompilerException : public XkUserException
{
public:
    // warning: the record made from it is a warning, not an error; circle:
    // the error starts a circular definition.
    XkCompilerException(
        const QString& message, const XkSourceLocation& location, bool warning = false, bool circle = false)
        : XkUserException(message)
        , m_Location(location)
        , m_Warning(warning)
        , m_Circle(circle)
    { }

    const XkSourceLocation& Location() const { return m_Location; }
    bool IsWarning() const { return m_Warning; }
    bool IsCircle() const { return m_Circle; }

private:
    XkSourceLocation m_Location;
    bool m_Warning;
    bool m_Circle;
};

// Each raises XkCompilerException at the location with its translated
// message (context "exception").
[[noreturn]] void ThrowUnmatchedParenthesis(const XkSourceLocation& location);
[[noreturn]] void ThrowIntegerExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowSubscriptOutOfRange(const XkSourceLocation& location);
[[noreturn]] void ThrowTooManyParameters(const XkSourceLocation& location);
[[noreturn]] void ThrowTooFewParameters(const XkSourceLocation& location);
[[noreturn]] void ThrowValueExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowTypeMismatch(const XkSourceLocation& location);
