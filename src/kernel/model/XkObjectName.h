// XkObjectName and its relatives: the names of model objects in their
// languages and forms, packed for storage and unpacked against a model.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

class XkLocaleInfo;
class XkOutputStorage;
class XkSymbolTable;

// The forms of a name in one language. Writers ask for the first four only;
// the dummy name is a provisional generated name of an object that has none.
enum XkNameForm
{
    NameForm = 0,
    ShortNameForm = 1,
    PluralNameForm = 2,
    ShortPluralNameForm = 3,
    DummyNameForm = 4,
};

// The language of a name sits in one 8-byte slot with two states, and the
// holder of the value knows which: unpacked, a pointer to a language entry of
// one model (valid only while that entry lives); packed, up to four 8-bit
// characters of the language code filled up with zero bytes (the neutral
// language is all zero). Packing makes a name independent of a model, so
// that undo history, scenario descriptions and transfers can keep it.
class XkLanguageSlot
{
public:
    XkLanguageSlot() = default;
    explicit XkLanguageSlot(const XkLocaleInfo* language) { Set(language); }

    const XkLocaleInfo* Language() const;
    void Set(const XkLocaleInfo* language);

    // Packed state: the stored characters up to the first zero byte.
    QString Code() const;
    void SetCode(const QString& code);
    // Replaces the pointer by the language's code / the code by the model's
    // language entry for it (the built-in English entry when the model has
    // none).
    void Pack();
    void Unpack(const XkSymbolTable& table);

    // The 8 bytes as one number: equal words mean the same language or the
    // same packed code.
    quint64 Word() const { return m_Word; }
    bool operator==(const XkLanguageSlot& other) const { return m_Word == other.m_Word; }

private:
    quint64 m_Word = 0;
};

// One name in one language.
class XkObjectName
{
public:
    XkObjectName() = default;
    // Unpacked: the text in a model language.
    XkObjectName(const XkLocaleInfo& language, QString text);
    // Packed: the text with up to four characters of the language code.
    XkObjectName(QString text, const QString& languageCode);

    const QString& Text() const { return m_Text; }
    void SetText(const QString& text) { m_Text = text; }
    // Unpacked state only.
    const XkLocaleInfo& Language() const { return *m_Language.Language(); }
    const XkLocaleInfo* LanguagePtr() const { return m_Language.Language(); }
    void SetLanguage(const XkLocaleInfo& language) { m_Language.Set(&language); }
    const XkLanguageSlot& Slot() const { return m_Language; }
    void SetSlot(const XkLanguageSlot& slot) const { m_Language = slot; }

    // The slot is logically mutable: packing in place keeps undo commands
    // from copying their names.
    void Pack() const { m_Language.Pack(); }
    void Unpack(const XkSymbolTable& table) const { m_Language.Unpack(table); }
    XkObjectName Packed() const;
    XkObjectName Unpacked(const XkSymbolTable& table) const;
    // packed: the stored code; else the full code of the referenced language.
    QString LanguageCode(bool packed) const;
    void SetLanguageCode(const QString& code) const { m_Language.SetCode(code); }

    // Drops "_", soft hyphens and white space at both ends and keeps only the
    // first of each run of them inside (a line feed becoming a space).
    static QString Trim(const QString& text);
    // Makes the text a template for numbered names: the last run of digits,
    // or an appended " %1", becomes the placeholder "%1".
    void BecomeTemplate();

    // The same language slot and the same text regardless of case.
    bool operator==(const XkObjectName& other) const;
    bool operator!=(const XkObjectName& other) const { return !(*this == other); }

private:
    mutable XkLanguageSlot m_Language;
    QString m_Text;
};

// The five forms of a name in one language.
class XkObjectNames
{
public:
    static constexpr int c_FormCount = 5;

    XkObjectNames() = default;
    XkObjectNames(const XkLocaleInfo& language, QString name, QString shortName, QString plural, QString shortPlural);

    const QString& Text(XkNameForm form) const { return m_Texts[form]; }
    void SetText(XkNameForm form, const QString& text) { m_Texts[form] = text; }
    const XkLocaleInfo& Language() const { return *m_Language.Language(); }
    const XkLocaleInfo* LanguagePtr() const { return m_Language.Language(); }
    const XkLanguageSlot& Slot() const { return m_Language; }

    // "Name&Short&Plural&ShortPlural", empty forms leaving only their "&";
    // texts that are no plain names are quoted for input.
    QString AsText(bool withLanguagePrefix, bool cellReferences) const;
    // Reads that form; throws XkUserException "Too many name forms." at the
    // fourth "&" outside quotes.
    void Assign(const QString& text);
    // The first non-empty form.
    QString PickText() const;
    void Clear(const XkLocaleInfo& language);
    void ClearTexts();

    void Pack() const { m_Language.Pack(); }
    void Unpack(const XkSymbolTable& table) const { m_Language.Unpack(table); }
    XkObjectNames Packed() const;
    XkObjectNames Unpacked(const XkSymbolTable& table) const;
    QString LanguageCode(bool packed) const;
    void SetLanguageCode(const QString& code) const { m_Language.SetCode(code); }

    // Exact: the same language slot and the same five texts.
    bool operator==(const XkObjectNames& other) const;
    bool operator!=(const XkObjectNames& other) const { return !(*this == other); }
    // By language id, then by the concatenated texts in the language's
    // collation. Unpacked sets only.
    bool operator<(const XkObjectNames& other) const;

private:
    QString m_Texts[c_FormCount];
    mutable XkLanguageSlot m_Language;
};

// One name with its form.
class XkObjectNameAndForm
{
public:
    XkObjectNameAndForm() = default;
    XkObjectNameAndForm(XkObjectName name, XkNameForm form)
        : m_Name(std::move(name))
        , m_Form(form)
    { }
    XkObjectNameAndForm(const XkLocaleInfo& language, const QString& text, XkNameForm form)
        : m_Name(language, text)
        , m_Form(form)
    { }
    // From ToVariant; the result is packed.
    explicit XkObjectNameAndForm(const QVariant& variant) { FromVariant(variant); }

    const XkObjectName& Name() const { return m_Name; }
    XkObjectName& Name() { return m_Name; }
    const QString& Text() const { return m_Name.Text(); }
    const XkLocaleInfo& Language() const { return m_Name.Language(); }
    XkNameForm Form() const { return m_Form; }
    void SetForm(XkNameForm form) { m_Form = form; }

    void Pack() const { m_Name.Pack(); }
    void Unpack(const XkSymbolTable& table) const { m_Name.Unpack(table); }
    XkObjectNameAndForm Packed() const { return { m_Name.Packed(), m_Form }; }
    XkObjectNameAndForm Unpacked(const XkSymbolTable& table) const { return { m_Name.Unpacked(table), m_Form }; }
    XkObjectNameAndForm AsTrimmed() const;

    // [form, language code, text].
    QVariant ToVariant(bool packed) const;
    void FromVariant(const QVariant& variant);

    // One "m:Name" of the model part: the language (left out when it is the
    // storage's default language), the form as Plural, Abbrev and Dummy,
    // the text (XkObjectNameStorage.cpp).
    void Store(XkOutputStorage& storage) const;
    // By language slot (as a number), form, then text.
    static bool LessThan(const XkObjectNameAndForm& a, const XkObjectNameAndForm& b);
    bool operator==(const XkObjectNameAndForm& other) const { return m_Form == other.m_Form && m_Name == other.m_Name; }
    bool operator!=(const XkObjectNameAndForm& other) const { return !(*this == other); }

private:
    XkObjectName m_Name;
    XkNameForm m_Form = NameForm;
};

// All names of an object, in the order they were added; copies share the
// entries until one of them changes. An object's list holds at most one entry
// per language and form; the list itself does not enforce it.
class XkObjectNameList : public QList<XkObjectNameAndForm>
{
public:
    XkObjectNameList() = default;
    XkObjectNameList(std::initializer_list<XkObjectNameAndForm> entries)
        : QList<XkObjectNameAndForm>(entries)
    { }
    // One entry per non-empty form of each set, sets in order, forms 0 to 4.
    explicit XkObjectNameList(const QList<XkObjectNames>& names);

    // Positions with the right to change entries (the list is unshared first).
    iterator Begin() { return begin(); }
    iterator End() { return end(); }

    // An entry with the same form and an equal name.
    bool Contains(const XkObjectNameAndForm& name) const { return contains(name); }
    iterator Remove(iterator position) { return erase(position); }
    // Removes every entry of the language.
    void Remove(const XkLocaleInfo& language);

    void Pack() const;
    void Unpack(const XkSymbolTable& table) const;
    XkObjectNameList Packed() const;
    XkObjectNameList Unpacked(const XkSymbolTable& table) const;

    QVariant ToVariant(bool packed) const;
    // Replaces the entries by the variant's (packed).
    void FromVariant(const QVariant& variant);
    // "m:Names" with one "m:Name" per entry, in list order; empty for no
    // names.
    void Store(XkOutputStorage& storage) const;

    // The same entries in any order.
    bool operator==(const XkObjectNameList& other) const;
    bool operator!=(const XkObjectNameList& other) const { return !(*this == other); }
};

// The name lists of the objects along a path, outermost first.
class XkObjectNamesPath : public QList<XkObjectNameList>
{
public:
    XkObjectNamesPath() = default;
    XkObjectNamesPath(const QList<XkObjectNameList>& lists)
        : QList<XkObjectNameList>(lists)
    { }

    QList<XkObjectNameList> Packed() const;
    QList<XkObjectNameList> Unpacked(const XkSymbolTable& table) const;
    void Unpack(const XkSymbolTable& table) const;
};
