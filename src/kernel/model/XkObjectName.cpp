// XkObjectName and its relatives: packing, trimming, templates, the "&" text
// form, comparison and ordering.
#include "kernel/model/XkObjectName.h"

#include "foundation/XkException.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkNameString.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

// -- Language slot -------------------------------------------------------------

const XkLocaleInfo* XkLanguageSlot::Language() const
{
    return reinterpret_cast<const XkLocaleInfo*>(quintptr(m_Word));
}

void XkLanguageSlot::Set(const XkLocaleInfo* language)
{
    m_Word = quint64(reinterpret_cast<quintptr>(language));
}

QString XkLanguageSlot::Code() const
{
    char bytes[8];
    std::memcpy(bytes, &m_Word, sizeof bytes);
    QString code;
    for (int i = 0; i < 4 && bytes[i] != 0; ++i)
        code.append(QChar(uchar(bytes[i])));
    return code;
}

void XkLanguageSlot::SetCode(const QString& code)
{
    char bytes[8] = {};
    for (int i = 0; i < 4 && i < code.size(); ++i)
        bytes[i] = char(code.at(i).unicode() & 0xFF);
    std::memcpy(&m_Word, bytes, sizeof bytes);
}

void XkLanguageSlot::Pack()
{
    const XkLocaleInfo* language = Language();
    SetCode(language ? language->Locale().Id().Language() : QString());
}

void XkLanguageSlot::Unpack(const XkSymbolTable& table)
{
    const XkSymbolTable::LocaleCollection& locales = table.Locales();
    const XkLocaleInfo* language = locales.Find(XkLocaleId(Code(), QString()), true);
    Set(language ? language : locales.English());
}

// -- XkObjectName ----------------------------------------------------------------

XkObjectName::XkObjectName(const XkLocaleInfo& language, QString text)
    : m_Language(&language)
    , m_Text(std::move(text))
{ }

XkObjectName::XkObjectName(QString text, const QString& languageCode)
    : m_Text(std::move(text))
{
    m_Language.SetCode(languageCode);
}

XkObjectName XkObjectName::Packed() const
{
    XkObjectName copy(*this);
    copy.Pack();
    return copy;
}

XkObjectName XkObjectName::Unpacked(const XkSymbolTable& table) const
{
    XkObjectName copy(*this);
    copy.Unpack(table);
    return copy;
}

QString XkObjectName::LanguageCode(bool packed) const
{
    if (packed)
        return m_Language.Code();
    const XkLocaleInfo* language = m_Language.Language();
    return language ? language->Locale().Id().Language() : QString();
}

QString XkObjectName::Trim(const QString& text)
{
    int first = 0;
    int last = int(text.size());
    while (first < last && XkNameString::Ignore(text.at(first)))
        ++first;
    while (last > first && XkNameString::Ignore(text.at(last - 1)))
        --last;
    QString result;
    result.reserve(last - first);
    bool inRun = false;
    for (int i = first; i < last; ++i) {
        const QChar c = text.at(i);
        if (!XkNameString::Ignore(c)) {
            result.append(c);
            inRun = false;
        } else if (!inRun) {
            result.append(c == QChar(u'\n') ? QChar(u' ') : c);
            inRun = true;
        }
    }
    return result;
}

void XkObjectName::BecomeTemplate()
{
    if (m_Text.contains(QStringLiteral("%1")))
        return;
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    QRegularExpressionMatch last;
    for (QRegularExpressionMatchIterator it = digits.globalMatch(m_Text); it.hasNext();)
        last = it.next();
    if (last.hasMatch())
        m_Text.replace(last.capturedStart(1), last.capturedLength(1), QStringLiteral("%1"));
    else
        m_Text.append(QStringLiteral(" %1"));
}

bool XkObjectName::operator==(const XkObjectName& other) const
{
    return m_Language == other.m_Language && m_Text.toLower() == other.m_Text.toLower();
}

// -- XkObjectNames ---------------------------------------------------------------

XkObjectNames::XkObjectNames(
    const XkLocaleInfo& language, QString name, QString shortName, QString plural, QString shortPlural)
    : m_Texts { std::move(name), std::move(shortName), std::move(plural), std::move(shortPlural), QString() }
    , m_Language(&language)
{ }

QString XkObjectNames::AsText(bool withLanguagePrefix, bool cellReferences) const
{
    QString text;
    if (withLanguagePrefix)
        text = QStringLiteral("_%1_").arg(LanguageCode(false));
    int separators = 0;
    for (int form = 0; form < c_FormCount; ++form) {
        if (m_Texts[form].isEmpty())
            continue;
        for (; separators < form; ++separators)
            text.append(QChar(u'&'));
        text.append(Language().DecorateName(m_Texts[form], cellReferences));
    }
    return text;
}

void XkObjectNames::Assign(const QString& text)
{
    ClearTexts();
    int form = 0;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isNull())
            break;
        if (c == QChar(u'\'')) {
            if (!quoted) {
                quoted = true;
                continue;
            }
            if (i + 1 < text.size() && text.at(i + 1) == QChar(u'\'')) {
                m_Texts[form].append(c);
                ++i;
                continue;
            }
            quoted = false;
            continue;
        }
        if (c == QChar(u'&') && !quoted) {
            if (form + 1 == DummyNameForm)
                throw XkUserException(QCoreApplication::translate("exception", "Too many name forms."));
            ++form;
            continue;
        }
        m_Texts[form].append(c);
    }
}

QString XkObjectNames::PickText() const
{
    for (const QString& text : m_Texts) {
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

void XkObjectNames::Clear(const XkLocaleInfo& language)
{
    m_Language.Set(&language);
    ClearTexts();
}

void XkObjectNames::ClearTexts()
{
    for (QString& text : m_Texts)
        text.clear();
}

XkObjectNames XkObjectNames::Packed() const
{
    XkObjectNames copy(*this);
    copy.Pack();
    return copy;
}

XkObjectNames XkObjectNames::Unpacked(const XkSymbolTable& table) const
{
    XkObjectNames copy(*this);
    copy.Unpack(table);
    return copy;
}

QString XkObjectNames::LanguageCode(bool packed) const
{
    if (packed)
        return m_Language.Code();
    const XkLocaleInfo* language = m_Language.Language();
    return language ? language->Locale().Id().Language() : QString();
}

bool XkObjectNames::operator==(const XkObjectNames& other) const
{
    if (!(m_Language == other.m_Language))
        return false;
    return std::equal(std::begin(m_Texts), std::end(m_Texts), std::begin(other.m_Texts));
}

bool XkObjectNames::operator<(const XkObjectNames& other) const
{
    const XkLocaleInfo& language = Language();
    if (!(m_Language == other.m_Language))
        return language.Locale().Id() < other.Language().Locale().Id();
    QString a;
    QString b;
    for (int form = 0; form < c_FormCount; ++form) {
        a += m_Texts[form];
        b += other.m_Texts[form];
    }
    return language.Locale().Compare(a, b) < 0;
}

// -- XkObjectNameAndForm ---------------------------------------------------------

XkObjectNameAndForm XkObjectNameAndForm::AsTrimmed() const
{
    XkObjectNameAndForm copy(*this);
    copy.m_Name.SetText(XkObjectName::Trim(m_Name.Text()));
    return copy;
}

QVariant XkObjectNameAndForm::ToVariant(bool packed) const
{
    return QVariantList { int(m_Form), m_Name.LanguageCode(packed), m_Name.Text() };
}

void XkObjectNameAndForm::FromVariant(const QVariant& variant)
{
    const QVariantList items = variant.toList();
    m_Form = XkNameForm(items.value(0).toInt());
    m_Name.SetLanguageCode(items.value(1).toString());
    m_Name.SetText(items.value(2).toString());
}

bool XkObjectNameAndForm::LessThan(const XkObjectNameAndForm& a, const XkObjectNameAndForm& b)
{
    const quint64 slotA = a.m_Name.Slot().Word();
    const quint64 slotB = b.m_Name.Slot().Word();
    if (slotA != slotB)
        return slotA < slotB;
    if (a.m_Form != b.m_Form)
        return a.m_Form < b.m_Form;
    return a.m_Name.Text() < b.m_Name.Text();
}

// -- XkObjectNameList ------------------------------------------------------------

XkObjectNameList::XkObjectNameList(const QList<XkObjectNames>& names)
{
    for (const XkObjectNames& set : names) {
        for (int form = 0; form < XkObjectNames::c_FormCount; ++form) {
            const QString& text = set.Text(XkNameForm(form));
            if (text.isEmpty())
                continue;
            XkObjectName name;
            name.SetText(text);
            name.SetSlot(set.Slot());
            append(XkObjectNameAndForm(name, XkNameForm(form)));
        }
    }
}

void XkObjectNameList::Remove(const XkLocaleInfo& language)
{
    removeIf([&language](const XkObjectNameAndForm& entry) { return entry.Name().LanguagePtr() == &language; });
}

void XkObjectNameList::Pack() const
{
    for (const XkObjectNameAndForm& entry : *this)
        entry.Pack();
}

void XkObjectNameList::Unpack(const XkSymbolTable& table) const
{
    for (const XkObjectNameAndForm& entry : *this)
        entry.Unpack(table);
}

XkObjectNameList XkObjectNameList::Packed() const
{
    XkObjectNameList copy;
    copy.reserve(size());
    for (const XkObjectNameAndForm& entry : *this)
        copy.append(entry.Packed());
    return copy;
}

XkObjectNameList XkObjectNameList::Unpacked(const XkSymbolTable& table) const
{
    XkObjectNameList copy;
    copy.reserve(size());
    for (const XkObjectNameAndForm& entry : *this)
        copy.append(entry.Unpacked(table));
    return copy;
}

QVariant XkObjectNameList::ToVariant(bool packed) const
{
    QVariantList items;
    items.reserve(size());
    for (const XkObjectNameAndForm& entry : *this)
        items.append(entry.ToVariant(packed));
    return items;
}

void XkObjectNameList::FromVariant(const QVariant& variant)
{
    clear();
    for (const QVariant& item : variant.toList())
        append(XkObjectNameAndForm(item));
}

bool XkObjectNameList::operator==(const XkObjectNameList& other) const
{
    if (size() != other.size())
        return false;
    QList<XkObjectNameAndForm> a(*this);
    QList<XkObjectNameAndForm> b(other);
    std::sort(a.begin(), a.end(), XkObjectNameAndForm::LessThan);
    std::sort(b.begin(), b.end(), XkObjectNameAndForm::LessThan);
    return a == b;
}

// -- XkObjectNamesPath -----------------------------------------------------------

QList<XkObjectNameList> XkObjectNamesPath::Packed() const
{
    QList<XkObjectNameList> lists;
    lists.reserve(size());
    for (const XkObjectNameList& list : *this)
        lists.append(list.Packed());
    return lists;
}

QList<XkObjectNameList> XkObjectNamesPath::Unpacked(const XkSymbolTable& table) const
{
    QList<XkObjectNameList> lists;
    lists.reserve(size());
    for (const XkObjectNameList& list : *this)
        lists.append(list.Unpacked(table));
    return lists;
}

void XkObjectNamesPath::Unpack(const XkSymbolTable& table) const
{
    for (const XkObjectNameList& list : *this)
        list.Unpack(table);
}
