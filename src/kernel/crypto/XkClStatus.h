// Status codes in the numbering of the cryptography library the key files
// were first written with, and the user's message for each. The key classes
// report their failures with these codes so that users read the same texts
// whichever library does the work underneath.
#pragma once

#include <QString>

enum XkClStatus : int
{
    XkClOk = 0,
    XkClErrorParam1 = -1, // "Bad argument %1" for -1 to -7
    XkClErrorParam7 = -7,
    XkClErrorMemory = -10,
    XkClErrorNotInited = -11,
    XkClErrorInited = -12,
    XkClErrorRandom = -14,
    XkClErrorFailed = -15,
    XkClErrorInternal = -16,
    XkClErrorPermission = -21,
    XkClErrorWrongKey = -22,
    XkClErrorBadData = -32,
    XkClErrorSignature = -33,
    XkClErrorNotFound = -43,
};

// The translated text of a status: empty for 0, "Bad argument %1" for -1 to
// -7, the table's text for the known codes, "Unknown error %1" otherwise.
QString XkClErrorMsg(int status);
// Nothing for 0; otherwise throws XkUserException with XkClErrorMsg(status).
void XkClThrowIfError(int status);
// Always throws XkUserException with XkClErrorMsg(status).
[[noreturn]] void XkClThrowError(int status);
