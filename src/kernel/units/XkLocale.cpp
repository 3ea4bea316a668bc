// XkLocaleId and the process-wide language registry XkLocale.
#include "kernel/units/XkLocale.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <shared_mutex>

// ---------------------------------------------------------------------------
// XkLocaleId

XkLocaleId::XkLocaleId(const QString& text)
{
    Split(QStringView(text), m_Language, m_Country);
}

XkLocaleId::XkLocaleId(QStringView text)
{
    Split(text, m_Language, m_Country);
}

bool XkLocaleId::Split(const QString& text, QString& language, QString& country)
{
    return Split(QStringView(text), language, country);
}

bool XkLocaleId::Split(QStringView text, QString& language, QString& country)
{
    qsizetype position = 0;
    const qsizetype length = text.size();
    while (position < length && text[position].category() == QChar::Letter_Lowercase)
        ++position;
    language = text.left(position).toString();
    // Only the hyphen of the XML form is skipped; an underscore ends the id.
    if (position < length && text[position] == u'-')
        ++position;
    const qsizetype countryStart = position;
    while (position < length && text[position].category() == QChar::Letter_Uppercase)
        ++position;
    country = text.mid(countryStart, position - countryStart).toString();
    return position == length;
}

QString XkLocaleId::ToXmlLang() const
{
    return m_Country.isEmpty() ? m_Language : m_Language + u'-' + m_Country;
}

QString XkLocaleId::ToQtLang() const
{
    return m_Country.isEmpty() ? m_Language : m_Language + u'_' + m_Country.toUpper();
}

bool XkLocaleId::operator<(const XkLocaleId& other) const
{
    if (m_Language != other.m_Language)
        return m_Language < other.m_Language;
    return m_Country < other.m_Country;
}

bool XkLocaleId::ValidId(const QString& text)
{
    QString language;
    QString country;
    return Split(text, language, country) && ValidId(language, country);
}

bool XkLocaleId::ValidId(const QString& language, const QString& country)
{
    if (language.isEmpty() && country.isEmpty())
        return true;
    return XkLocale::Find(XkLocaleId(language, country)) != nullptr;
}

bool XkLocaleId::ValidLanguageCode(const QString& code)
{
    return XkLocale::ValidLanguageCode(code);
}

bool XkLocaleId::ValidCountryCode(const QString& code)
{
    return XkLocale::ValidCountryCode(code);
}

// ---------------------------------------------------------------------------
// Registry storage

XkLocale::LocaleCollection::~LocaleCollection()
{
    for (XkLocale* locale : std::as_const(*this))
        delete locale;
    qDeleteAll(m_Replaced);
}

void XkLocale::LocaleCollection::Replace(const XkLocaleId& id, XkLocale* locale)
{
    auto existing = find(id);
    if (existing == end()) {
        insert(id, locale);
        return;
    }
    // The multi-maps still point at the language it replaces, so it lives on.
    if (existing.value() != locale)
        m_Replaced.append(existing.value());
    existing.value() = locale;
}

XkLocale::LocaleCollection& XkLocale::Registry()
{
    static LocaleCollection locales;
    return locales;
}

XkLocale::KeyedMap& XkLocale::Countries()
{
    static KeyedMap countries;
    return countries;
}

XkLocale::KeyedMap& XkLocale::Languages()
{
    static KeyedMap languages;
    return languages;
}

XkLocale::KeyedMap& XkLocale::Currencies()
{
    static KeyedMap currencies;
    return currencies;
}

XkLocale::KeyedIterator::KeyedIterator(const KeyedMap& map, const QString& key)
    : m_Position(map.lowerBound(key))
    , m_End(map.cend())
    , m_Key(key)
{ }

namespace {

// Guards the registry: it is filled at start-up, and a language the platform
// does not know is added when a model on any thread first asks for it.
std::shared_mutex& LocaleRegistryMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

XkLocale::MessageHook& MessageHookSlot()
{
    static XkLocale::MessageHook hook = [](const QString& message) { qInfo().noquote() << message; };
    return hook;
}

// Country numbers by country code, sorted by code in byte order. Most are
// telephone dialling codes; CA, TH and SR are not.
struct CountryInfoRow
{
    const char* code;
    int number;
};

constexpr CountryInfoRow c_CountryInfo[] = {
    { "AE", 971 },
    { "AL", 355 },
    { "AM", 374 },
    { "AR", 54 },
    { "AT", 43 },
    { "AU", 61 },
    { "AZ", 994 },
    { "BE", 32 },
    { "BG", 359 },
    { "BH", 973 },
    { "BN", 673 },
    { "BO", 591 },
    { "BR", 55 },
    { "BY", 375 },
    { "BZ", 501 },
    { "CA", 2 },
    { "CH", 41 },
    { "CL", 56 },
    { "CN", 86 },
    { "CO", 57 },
    { "CR", 506 },
    { "CZ", 420 },
    { "DE", 49 },
    { "DK", 45 },
    { "DO", 1 },
    { "DZ", 213 },
    { "EC", 593 },
    { "EE", 372 },
    { "EG", 20 },
    { "ES", 34 },
    { "FI", 358 },
    { "FO", 298 },
    { "FR", 33 },
    { "GB", 44 },
    { "GE", 995 },
    { "GR", 30 },
    { "GT", 502 },
    { "HK", 852 },
    { "HN", 504 },
    { "HR", 385 },
    { "HU", 36 },
    { "ID", 62 },
    { "IE", 353 },
    { "IL", 972 },
    { "IN", 91 },
    { "IQ", 964 },
    { "IR", 981 },
    { "IS", 354 },
    { "IT", 39 },
    { "JM", 1 },
    { "JO", 962 },
    { "JP", 81 },
    { "KE", 254 },
    { "KG", 996 },
    { "KR", 82 },
    { "KW", 965 },
    { "KZ", 7 },
    { "LB", 961 },
    { "LI", 41 },
    { "LT", 370 },
    { "LU", 352 },
    { "LV", 371 },
    { "LY", 218 },
    { "MA", 212 },
    { "MC", 33 },
    { "MK", 389 },
    { "MN", 976 },
    { "MO", 853 },
    { "MV", 960 },
    { "MX", 52 },
    { "MY", 60 },
    { "NI", 505 },
    { "NL", 31 },
    { "NO", 47 },
    { "NZ", 64 },
    { "OM", 968 },
    { "PA", 507 },
    { "PE", 51 },
    { "PH", 63 },
    { "PK", 92 },
    { "PL", 48 },
    { "PR", 1 },
    { "PT", 351 },
    { "PY", 595 },
    { "QA", 974 },
    { "RO", 40 },
    { "RU", 7 },
    { "RU", 7 },
    { "SA", 966 },
    { "SE", 46 },
    { "SG", 65 },
    { "SI", 386 },
    { "SK", 421 },
    { "SR", 385 },
    { "SV", 503 },
    { "SY", 963 },
    { "TH", 874 },
    { "TN", 216 },
    { "TR", 90 },
    { "TT", 1 },
    { "TW", 886 },
    { "UA", 380 },
    { "US", 1 },
    { "UY", 598 },
    { "UZ", 7 },
    { "VE", 58 },
    { "VN", 84 },
    { "YE", 967 },
    { "ZA", 27 },
    { "ZW", 263 },
};

int LookUpCountryNumber(const QString& countryCode)
{
    const QByteArray code = countryCode.toLatin1();
    const auto row = std::lower_bound(std::begin(c_CountryInfo), std::end(c_CountryInfo), code,
        [](const CountryInfoRow& entry, const QByteArray& key) {
            return std::strcmp(entry.code, key.constData()) < 0;
        });
    if (row == std::end(c_CountryInfo) || code != row->code)
        return -1;
    return row->number;
}

} // namespace

const XkLocale::SingularZeroEntry XkLocale::c_SingularZero[] = { { "pt", "BR" }, { "fr", "" }, { nullptr, nullptr } };

const char* const XkLocale::c_EnglishMonthNames[12] = { "January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December" };
const char* const XkLocale::c_EnglishShortMonthNames[12]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
const char* const XkLocale::c_EnglishDayNames[7]
    = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };
const char* const XkLocale::c_EnglishShortDayNames[7] = { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };

void XkLocale::SetMessageHook(MessageHook hook)
{
    MessageHookSlot() = std::move(hook);
}

// ---------------------------------------------------------------------------
// XkLocale

XkLocale::XkLocale(const XkLocaleId& id, const QLocale& platformLocale, const QString& currencyEnglishName)
    : m_PlatformLocale(platformLocale)
    , m_Id(id)
    , m_Priority(id.Language().isEmpty() ? c_NeutralPriority : c_DefaultPriority)
{
    m_CountryNumber = LookUpCountryNumber(id.Country());
    for (const SingularZeroEntry* entry = c_SingularZero; entry->language; ++entry) {
        if (id.Language() == QLatin1String(entry->language)
            && (!*entry->country || id.Country() == QLatin1String(entry->country)))
            m_SingularZero = true;
    }

    m_CurrencyCode = platformLocale.currencySymbol(QLocale::CurrencyIsoCode);
    m_CurrencySymbol = platformLocale.currencySymbol(QLocale::CurrencySymbol);
    m_CurrencyName = platformLocale.currencySymbol(QLocale::CurrencyDisplayName);
    m_CurrencyEnglishName = currencyEnglishName;
    for (QString* text : { &m_CurrencySymbol, &m_CurrencyName, &m_CurrencyEnglishName }) {
        if (text->isEmpty())
            *text = m_CurrencyCode;
    }

    // The native digits as the locale writes 1234567890 without grouping.
    QLocale ungrouped = platformLocale;
    ungrouped.setNumberOptions(platformLocale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString digits = ungrouped.toString(1234567890);
    if (digits.size() == 10)
        m_NativeDigits = digits.right(1) + digits.left(9);

    FindCurrencyPlacement();
    m_Metric = platformLocale.measurementSystem() == QLocale::MetricSystem;
}

void XkLocale::FindCurrencyPlacement()
{
    const QString amount = m_PlatformLocale.toCurrencyString(123456.789, QString());
    auto isDigit = [this](QChar c) { return m_NativeDigits.contains(c); };
    if (!amount.isEmpty() && amount.front() == m_NativeDigits[1]) {
        m_CurrencyFirst = false;
        qsizetype last = amount.size() - 1;
        while (last >= 0 && !isDigit(amount[last]))
            --last;
        m_CurrencySpace = last >= 0 && last + 1 < amount.size() && amount[last + 1].isSpace();
        return;
    }
    m_CurrencyFirst = true;
    qsizetype first = 0;
    while (first < amount.size() && !isDigit(amount[first]))
        ++first;
    m_CurrencySpace = first > 0 && first < amount.size() && amount[first - 1].isSpace();
}

void XkLocale::Init()
{
    // Further calls find the registry filled and add nothing.
    static bool done = false;
    if (done)
        return;
    done = true;

    const QList<QLocale> all
        = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QHash<QString, QString> englishCurrencyNames;
    for (const QLocale& locale : all) {
        if (locale.language() == QLocale::English)
            englishCurrencyNames.insert(
                locale.currencySymbol(QLocale::CurrencyIsoCode), locale.currencySymbol(QLocale::CurrencyDisplayName));
    }
    for (const QLocale& listed : all) {
        const QLocale built(listed.language(), listed.territory());
        QString name = built.name();
        if (name == QLatin1String("C"))
            name.clear();
        const QStringList parts = name.split(u'_', Qt::KeepEmptyParts);
        const XkLocaleId id(parts.value(0), parts.value(1));
        const QString englishName = englishCurrencyNames.value(built.currencySymbol(QLocale::CurrencyIsoCode));
        Insert(id, *new XkLocale(id, built, englishName));
    }
}

void XkLocale::Insert(const XkLocaleId& id, XkLocale& locale)
{
    std::unique_lock lock(LocaleRegistryMutex());
    InsertIntoRegistry(id, locale);
}

void XkLocale::InsertIntoRegistry(const XkLocaleId& id, XkLocale& locale)
{
    Registry().Replace(id, &locale);
    Languages().insert(id.Country(), &locale);
    Countries().insert(id.Language(), &locale);
    Currencies().insert(locale.m_CurrencyCode, &locale);
}

XkLocale* XkLocale::Find(const XkLocaleId& id)
{
    std::shared_lock lock(LocaleRegistryMutex());
    return FindInRegistry(id);
}

XkLocale* XkLocale::FindInRegistry(const XkLocaleId& id)
{
    const LocaleCollection& registry = Registry();
    const auto exact = registry.constFind(id);
    if (exact != registry.cend())
        return exact.value();
    auto newest = [](const KeyedMap& map, const QString& key) -> XkLocale* {
        const auto entry = map.lowerBound(key);
        return entry != map.cend() && entry.key() == key ? entry.value() : nullptr;
    };
    if (!id.Language().isEmpty())
        return newest(Countries(), id.Language());
    if (!id.Country().isEmpty())
        return newest(Languages(), id.Country());
    return nullptr;
}

QVector<const XkLocale*> XkLocale::FindByNumber(int countryNumber)
{
    QVector<const XkLocale*> found;
    std::shared_lock lock(LocaleRegistryMutex());
    for (const XkLocale* locale : std::as_const(Registry())) {
        if (locale->m_CountryNumber == countryNumber && !locale->m_Id.Language().isEmpty())
            found.append(locale);
    }
    return found;
}

XkLocale* XkLocale::Acquire(const XkLocaleId& id)
{
    if (XkLocale* found = Find(id))
        return found;
    XkLocale* created = nullptr;
    {
        std::unique_lock lock(LocaleRegistryMutex());
        // Another thread may have added it since.
        if (XkLocale* found = FindInRegistry(id))
            return found;
        created = new XkLocale(id, QLocale(QLocale::C, QLocale::AnyTerritory), QString());
        InsertIntoRegistry(id, *created);
    }
    const QString message
        = QCoreApplication::translate("XkLocale", "Creating non-OS locale %1.").arg(id.Language() + id.Country());
    if (MessageHookSlot())
        MessageHookSlot()(message);
    return created;
}

XkLocaleId XkLocale::UserLocale()
{
    return XkLocaleId(QLocale().name());
}

bool XkLocale::ValidLanguageCode(const QString& code)
{
    std::shared_lock lock(LocaleRegistryMutex());
    return Countries().contains(code);
}

bool XkLocale::ValidCountryCode(const QString& code)
{
    std::shared_lock lock(LocaleRegistryMutex());
    return Languages().contains(code);
}

XkLocale::CountryIterator XkLocale::EnumCountries(const QString& languageCode)
{
    return CountryIterator(Countries(), languageCode);
}

XkLocale::LanguageIterator XkLocale::EnumLanguages(const QString& countryCode)
{
    return LanguageIterator(Languages(), countryCode);
}

XkLocale::CurrencyIterator XkLocale::EnumCurrencies(const QString& currencyCode)
{
    return CurrencyIterator(Currencies(), currencyCode);
}

QChar XkLocale::GroupSep() const
{
    const QString separator = m_PlatformLocale.groupSeparator();
    return separator.isEmpty() ? QChar() : separator.front();
}

QChar XkLocale::DecimalSep() const
{
    const QString point = m_PlatformLocale.decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

QChar XkLocale::ListSep() const
{
    return DecimalSep() == u',' ? QChar(u';') : QChar(u',');
}

void XkLocale::ToNativeDigits(QString& text) const
{
    if (m_NativeDigits == QLatin1String("0123456789"))
        return;
    for (QChar& c : text) {
        if (c >= u'0' && c <= u'9')
            c = m_NativeDigits[c.unicode() - u'0'];
    }
}

int XkLocale::Compare(const QString& a, const QString& b) const
{
    // A collator of this language's locale: switching the process default
    // locale would change it under every other thread that formats texts.
    QCollator collator(m_PlatformLocale);
    return collator.compare(a, b);
}

QString XkLocale::Language() const
{
    if (m_Id.Language().isEmpty())
        return QString();
    return QLocale::languageToString(m_PlatformLocale.language());
}

QString XkLocale::Country() const
{
    if (m_Id.Country().isEmpty())
        return QString();
    const QString name = QLocale::territoryToString(m_PlatformLocale.territory());
    QString spaced;
    spaced.reserve(name.size() + 4);
    for (qsizetype index = 0; index < name.size(); ++index) {
        // Platforms that join the words of a name get a space between them.
        if (index > 0 && name[index].isUpper() && !name[index - 1].isSpace())
            spaced += u' ';
        spaced += name[index];
    }
    return spaced;
}

QString XkLocale::Dialect() const
{
    if (m_Id.Language().isEmpty())
        return QString();
    return Language() + u'(' + Country() + u')';
}

QString XkLocale::ReadableName() const
{
    if (!m_Id.Language().isEmpty())
        return Language();
    return QCoreApplication::translate("XkLocale", "Neutral");
}
