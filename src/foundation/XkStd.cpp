// Folders, paths, file error texts, hashing, digit conversions and keychain entries.
#include "foundation/XkStd.h"

#include "foundation/XkAppSettings.h"
#include "platform/XkCredentialStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {
QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString Tr(const char* text, const char* comment = nullptr)
{
    return QCoreApplication::translate("QObject", text, comment);
}

// A single name within a folder, not a way out of it.
bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0));
}

// Names given as 8-bit texts are UTF-8, the application's 8-bit encoding.
QString FromEightBit(const char* name)
{
    return name ? QString::fromUtf8(name) : QString();
}

QString DataPath(const QString& suffix)
{
    return Native(XkDataDirPath() + suffix);
}

QString InstallPath(const QString& suffix)
{
    return Native(XkInstallDirPath() + suffix);
}

QString CleanInstallPath(const QString& suffix)
{
    return Native(QDir::cleanPath(XkInstallDirPath() + suffix));
}
} // namespace

// ---------------------------------------------------------------- folders

QString XkInstallDirPath()
{
    return Native(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zarn")));
}

QString XkDataDirPath()
{
    return Native(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString XkDefaultLocalCssDirPath()
{
    return XkDataDirPath();
}

QString XkSamplesDirPath()
{
    return DataPath(QStringLiteral("/Samples"));
}

QString XkDefaultTemplatesDirPath()
{
    return DataPath(QStringLiteral("/Templates"));
}

QString XkDefaultPeriodicSaveDirPath()
{
    return DataPath(QStringLiteral("/Periodic saves"));
}

QString XkDefaultEmergencySaveDirPath()
{
    return DataPath(QStringLiteral("/Emergency saves"));
}

QString XkDefaultKeysDirPath()
{
    return DataPath(QStringLiteral("/Encryption keys"));
}

QString XkTranslationsDirPath()
{
    return DataPath(QStringLiteral("/Translations"));
}

QString XkTranslationsFilePath(const QString& name)
{
    return IsPlainName(name) ? DataPath(QStringLiteral("/Translations/") + name) : QString();
}

QString XkOriginalTranslationsDirPath()
{
    return InstallPath(QStringLiteral("/Translations"));
}

QString XkOriginalTranslationsFilePath(const QString& name)
{
    return IsPlainName(name) ? InstallPath(QStringLiteral("/Translations/") + name) : QString();
}

QString XkSchemasDirPath(const char* family)
{
    const QString familyName = FromEightBit(family);
    return IsPlainName(familyName) ? CleanInstallPath(QStringLiteral("/Resources/Schemas/") + familyName) : QString();
}

QString XkSchemasFilePath(const char* family, const char* file)
{
    const QString familyName = FromEightBit(family);
    const QString fileName = FromEightBit(file);
    if (!IsPlainName(familyName) || !IsPlainName(fileName))
        return QString();
    return CleanInstallPath(QStringLiteral("/Resources/Schemas/%1/%2").arg(familyName, fileName));
}

QString XkFunctionsDirPath()
{
    return CleanInstallPath(QStringLiteral("/Resources/Functions"));
}

QString XkCurrencyFilePath()
{
    return DataPath(QStringLiteral("/Exchange Rates.ddb"));
}

QString XkHelpFilePath(const QString& language, bool html, bool)
{
    if (!html)
        return QString();
    if (language.isEmpty())
        return InstallPath(QStringLiteral("/Help/index.html"));
    if (!IsPlainName(language))
        return QString();
    return InstallPath(QStringLiteral("/Help/index_%1.html").arg(language));
}

QString XkGameDirPath()
{
    return XkAppSettings::Current().GamePath();
}

QString XkEquationsCssFileName()
{
    return XkAppSettings::Current().EquationsCssFileName();
}

QString XkLocalCssFilePath()
{
    return XkAppSettings::Current().LocalCssFilePath();
}

QString XkLocalCssDirPath()
{
    return XkAppSettings::Current().LocalCssDirPath();
}

// ---------------------------------------------------------------- paths

QString XkToRelativePath(const QString& path, const QFileInfo& reference)
{
    if (reference.isRelative())
        return Native(path);
    return Native(QDir(reference.absolutePath()).relativeFilePath(path));
}

QString XkFromRelativePath(const QString& path, const QFileInfo& reference)
{
    if (reference.isAbsolute() && QFileInfo(path).isRelative())
        return Native(QDir::cleanPath(QDir(reference.absolutePath()).absoluteFilePath(path)));
    return Native(path);
}

QString XkRefreshRelativePath(const QString& path, const QFileInfo& oldReference, const QFileInfo& newReference)
{
    return XkToRelativePath(XkFromRelativePath(path, oldReference), newReference);
}

bool XkEndsWithSeparator(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

QString XkEnsureEndSeparator(const QString& path, bool ensure)
{
    if (ensure && !path.isEmpty() && !XkEndsWithSeparator(path))
        return path + QDir::separator();
    return path;
}

QString XkSeparatedList(const QList<QString>& items)
{
    QString text;
    const qsizetype count = items.size();
    for (qsizetype index = 0; index < count; ++index) {
        if (index > 0 && index + 1 < count)
            text += Tr(", ", "Separate list with more than two items");
        else if (index > 0 && count == 2)
            text += Tr(" and ", "Separate two list items");
        else if (index > 0)
            text += Tr(", and ", "Separate final items in list with more than two items");
        text += items[index];
    }
    return text;
}

QString XkFileErrorToString(QFileDevice::FileError error, const QString& path, QString openText)
{
    QString text;
    switch (error) {
    case QFileDevice::NoError:
        text = Tr("No error processing %1");
        break;
    case QFileDevice::ReadError:
        text = Tr("Cannot read %1");
        break;
    case QFileDevice::WriteError:
        text = Tr("Cannot write %1");
        break;
    case QFileDevice::FatalError:
        text = Tr("Fatal error while processing %1");
        break;
    case QFileDevice::ResourceError:
        text = Tr("Resource error while processing %1");
        break;
    case QFileDevice::OpenError:
        text = openText.isEmpty() ? Tr("Cannot open %1") : openText;
        break;
    case QFileDevice::AbortError:
        text = Tr("Processing of %1 aborted");
        break;
    case QFileDevice::TimeOutError:
        text = Tr("Processing of %1 timed out");
        break;
    case QFileDevice::UnspecifiedError:
        text = Tr("Unexpected error processing %1");
        break;
    case QFileDevice::RemoveError:
        text = Tr("Cannot remove %1");
        break;
    case QFileDevice::RenameError:
        text = Tr("Cannot rename %1");
        break;
    case QFileDevice::PositionError:
        text = Tr("Cannot seek to given position of %1");
        break;
    case QFileDevice::ResizeError:
        text = Tr("Cannot resize %1");
        break;
    case QFileDevice::PermissionsError:
        text = Tr("Denied access to %1");
        break;
    case QFileDevice::CopyError:
        text = Tr("Cannot copy %1");
        break;
    default:
        text = Tr("Unknown error processing %1");
        break;
    }
    return text.arg(Native(path));
}

QString XkHtmlEscape(const QString& text)
{
    return text.toHtmlEscaped();
}

uint32_t XkHash(const unsigned char* data, int length)
{
    uint32_t hash = 0;
    for (int index = 0; index < length; ++index) {
        const uint32_t shifted = hash * 16 + data[index];
        hash = (shifted & 0x0FFFFFFF) ^ ((shifted >> 23) & 0x1E0);
    }
    return hash;
}

// ---------------------------------------------------------------- digits

namespace {
// Up to 309 integer digits, the point, the decimals and room for an exponent.
std::string ConversionBuffer(int decimals)
{
    return std::string(static_cast<std::size_t>(decimals) + 320, '\0');
}

// Infinities and NaNs: the C library's texts, with the point at 0.
bool NonFinite(double magnitude, QByteArray& digits, int* decimalPoint)
{
    if (std::isfinite(magnitude))
        return false;
    digits = std::isinf(magnitude) ? QByteArrayLiteral("inf") : QByteArrayLiteral("nan");
    *decimalPoint = 0;
    return true;
}

// fcvt for decimals above 0 and a finite non-negative magnitude. The
// conversion of std::to_chars is exact: it rounds the binary value itself,
// so a tie is only a tie when the binary value is one.
QByteArray FixedDigits(double magnitude, int decimals, int* decimalPoint)
{
    std::string buffer = ConversionBuffer(decimals);
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, decimals);
    const std::string_view text(buffer.data(), result.ptr - buffer.data());
    const std::size_t point = text.find('.');
    const std::string_view integerPart = text.substr(0, point);
    std::string_view decimalPart = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (integerPart != "0") {
        *decimalPoint = static_cast<int>(integerPart.size());
        QByteArray digits(integerPart.data(), integerPart.size());
        digits.append(decimalPart.data(), decimalPart.size());
        return digits;
    }
    // Below 1: the leading zeros of the decimals move the point instead.
    const std::size_t firstDigit = std::min(decimalPart.find_first_not_of('0'), decimalPart.size());
    *decimalPoint = -static_cast<int>(firstDigit);
    decimalPart.remove_prefix(firstDigit);
    return QByteArray(decimalPart.data(), decimalPart.size());
}

// Adds one to a string of decimal digits.
void Increment(QByteArray& digits)
{
    for (qsizetype index = digits.size() - 1; index >= 0; --index) {
        if (digits[index] != '9') {
            ++digits[index];
            return;
        }
        digits[index] = '0';
    }
    digits.prepend('1');
}

// The digits of a finite positive magnitude rounded to the place 10^place
// (units, tens, hundreds, ...), with *decimalPoint counting the digits
// before the point. The exact binary value is rounded once: scaling it by a
// power of ten first would round twice (3.5 would become 0.35, just below
// the tie, and round to 3).
QByteArray PlaceDigits(double magnitude, int place, int* decimalPoint)
{
    // The integer part is a double, printed exactly; the fraction is exact.
    const double integerValue = std::floor(magnitude);
    const double fraction = magnitude - integerValue;
    std::string buffer = ConversionBuffer(0);
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), integerValue, std::chars_format::fixed, 0);
    const std::string_view integerDigits(buffer.data(), result.ptr - buffer.data());

    // The dropped part against half a unit of the place: its first digit
    // (or, at the units place, the fraction) decides unless it is exactly 5
    // followed by nothing but zeros.
    const std::size_t kept = integerDigits.size() > std::size_t(place) ? integerDigits.size() - place : 0;
    QByteArray digits(integerDigits.data(), qsizetype(kept));
    const std::string_view dropped = integerDigits.substr(kept);
    int againstHalf = 0;
    if (place == 0) {
        againstHalf = fraction > 0.5 ? 1 : (fraction < 0.5 ? -1 : 0);
    } else if (dropped.size() < std::size_t(place)) {
        againstHalf = -1; // fewer digits than the place: below half of it
    } else if (dropped.front() != '5') {
        againstHalf = dropped.front() > '5' ? 1 : -1;
    } else {
        const bool moreThanHalf = dropped.find_first_not_of('0', 1) != std::string_view::npos || fraction > 0;
        againstHalf = moreThanHalf ? 1 : 0;
    }
    const bool lastKeptOdd = !digits.isEmpty() && (digits.back() - '0') % 2 == 1;
    if (againstHalf > 0 || (againstHalf == 0 && lastKeptOdd))
        Increment(digits);

    if (digits.isEmpty() || digits == "0") {
        *decimalPoint = place;
        return QByteArray();
    }
    *decimalPoint = int(digits.size()) + place;
    return digits;
}
} // namespace

QByteArray xkfcvt(double x, int digits, int* decimalPoint, int* sign)
{
    // No double reaches 10^400: a coarser place rounds every value alike,
    // and the point arithmetic below cannot overflow.
    digits = std::max(digits, -400);
    *sign = std::signbit(x) ? 1 : 0;
    const double magnitude = std::fabs(x);
    QByteArray text;
    if (NonFinite(magnitude, text, decimalPoint))
        return text;
    if (magnitude == 0) {
        // Zero keeps its digits: zeros through the last decimal, or one zero.
        *decimalPoint = digits > 0 ? 0 : 1 - digits;
        return digits > 0 ? QByteArray(digits, '0') : QByteArrayLiteral("0");
    }
    if (digits > 0)
        return FixedDigits(magnitude, digits, decimalPoint);
    return PlaceDigits(magnitude, -digits, decimalPoint);
}

QByteArray xkecvt(double x, int digits, int* decimalPoint, int* sign)
{
    *sign = std::signbit(x) ? 1 : 0;
    const double magnitude = std::fabs(x);
    QByteArray text;
    if (NonFinite(magnitude, text, decimalPoint))
        return text;
    *decimalPoint = 1;
    if (digits < 1)
        return text;
    std::string buffer = ConversionBuffer(digits);
    const auto result = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific, digits - 1);
    // "d.ddde+XX": the mantissa's digits, then the exponent of its first.
    const std::string_view converted(buffer.data(), result.ptr - buffer.data());
    const std::size_t exponentMark = converted.find('e');
    for (char character : converted.substr(0, exponentMark)) {
        if (character != '.')
            text.append(character);
    }
    int exponent = 0;
    const std::string_view exponentText = converted.substr(exponentMark + 1);
    const char* exponentStart = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
    std::from_chars(exponentStart, exponentText.data() + exponentText.size(), exponent);
    if (magnitude != 0)
        *decimalPoint = exponent + 1;
    return text;
}

// ---------------------------------------------------------------- keychain

QString XkGenerateKeyChainTargetName(XkKeyChainKeyType kind, const QString& target)
{
    QString kindWord;
    switch (kind) {
    case KeyChainHttp:
        kindWord = QStringLiteral("http");
        break;
    case KeyChainProxy:
        kindWord = QStringLiteral("proxy");
        break;
    case KeyChainKey:
        kindWord = QStringLiteral("key");
        break;
    default:
        break; // another kind leaves the word out
    }
    return QStringLiteral("%1_%2_%3:%4")
        .arg(QString::fromLatin1(XkAppSettings::c_OrganizationName), QString::fromLatin1(XkAppSettings::c_AppName),
            kindWord, target);
}

bool XkKeyChainRegister(XkKeyChainKeyType kind, const QString& target, const QString& user, const QString& password)
{
    return XkMacSystem::SetUserAndPasswordForService(XkGenerateKeyChainTargetName(kind, target), user, password);
}

bool XkKeyChainApply(XkKeyChainKeyType kind, const QString& target, QString& user, QString& password)
{
    return XkMacSystem::GetUserAndPasswordForService(XkGenerateKeyChainTargetName(kind, target), user, password);
}

bool XkKeyChainUnregister(XkKeyChainKeyType kind, const QString& target)
{
    return XkMacSystem::DeleteUserAndPasswordForService(XkGenerateKeyChainTargetName(kind, target));
}

// ---------------------------------------------------------------- proxy model

bool XkFilterChildrenProxyModel::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    if (QSortFilterProxyModel::filterAcceptsRow(row, parent))
        return true;
    const QAbstractItemModel* source = sourceModel();
    const QModelIndex index = source->index(row, 0, parent);
    const int childCount = source->rowCount(index);
    for (int childRow = 0; childRow < childCount; ++childRow) {
        if (filterAcceptsRow(childRow, index))
            return true;
    }
    return false;
}
