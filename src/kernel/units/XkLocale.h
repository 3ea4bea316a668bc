// XkLocaleId (language and country codes) and XkLocale, the process-wide language registry.
#pragma once

#include <QChar>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QMultiMap>
#include <QString>
#include <QStringView>
#include <QVector>
#include <functional>

// A language code (lower case, empty for the neutral language) with an
// optional country code (upper case).
class XkLocaleId
{
public:
    XkLocaleId() = default;
    // Reads the compact ("enGB") or XML ("en-GB") form; what Split fills in
    // even when it fails.
    XkLocaleId(const QString& text);
    XkLocaleId(QStringView text);
    XkLocaleId(const QString& language, const QString& country)
        : m_Language(language)
        , m_Country(country)
    { }
    XkLocaleId(QStringView language, QStringView country)
        : m_Language(language.toString())
        , m_Country(country.toString())
    { }

    // Fills both codes; true when the whole text was read.
    static bool Split(const QString& text, QString& language, QString& country);
    static bool Split(QStringView text, QString& language, QString& country);

    const QString& Language() const { return m_Language; }
    const QString& Country() const { return m_Country; }
    bool IsNeutral() const { return m_Language.isEmpty() && m_Country.isEmpty(); }

    QString ToXmlLang() const;
    QString ToQtLang() const;
    operator QString() const { return m_Language + m_Country; }

    bool operator==(const XkLocaleId& other) const
    {
        return m_Language == other.m_Language && m_Country == other.m_Country;
    }
    bool operator!=(const XkLocaleId& other) const { return !(*this == other); }
    bool operator<(const XkLocaleId& other) const;

    static bool ValidId(const QString& text);
    static bool ValidId(const QString& language, const QString& country);
    static bool ValidLanguageCode(const QString& code);
    static bool ValidCountryCode(const QString& code);

private:
    QString m_Language;
    QString m_Country;
};

// One language registered once per process from the platform's locale data.
// The registry owns every language until the process ends; a language's
// fields never change after registration except its priority.
class XkLocale
{
public:
    // Owns its languages: the destructor deletes them.
    class LocaleCollection : public QMap<XkLocaleId, XkLocale*>
    {
    public:
        LocaleCollection() = default;
        LocaleCollection(const LocaleCollection&) = delete;
        LocaleCollection& operator=(const LocaleCollection&) = delete;
        ~LocaleCollection();
        // Maps the id to the language; a language it replaces stays alive
        // (the multi-maps still list it) and is deleted with the collection.
        void Replace(const XkLocaleId& id, XkLocale* locale);

    private:
        QList<XkLocale*> m_Replaced;
    };
    using KeyedMap = QMultiMap<QString, XkLocale*>;

    // Visits the registrations of one key of a multi-map, newest first.
    class KeyedIterator
    {
    public:
        KeyedIterator(const KeyedMap& map, const QString& key);
        bool AtEnd() const { return m_Position == m_End || m_Position.key() != m_Key; }
        XkLocale* operator*() const { return m_Position.value(); }
        KeyedIterator& operator++()
        {
            ++m_Position;
            return *this;
        }

    private:
        KeyedMap::const_iterator m_Position;
        KeyedMap::const_iterator m_End;
        QString m_Key;
    };
    class CountryIterator : public KeyedIterator
    {
    public:
        CountryIterator(const KeyedMap& map, const QString& languageCode)
            : KeyedIterator(map, languageCode)
        { }
    };
    class LanguageIterator : public KeyedIterator
    {
    public:
        LanguageIterator(const KeyedMap& map, const QString& countryCode)
            : KeyedIterator(map, countryCode)
        { }
    };
    class CurrencyIterator : public KeyedIterator
    {
    public:
        CurrencyIterator(const KeyedMap& map, const QString& currencyCode)
            : KeyedIterator(map, currencyCode)
        { }
    };
    class LocaleIterator
    {
    public:
        explicit LocaleIterator(const LocaleCollection& collection)
            : m_Position(collection.cbegin())
            , m_End(collection.cend())
        { }
        bool AtEnd() const { return m_Position == m_End; }
        XkLocale* operator*() const { return m_Position.value(); }
        LocaleIterator& operator++()
        {
            ++m_Position;
            return *this;
        }

    private:
        LocaleCollection::const_iterator m_Position;
        LocaleCollection::const_iterator m_End;
    };

    static constexpr qint32 c_DefaultPriority = 429496627;
    static constexpr qint32 c_EnglishPriority = 429496628;
    static constexpr qint32 c_NeutralPriority = 429496629;
    // Languages that count zero as singular; an empty country means any.
    struct SingularZeroEntry
    {
        const char* language;
        const char* country;
    };
    static const SingularZeroEntry c_SingularZero[];
    static const char* const c_EnglishMonthNames[12];
    static const char* const c_EnglishShortMonthNames[12];
    static const char* const c_EnglishDayNames[7];
    static const char* const c_EnglishShortDayNames[7];

    // Told of every language that Acquire creates because the platform does
    // not know it ("Creating non-OS locale %1."). The application shows it in
    // a message box; the kernel stays headless, so the default only logs.
    using MessageHook = std::function<void(const QString& message)>;
    static void SetMessageHook(MessageHook hook);

    XkLocale(const XkLocaleId& id, const QLocale& platformLocale, const QString& currencyEnglishName);
    XkLocale(const XkLocale&) = delete;
    XkLocale& operator=(const XkLocale&) = delete;

    static void Init();
    static void Insert(const XkLocaleId& id, XkLocale& locale);
    static XkLocale* Find(const XkLocaleId& id);
    static QVector<const XkLocale*> FindByNumber(int countryNumber);
    static XkLocale* Acquire(const XkLocaleId& id);
    static XkLocaleId UserLocale();
    static bool ValidLanguageCode(const QString& code);
    static bool ValidCountryCode(const QString& code);
    // The enumerations walk the registry itself, without its lock: they are
    // for lists the user chooses from, while no model adds a language.
    static CountryIterator EnumCountries(const QString& languageCode);
    static LanguageIterator EnumLanguages(const QString& countryCode);
    static CurrencyIterator EnumCurrencies(const QString& currencyCode);
    static const LocaleCollection& Locales() { return Registry(); }

    QChar GroupSep() const;
    QChar DecimalSep() const;
    QChar ListSep() const;
    const QString& NativeDigits() const { return m_NativeDigits; }
    void ToNativeDigits(QString& text) const;
    int Compare(const QString& a, const QString& b) const;

    QString ReadableName() const;
    QString Language() const;
    QString Country() const;
    QString Dialect() const;

    const QLocale& PlatformLocale() const { return m_PlatformLocale; }
    const XkLocaleId& Id() const { return m_Id; }
    int CountryNumber() const { return m_CountryNumber; }
    // The neutral language has the neutral priority from its construction
    // on; every model reads the priorities of the shared registry.
    qint32 Priority() const { return m_Priority; }
    void SetPriority(qint32 priority) { m_Priority = priority; }
    bool Metric() const { return m_Metric; }
    const QString& CurrencyCode() const { return m_CurrencyCode; }
    const QString& CurrencyEnglishName() const { return m_CurrencyEnglishName; }
    const QString& CurrencySymbol() const { return m_CurrencySymbol; }
    const QString& CurrencyName() const { return m_CurrencyName; }
    int SignFormatCurrency() const { return m_SignFormatCurrency; }
    bool CurrencyFirst() const { return m_CurrencyFirst; }
    bool CurrencySpace() const { return m_CurrencySpace; }
    bool SignOnCurrency() const { return m_SignOnCurrency; }
    int MinDecimalsCurrency() const { return m_MinDecimalsCurrency; }
    bool SingularZero() const { return m_SingularZero; }

private:
    void FindCurrencyPlacement();
    // Find and Insert with the registry's lock already taken.
    static XkLocale* FindInRegistry(const XkLocaleId& id);
    static void InsertIntoRegistry(const XkLocaleId& id, XkLocale& locale);

    // The registry: languages by id (owning), by language code (their
    // countries), by country code (its languages) and by currency code.
    // Function-local statics, so that they exist before their first use.
    static LocaleCollection& Registry();
    static KeyedMap& Countries();
    static KeyedMap& Languages();
    static KeyedMap& Currencies();

    QLocale m_PlatformLocale;
    XkLocaleId m_Id;
    int m_CountryNumber = -1;
    qint32 m_Priority = c_DefaultPriority;
    bool m_Metric = true;
    QString m_CurrencyCode;
    QString m_CurrencyEnglishName;
    QString m_CurrencySymbol;
    QString m_CurrencyName;
    int m_SignFormatCurrency = 1;
    bool m_CurrencyFirst = false;
    bool m_CurrencySpace = false;
    bool m_SignOnCurrency = false;
    int m_MinDecimalsCurrency = 2;
    bool m_SingularZero = false;
    QString m_NativeDigits = QStringLiteral("0123456789");
};
