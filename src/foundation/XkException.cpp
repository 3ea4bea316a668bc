// Messages of the system's exceptions.
#include "foundation/XkException.h"

#include <QCoreApplication>

namespace {
QString Translated(const char* text)
{
    return QCoreApplication::translate("XkSystemException", text);
}
} // namespace

// Qt's successive substitution fills %1, %2, %3 by number, so the detail
// stands first in the finished text although it is the last argument.
XkSystemException::XkSystemException(int line, const char* sourceFile, const QString& detail)
    : XkException(Translated(c_EnclosingMessage).arg(line).arg(QString::fromLocal8Bit(sourceFile), detail))
{ }

QString XkSystemException::InvalidCallDetail(const QString& operation)
{
    return Translated(c_InvalidCallMessage).arg(operation);
}

QString XkSystemException::InvalidCaseDetail(const QString& place)
{
    return Translated(c_InvalidCaseMessage).arg(place);
}

void AssertFailed(int line, const char* sourceFile, const char* text)
{
    throw XkSystemException(line, sourceFile, QString::fromUtf8(text));
}
