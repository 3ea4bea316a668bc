// The messages of the key classes' status codes.
#include "kernel/crypto/XkClStatus.h"

#include "foundation/XkException.h"

#include <QCoreApplication>

namespace {
QString ClStatusTr(const char* text)
{
    return QCoreApplication::translate("XkClStatus", text);
}

const char* ClStatusText(int status)
{
    switch (status) {
    case -10:
        return "Out of memory";
    case -11:
        return "Uninitialized data";
    case -12:
        return "Data already initialized";
    case -13:
        return "Opion unavailable at requested security level";
    case -14:
        return "No reliable random data available";
    case -15:
        return "Opion failed";
    case -16:
        return "Internal consistency check failed";
    case -20:
        return "Option not available";
    case -21:
        return "No permission to perform this operation";
    case -22:
        return "Incorrect key used to decrypt data";
    case -23:
        return "Operation still in progress";
    case -24:
        return "Cannot continue complete operation";
    case -25:
        return "Operation timed out";
    case -26:
        return "Invalid or inconsistent information";
    case -27:
        return "Resource destroyed by external event";
    case -30:
        return "Out of resources";
    case -31:
        return "Not enough data available";
    case -32:
        return "Bad or unrecognised data format";
    case -33:
        return "Signature or integrity check failed";
    case -40:
        return "Cannot open object";
    case -41:
        return "Cannot read item from object";
    case -42:
        return "Cannot write item to object";
    case -43:
        return "Requested item not found in object";
    case -44:
        return "Item already present in object";
    default:
        return nullptr;
    }
}
} // namespace

QString XkClErrorMsg(int status)
{
    if (status == XkClOk)
        return QString();
    if (status <= XkClErrorParam1 && status >= XkClErrorParam7)
        return ClStatusTr("Bad argument %1").arg(-status);
    if (const char* text = ClStatusText(status))
        return ClStatusTr(text);
    return ClStatusTr("Unknown error %1").arg(status);
}

void XkClThrowIfError(int status)
{
    if (status != XkClOk)
        XkClThrowError(status);
}

void XkClThrowError(int status)
{
    throw XkUserException(XkClErrorMsg(status));
}
