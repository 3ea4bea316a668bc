// XkLocaleInfo: construction, Refresh from the platform locale, priority and the words it writes into the model.
#include "kernel/units/XkLocaleInfo.h"

#include "foundation/XkException.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleModel.h"

#include <QRegularExpression>

namespace {

const QString c_NeutralLongDate = QStringLiteral("dddd, d. MMMM yyyy");
const QString c_NeutralShortDate = QStringLiteral("dddd dd/MM/yyyy");

XkNumberTemplate InitialNumberTemplate()
{
    XkNumberTemplate numberTemplate = XkNumberTemplate::Standard();
    numberTemplate.SetUseCustomFormat(true);
    return numberTemplate;
}

} // namespace

XkLocaleInfo::XkLocaleInfo(XkLocale& locale, XkLocaleModel* model, bool postponeRefresh)
    : m_Locale(&locale)
    , m_Model(model)
    , m_ListSep(u',')
    , m_GroupSep(u',')
    , m_DecimalSep(u'.')
    , m_TimeSep(u':')
    , m_AmText(QStringLiteral("am"))
    , m_PmText(QStringLiteral("pm"))
    , m_TwoDigitHours(true)
    , m_Clock24(true)
    , m_AmPmFirst(false)
    , m_Grouping(QStringLiteral("3;0"))
    , m_RowLetter(u'R')
    , m_ColumnLetter(u'C')
    , m_NumberTemplate(InitialNumberTemplate())
    , m_LongDate(c_NeutralLongDate)
    , m_ShortDate(c_NeutralShortDate)
{
    if (!postponeRefresh)
        Refresh();
}

void XkLocaleInfo::Refresh()
{
    // The neutral language never takes platform data (its priority is its
    // own from its construction on).
    if (m_Locale->Id().Language().isEmpty())
        return;
    const QLocale& platform = m_Locale->PlatformLocale();
    m_Grouping = platform.numberOptions().testFlag(QLocale::OmitGroupSeparator) ? QString() : QStringLiteral("3;0");
    m_DecimalSep = m_Locale->DecimalSep();
    m_GroupSep = m_Locale->GroupSep();

    m_NumberTemplate.SetLeadingZero(true);
    m_NumberTemplate.SetSignSpace(false);
    m_NumberTemplate.SetSignFormat(XkNumberTemplate::SignBefore);
    m_NumberTemplate.SetSignFormatCurrency(m_Locale->SignFormatCurrency());
    m_NumberTemplate.SetCurrencyFirst(m_Locale->CurrencyFirst());
    m_NumberTemplate.SetCurrencySpace(m_Locale->CurrencySpace());
    m_NumberTemplate.SetSignOnCurrency(m_Locale->SignOnCurrency());
    m_NumberTemplate.SetMinDecimalsCurrency(m_Locale->MinDecimalsCurrency());

    m_LongDate.Compile(platform.dateFormat(QLocale::LongFormat));
    m_ShortDate.Compile(platform.dateFormat(QLocale::ShortFormat));
    RefreshTimeFormat(platform.timeFormat(QLocale::ShortFormat));
    m_AmText = platform.amText();
    m_PmText = platform.pmText();

    m_ListSep = m_Locale->ListSep();
    RefreshModelNames();
}

void XkLocaleInfo::RefreshTimeFormat(const QString& shortTimeFormat)
{
    static const QRegularExpression separated(QStringLiteral("[Hhm][^Hhm][Hhm]"));
    const QRegularExpressionMatch match = separated.match(shortTimeFormat);
    m_TimeSep = match.hasMatch() ? shortTimeFormat[match.capturedStart() + 1] : QChar(u':');

    m_TwoDigitHours = shortTimeFormat.contains(QLatin1String("hh"), Qt::CaseInsensitive);
    m_Clock24 = !shortTimeFormat.contains(u'a', Qt::CaseInsensitive);
    // A missing letter counts as position -1, so a format without a marker
    // says "marker first".
    m_AmPmFirst = shortTimeFormat.indexOf(u'm', 0, Qt::CaseInsensitive)
        >= shortTimeFormat.indexOf(u'a', 0, Qt::CaseInsensitive);
}

void XkLocaleInfo::RefreshModelNames()
{
    if (!m_Model)
        return;
    // Not guarded: a failure to name the list separator reaches the caller.
    if (XkNamedObject* listSep = m_Model->Predefined(XkLocaleModel::Keyword, XkLocaleModel::c_ListSepKeyword))
        m_Model->SetName(*listSep, *this, 0, QString(m_ListSep));

    const QLocale& platform = m_Locale->PlatformLocale();
    // A language the platform does not know has no words of its own.
    if (platform.language() == QLocale::C)
        return;
    for (int month = 1; month <= 12; ++month) {
        XkNamedObject* element
            = m_Model->Predefined(XkLocaleModel::Element, XkLocaleModel::c_FirstMonthElement + month - 1);
        if (!element)
            continue;
        try {
            m_Model->SetName(*element, *this, 0, platform.monthName(month, QLocale::LongFormat));
            m_Model->SetName(*element, *this, 1, platform.monthName(month, QLocale::ShortFormat));
        } catch (const XkException&) {
            // One month that cannot be named leaves the others alone.
        }
    }
    for (int day = 1; day <= 7; ++day) {
        XkNamedObject* element
            = m_Model->Predefined(XkLocaleModel::Element, XkLocaleModel::c_FirstWeekdayElement + day - 1);
        if (!element)
            continue;
        try {
            m_Model->SetName(*element, *this, 0, platform.dayName(day, QLocale::LongFormat));
            m_Model->SetName(*element, *this, 1, platform.dayName(day, QLocale::ShortFormat));
        } catch (const XkException&) { }
    }
    if (!m_Locale->CurrencyCode().isEmpty()) {
        try {
            RefreshCurrencyUnit();
        } catch (const XkException&) {
            // The model keeps whatever names were set before the failure.
        }
    }
}

void XkLocaleInfo::RefreshCurrencyUnit()
{
    const QString& code = m_Locale->CurrencyCode();
    XkNamedObject* unit = m_Model->FindGlobalByNeutralShortName(code);
    if (!unit)
        unit = m_Model->CreateGlobalUnit(code);
    if (!unit || m_Model->ObjectType(*unit) != XkLocaleModel::c_UnitObject)
        return;
    const bool predefined = m_Model->PredefinedId(*unit) >= 0;
    const XkLocaleInfo* english = m_Model->EnglishLocale();
    if (!predefined && english)
        m_Model->SetNames(*unit, *english, m_Locale->CurrencyEnglishName(), QString());
    if (!predefined || m_Locale->Id().Language() != QLatin1String("en"))
        m_Model->SetNames(*unit, *this, m_Locale->CurrencyName(), m_Locale->CurrencySymbol());
    if (!predefined && english)
        m_Model->SetDefinitionText(*unit, QStringLiteral("#_en_currency \"%1\"").arg(code), *english);
}

qint32 XkLocaleInfo::Priority() const
{
    if (m_Model && m_Model->EnglishLocale() == this)
        return XkLocale::c_EnglishPriority;
    return m_Locale->Priority();
}

const XkLocaleInfo* XkLocaleInfo::NeutralLocale() const
{
    return m_Model ? m_Model->NeutralLocale() : nullptr;
}

QString XkLocaleInfo::True() const
{
    const XkNamedObject* variable
        = m_Model ? m_Model->Predefined(XkLocaleModel::Variable, XkLocaleModel::c_TrueVariable) : nullptr;
    if (!variable)
        return QStringLiteral("true");
    return m_Model->Name(*variable, *this, XkNameFormat::NameFormat(), nullptr, nullptr);
}

QString XkLocaleInfo::False() const
{
    const XkNamedObject* variable
        = m_Model ? m_Model->Predefined(XkLocaleModel::Variable, XkLocaleModel::c_FalseVariable) : nullptr;
    if (!variable)
        return QStringLiteral("false");
    return m_Model->Name(*variable, *this, XkNameFormat::NameFormat(), nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Names of objects

QString XkLocaleInfo::Format(
    const XkNamedObject& object, const XkNameFormat& format, const XkNamedObject& context) const
{
    if (!m_Model)
        return QString();
    return m_Model->Name(object, *this, format, nullptr, m_Model->Parent(context));
}

QString XkLocaleInfo::Format(
    const XkNamedObject& object, const XkNameFormat& format, const XkNamedObject* context) const
{
    if (!m_Model)
        return QString();
    return m_Model->Name(object, *this, format, nullptr, context);
}

QString XkLocaleInfo::PredefinedName(int kind, int id, const XkNameFormat& format, const XkNamedObject& context) const
{
    const XkNamedObject* object = m_Model ? m_Model->Predefined(XkLocaleModel::PredefinedKind(kind), id) : nullptr;
    if (object)
        return Format(*object, format, context);
    // A language without a model writes reserved words in English.
    if (kind == XkLocaleModel::Keyword)
        return QString::fromUtf8(XkKeyword::EnglishName(XkKeyword::KeywordId(id)));
    return QString();
}

QString XkLocaleInfo::FormatKeyword(int id, const XkNameFormat& format, const XkNamedObject& context) const
{
    return PredefinedName(XkLocaleModel::Keyword, id, format, context);
}

QString XkLocaleInfo::FormatFunction(int id, const XkNameFormat& format, const XkNamedObject& context) const
{
    return PredefinedName(XkLocaleModel::Function, id, format, context);
}

QString XkLocaleInfo::FormatType(int id, const XkNameFormat& format, const XkNamedObject& context) const
{
    return PredefinedName(XkLocaleModel::Type, id, format, context);
}

QString XkLocaleInfo::FormatVariable(int id, const XkNameFormat& format, const XkNamedObject& context) const
{
    return PredefinedName(XkLocaleModel::Variable, id, format, context);
}

QString XkLocaleInfo::FormatVariable(int id, const XkNameFormat& format, const XkNamedObject* context) const
{
    const XkNamedObject* object = m_Model ? m_Model->Predefined(XkLocaleModel::Variable, id) : nullptr;
    return object ? Format(*object, format, context) : QString();
}

QString XkLocaleInfo::LanguageCode() const
{
    return Locale().Id().Language();
}
