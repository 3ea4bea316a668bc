// Shared answers about places and wording: the installation and data
// folders, relative paths of linked files, file error texts, a byte hash,
// digit conversions, keychain entries and a proxy model that keeps the
// parents of matching rows.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <cstdint>

class QFileInfo;

// Folders. Every path has native separators. The installation folder is the
// installed share folder next to the executable's (<prefix>/share/zarn); the
// data folder is the user's application data location. A name argument is a
// plain file or folder name: one that is empty where a name is required,
// "." or "..", or that holds a separator, gives an empty text, so that no
// argument leads outside the folder it names.
QString XkInstallDirPath();
QString XkDataDirPath();
QString XkDefaultLocalCssDirPath();
QString XkSamplesDirPath();
QString XkDefaultTemplatesDirPath();
QString XkDefaultPeriodicSaveDirPath();
QString XkDefaultEmergencySaveDirPath();
QString XkDefaultKeysDirPath();
QString XkTranslationsDirPath();
QString XkTranslationsFilePath(const QString& name);
QString XkOriginalTranslationsDirPath();
QString XkOriginalTranslationsFilePath(const QString& name);
QString XkSchemasDirPath(const char* family);
QString XkSchemasFilePath(const char* family, const char* file);
QString XkFunctionsDirPath();
QString XkCurrencyFilePath();
// The help start page for a language ("" for the default page); an empty
// text when html is false. The third argument has no effect.
QString XkHelpFilePath(const QString& language, bool html, bool);

// Folders from the application's settings.
QString XkGameDirPath();
QString XkEquationsCssFileName();
QString XkLocalCssFilePath();
QString XkLocalCssDirPath();

// Paths of files linked from a document, relative to the document's folder.
// A relative reference leaves the path as it is.
QString XkToRelativePath(const QString& path, const QFileInfo& reference);
QString XkFromRelativePath(const QString& path, const QFileInfo& reference);
QString XkRefreshRelativePath(const QString& path, const QFileInfo& oldReference, const QFileInfo& newReference);

bool XkEndsWithSeparator(const QString& path);
QString XkEnsureEndSeparator(const QString& path, bool ensure);
// "a", "a and b", "a, b, and c".
QString XkSeparatedList(const QList<QString>& items);

// The message for a file error, with the path in place of %1; openText
// replaces the open error's own text when it is not empty.
QString XkFileErrorToString(QFileDevice::FileError error, const QString& path, QString openText);

QString XkHtmlEscape(const QString& text);

// A 28-bit hash of the byte image of a key.
uint32_t XkHash(const unsigned char* data, int length);

// The digits of |x| correctly rounded to digits decimals, as the C
// library's fcvt gives them: no leading zeros, trailing zeros through the
// last decimal, *decimalPoint the digits before the point (0 or negative
// below 1). With digits 0 or less the value is rounded to units, tens,
// hundreds and so on, and the digits end at that place (1234.5 with -2:
// "12" and 4). The exact binary value is rounded, an exact tie to the even
// digit. A value that rounds to zero gives no digits and -digits; zero
// itself gives digits zeros and 0, or "0" and 1 - digits. *sign is 1 for a
// negative sign bit. Infinities and NaNs give "inf" and "nan" with the point
// at 0. Reentrant: the text is the caller's own.
QByteArray xkfcvt(double x, int digits, int* decimalPoint, int* sign);
inline QByteArray xkfcvt(double x, int digits, int& decimalPoint, int& sign)
{
    return xkfcvt(x, digits, &decimalPoint, &sign);
}

// The first digits significant digits of |x|, correctly rounded, and the
// exponent with x = 0.digits * 10^*decimalPoint, as the C library's ecvt
// gives them (zero gives zeros and 1; digits below 1 give no digits and 1).
QByteArray xkecvt(double x, int digits, int* decimalPoint, int* sign);
inline QByteArray xkecvt(double x, int digits, int& decimalPoint, int& sign)
{
    return xkecvt(x, digits, &decimalPoint, &sign);
}

// Keychain entries: a user name and a password stored per target.
enum XkKeyChainKeyType : int
{
    KeyChainHttp = 0,
    KeyChainProxy = 1,
    KeyChainKey = 2,
};

// "Korvella_Zarn_", the kind word ("http", "proxy", "key", or nothing for
// another kind), ":" and the target.
QString XkGenerateKeyChainTargetName(XkKeyChainKeyType kind, const QString& target);
bool XkKeyChainRegister(XkKeyChainKeyType kind, const QString& target, const QString& user, const QString& password);
// True, with user and password set, only when both are stored and not empty.
bool XkKeyChainApply(XkKeyChainKeyType kind, const QString& target, QString& user, QString& password);
bool XkKeyChainUnregister(XkKeyChainKeyType kind, const QString& target);

// The same for a network authenticator (QAuthenticator or anything with its
// setUser and setPassword); a template so that this layer needs no network
// module.
template <class Authenticator>
requires requires(Authenticator& authenticator, const QString& text)
{
    authenticator.setUser(text);
    authenticator.setPassword(text);
}
bool XkKeyChainApply(XkKeyChainKeyType kind, const QString& target, Authenticator& authenticator)
{
    QString user;
    QString password;
    if (!XkKeyChainApply(kind, target, user, password))
        return false;
    authenticator.setUser(user);
    authenticator.setPassword(password);
    return true;
}

// Shows a row when it or any of its descendants passes the filter.
class XkFilterChildrenProxyModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
};
