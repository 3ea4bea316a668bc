// The exception family of the system. The text is the whole payload: no
// error codes travel with an exception.
#pragma once

#include <QString>

class XkException
{
public:
    explicit XkException(QString message)
        : m_Message(std::move(message))
    { }

    const QString& Message() const { return m_Message; }

private:
    QString m_Message;
};

// A failure the user can act on; the message is translated and shown as is.
class XkUserException : public XkException
{
public:
    explicit XkUserException(QString message)
        : XkException(std::move(message))
    { }
};

// An internal fault: a broken invariant, an operation a class must never
// receive, or a case a branch did not foresee.
class XkSystemException : public XkException
{
public:
    // Untranslated source texts; translated in the context "XkSystemException"
    // when a message is built.
    static constexpr const char* c_EnclosingMessage = "System error %3 occured on line %1 in file \"%2\"";
    static constexpr const char* c_InvalidCallMessage = "Function %1 should never be called";
    static constexpr const char* c_InvalidCaseMessage = "Invalid case %1";

    explicit XkSystemException(const QString& message)
        : XkException(message)
    { }
    XkSystemException(int line, const char* sourceFile, const QString& detail);

    static QString InvalidCallDetail(const QString& operation);
    static QString InvalidCaseDetail(const QString& place);
};

// Raised by a definition text or a list that grows beyond its length limit.
class XkTruncateException : public XkException
{
public:
    using XkException::XkException;
};

// Raised to abandon the evaluator's current run.
class XkResetEvaluatorException : public XkException
{
public:
    using XkException::XkException;
};

// Thrown when compilation must start again; deliberately outside the family,
// so that handlers of XkException do not swallow it.
class XkRestartCompilationException
{
};

class XkStackOverflowException
{
};

// The function form of an assertion: throws XkSystemException.
[[noreturn]] void AssertFailed(int line, const char* sourceFile, const char* text);

// An operation of a base class that a derived class must override.
#define XK_INVALID_CALL(operation)                                                                                     \
    throw XkSystemException(__LINE__, __FILE__, XkSystemException::InvalidCallDetail(operation))

// A branch over a closed set of cases met a value it did not foresee.
#define XK_INVALID_CASE(place) throw XkSystemException(__LINE__, __FILE__, XkSystemException::InvalidCaseDetail(place))

// An invariant that only a bug can break, checked in every build.
#define XK_ASSERT(condition)                                                                                           \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            AssertFailed(__LINE__, __FILE__, #condition);                                                              \
    } while (false)
