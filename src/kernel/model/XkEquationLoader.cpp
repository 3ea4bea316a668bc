// The equations reader: lines and characters, the top-level keys, the lists
// of the sections, the object blocks, finding or creating the named objects
// and the synchronisation of created components' clones.
#include "kernel/model/XkEquationLoader.h"

#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/model/XkCreateNamedObject.h"
#include "kernel/model/XkDocumentation.h"
#include "kernel/model/XkDocumentationText.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <QSet>
#include <QTextStream>
#include <functional>

namespace {

// Lines longer than this are read as several lines.
constexpr qint64 c_LoaderMaxLineLength = 1048576;
constexpr int c_LoaderFormCount = XkObjectNames::c_FormCount;

QString LoaderTr(const char* text)
{
    return QCoreApplication::translate("QObject", text, "Load equations");
}

bool LoaderIsSingleCharacterName(QChar c)
{
    return c.category() == QChar::Symbol_Currency || c == QLatin1Char('%') || c == QChar(0x2030);
}

bool LoaderIsNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QChar(0x00AD);
}

// The kind a kind word names; -1 for any other word. Elements are named in
// names lists only.
int LoaderKindOfWord(const QString& word, bool elements)
{
    if (word == QLatin1String("var"))
        return XkNamedObject::VariableObject;
    if (word == QLatin1String("type"))
        return XkNamedObject::TypeObject;
    if (word == QLatin1String("unit"))
        return XkNamedObject::UnitObject;
    if (word == QLatin1String("component"))
        return XkNamedObject::ComponentObject;
    if (word == QLatin1String("submodel"))
        return XkNamedObject::SubmodelObject;
    if (elements && word == QLatin1String("element"))
        return XkNamedObject::ElementObject;
    return -1;
}

class EquationLoader
{
public:
    EquationLoader(XkSymbolTable& table, QTextStream& stream, XkNamedObject* target)
        : m_Table(table)
        , m_Stream(stream)
        , m_LanguageAtStart(table.Locales().Current())
        , m_FileLanguage(table.Locales().Current())
        , m_Parent(target)
        , m_FindExisting(target == nullptr)
    { }
    // The table's current language is back to what it was, also after an
    // error.
    ~EquationLoader()
    {
        if (m_LanguageAtStart && m_Table.Locales().Current() != m_LanguageAtStart) {
            try {
                m_Table.Locales().SetCurrentLocale(m_LanguageAtStart->Locale());
            } catch (const XkException&) {
                m_Table.Locales().SetCurrent(*const_cast<XkLocaleInfo*>(m_LanguageAtStart));
            }
        }
    }
    EquationLoader(const EquationLoader&) = delete;
    EquationLoader& operator=(const EquationLoader&) = delete;

    QVector<XkNamedObject*> Load();

private:
    enum ListKind
    {
        DefList,
        ValList,
        DocList,
        NameList,
    };

    // -- Lines and characters ------------------------------------------------
    [[noreturn]] void Fail(const char* text) const { throw XkUserException(LoaderTr(text).arg(m_LineNumber)); }
    [[noreturn]] void FailAt(const char* text) const
    {
        throw XkUserException(LoaderTr(text).arg(m_LineNumber).arg(m_Position + 1));
    }
    [[noreturn]] void FailWith(const char* text, const QString& detail) const
    {
        throw XkUserException(LoaderTr(text).arg(m_LineNumber).arg(detail));
    }
    bool Exhausted() const { return m_Stream.atEnd() || m_Stream.status() != QTextStream::Ok; }
    QChar Current() const { return m_Position < m_Line.size() ? m_Line.at(m_Position) : QChar(); }
    bool AtEndOfLine() const { return m_Position >= m_Line.size(); }
    void ReadLines(bool required);
    void GetLine() { ReadLines(true); }
    void TryGetLine() { ReadLines(false); }
    void SkipWhiteSpace()
    {
        while (!AtEndOfLine() && m_Line.at(m_Position).isSpace())
            ++m_Position;
    }
    QString GetAlpha()
    {
        const qsizetype start = m_Position;
        while (!AtEndOfLine() && m_Line.at(m_Position).isLetter())
            ++m_Position;
        return m_Line.mid(start, m_Position - start);
    }
    QString NextWord()
    {
        SkipWhiteSpace();
        return GetAlpha();
    }
    void GetGivenChar(QChar c)
    {
        if (Current() != c)
            throw XkUserException(
                LoaderTr("Line %1, position %2: %3 expected").arg(m_LineNumber).arg(m_Position + 1).arg(QString(c)));
        ++m_Position;
    }
    void GetLeftBrace()
    {
        SkipWhiteSpace();
        GetGivenChar(QLatin1Char('{'));
        GetLine();
    }
    void GetRightBrace()
    {
        SkipWhiteSpace();
        GetGivenChar(QLatin1Char('}'));
        TryGetLine();
    }
    bool PeekRightBrace()
    {
        SkipWhiteSpace();
        return Current() == QLatin1Char('}');
    }
    // A text block: the rest of the line (less one white space) and the
    // continuation lines after it.
    QString GetValue();
    const XkLocaleInfo* GetLocale(const QString& word);
    // After "trans": the translation language ("name" right after it: the
    // neutral one) and the word that follows, or "name" when the language
    // alone opens a names section.
    QString GetTrans(bool namesByDefault)
    {
        const QString word = NextWord();
        if (word == QLatin1String("name")) {
            m_TranslationLanguage = GetLocale(QString());
            return word;
        }
        m_TranslationLanguage = GetLocale(word);
        return namesByDefault ? QStringLiteral("name") : NextWord();
    }
    XkObjectNames GetNames(const XkLocaleInfo& language);
    void GetNameForm(XkObjectNames& names, int form);

    // -- Sections and blocks -------------------------------------------------
    void GetList(ListKind list, XkDocumentationId documentation = DescriptionId);
    void GetScope(ListKind list, XkDocumentationId documentation);
    void GetEntry(ListKind list, int kind, XkDocumentationId documentation);
    void GetObjectDefOrVal(int kind, bool definition);
    void GetObjectDoc(int kind, XkDocumentationId documentation);
    void GetObjectTrans(int kind);
    void GetObject(int kind);
    // The definition text read for the object, parsed at once for a type
    // with "[" and else when the change ends.
    void SetDefinition(XkNamedObject& object, const QString& text) const;
    void SetDocumentation(XkNamedObject& object, XkDocumentationId kind, const QString& text) const;
    // With the entry's body: a nested list of the object follows when "{"
    // stands at the position.
    void Nested(XkNamedObject& object, ListKind list, XkDocumentationId documentation);
    const XkLocaleInfo& TextLanguage() const
    {
        return m_TranslationLanguage ? *m_TranslationLanguage : *m_FileLanguage;
    }

    // -- Objects -------------------------------------------------------------
    XkNamedObject& GetNamedObject(int kind);
    XkNamedObject& Create(int kind, const XkObjectNames& names, const QString& firstName);
    void PostCreateSync();

    XkSymbolTable& m_Table;
    QTextStream& m_Stream;
    const XkLocaleInfo* m_LanguageAtStart;
    int m_Version = 2;
    QString m_Line;
    int m_LineNumber = 0;
    qsizetype m_Position = 0;
    const XkLocaleInfo* m_FileLanguage;
    const XkLocaleInfo* m_TranslationLanguage = nullptr;
    XkNamedObject* m_Parent;
    XkNamedObject* m_CurrentObject = nullptr;
    QVector<XkNamedObject*> m_Created;
    bool m_FindExisting;
};

void EquationLoader::ReadLines(bool required)
{
    SkipWhiteSpace();
    if (!AtEndOfLine())
        FailAt("Line %1, position %2: End of line expected");
    if (Exhausted()) {
        if (required)
            throw XkUserException(LoaderTr("Unexpected end of file"));
        m_Line.clear();
        m_Position = 0;
        return;
    }
    do {
        m_Line = m_Stream.readLine(c_LoaderMaxLineLength);
        ++m_LineNumber;
    } while (m_Line.isEmpty() && !Exhausted());
    m_Position = 0;
}

QString EquationLoader::GetValue()
{
    if (!AtEndOfLine() && Current().isSpace())
        ++m_Position;
    QString text = m_Line.mid(m_Position);
    m_Position = m_Line.size();
    while (!Exhausted()) {
        GetLine();
        SkipWhiteSpace();
        if (Current() != QLatin1Char('_'))
            break;
        ++m_Position;
        if (!AtEndOfLine() && Current().isSpace())
            ++m_Position;
        text += QLatin1Char('\n') + m_Line.mid(m_Position);
        m_Position = m_Line.size();
    }
    return text;
}

const XkLocaleInfo* EquationLoader::GetLocale(const QString& word)
{
    XkSymbolTable::LocaleCollection& languages = m_Table.Locales();
    if (word == QLatin1String("neutral"))
        return languages.Neutral();
    qsizetype split = 0;
    while (split < word.size() && word.at(split).isLower())
        ++split;
    const XkLocaleId id(word.left(split), word.mid(split));
    if (id.Language().isEmpty())
        return languages.Neutral();
    // The first of the model's languages with the language code, whatever
    // its country.
    for (const XkLocaleInfo* language : languages.Entries())
        if (language && language->Locale().Id().Language() == id.Language())
            return language;
    const XkLocaleInfo* acquired = languages.Acquire(id);
    if (!acquired)
        FailWith("Line %1: Unknown language %2", word);
    return acquired;
}

void EquationLoader::GetNameForm(XkObjectNames& names, int form)
{
    const QChar c = Current();
    if (c == QLatin1Char('&'))
        return;
    QString text;
    if (c == QLatin1Char('\'')) {
        // Doubled quotes stand for one; the end of the line ends the name.
        ++m_Position;
        while (!AtEndOfLine()) {
            const QChar next = m_Line.at(m_Position++);
            if (next == QLatin1Char('\'')) {
                if (Current() != QLatin1Char('\''))
                    break;
                ++m_Position;
            }
            text += next;
        }
    } else if (!c.isNull() && LoaderIsSingleCharacterName(c)) {
        text = c;
        ++m_Position;
    } else if (c.isLetter()) {
        const qsizetype start = m_Position;
        while (!AtEndOfLine() && LoaderIsNameCharacter(m_Line.at(m_Position)))
            ++m_Position;
        text = m_Line.mid(start, m_Position - start);
    } else {
        FailAt("Line %1, position %2: Letter expected");
    }
    names.SetText(XkNameForm(form), text);
}

XkObjectNames EquationLoader::GetNames(const XkLocaleInfo& language)
{
    XkObjectNames names(language, QString(), QString(), QString(), QString());
    SkipWhiteSpace();
    for (int form = 0;; ++form) {
        GetNameForm(names, form);
        SkipWhiteSpace();
        if (Current() != QLatin1Char('&'))
            break;
        if (form + 1 >= c_LoaderFormCount)
            Fail("Line %1: Too many names");
        ++m_Position;
        SkipWhiteSpace();
    }
    return names;
}

// -- Objects ------------------------------------------------------------------------------

XkNamedObject& EquationLoader::GetNamedObject(int kind)
{
    SkipWhiteSpace();
    const XkLocaleInfo* fileLanguage = m_FileLanguage;
    bool explicitLanguage = false;
    if (Current() == QLatin1Char('_')) {
        ++m_Position;
        m_FileLanguage = GetLocale(GetAlpha());
        GetGivenChar(QLatin1Char('_'));
        explicitLanguage = true;
    }
    XkObjectNames names;
    try {
        names = GetNames(*m_FileLanguage);
    } catch (...) {
        m_FileLanguage = fileLanguage;
        throw;
    }
    m_FileLanguage = fileLanguage;
    const QString first = names.PickText();
    const XkObjectName name(names.Language(), first);
    if (m_FindExisting) {
        if (XkNamedObject* found = m_Table.FindChild(m_Parent, name, explicitLanguage))
            return *found;
    } else if (!first.isEmpty()) {
        // An object named twice in one text is the one created first.
        for (XkNamedObject* created : std::as_const(m_Created))
            if (created->Parent() == m_Parent && created->ObjectType() == kind
                && m_Table.FindChild(m_Parent, name, explicitLanguage) == created)
                return *created;
    }
    return Create(kind, names, first);
}

XkNamedObject& EquationLoader::Create(int kind, const XkObjectNames& names, const QString& firstName)
{
    XkModel& model = *m_Table.Model();
    const QString tag = XkNamedObject::RNamedObjectCreator::TagOfKind(kind);
    // Elements belong to their list's definition: a text may only name
    // those that exist.
    if (kind == XkNamedObject::ElementObject || tag.isEmpty())
        FailWith("Line %1: Unknown element %2", firstName);
    if (!m_Parent)
        m_Parent = m_Table.ModelSubmodel();
    QString reason;
    if (!m_Parent || !m_Parent->CanCreateChild(kind, reason))
        FailWith("Line %1: %2", reason);
    XkSerializable* made = nullptr;
    XkPtr<XkUndoUnit> command(new XkCreateCommand(&made,
        XkPtr<XkRCreator>(
            new XkNamedObject::RNamedObjectCreator(model, m_Parent, XkNamedObject::c_NeedsGeneratedName, -1)),
        tag));
    if (XkTransaction* transaction = model.UndoManager().CurrentTransaction())
        transaction->Execute(*command);
    else
        command->Do(model.UndoManager());
    auto* object = dynamic_cast<XkNamedObject*>(made);
    if (!object)
        FailWith("Line %1: %2", reason);
    model.RegisterForCompilation(*object);
    if (!firstName.isEmpty())
        object->SetNames(names);
    m_Created.append(object);
    return *object;
}

// -- Sections and blocks ----------------------------------------------------------------------

void EquationLoader::SetDefinition(XkNamedObject& object, const QString& text) const
{
    if (!object.RawCanSetDefinitionText())
        return;
    XkDefinition& definition = object.Definition();
    const XkLocaleInfo& language = TextLanguage();
    // An object that was there before the load gets its text back when the
    // change rolls back.
    if (!m_Created.contains(&object))
        XkDefinitionCommands::AddUndoSetText(definition, m_Table.Model()->UndoManager());
    if (object.ObjectType() == XkNamedObject::TypeObject && text.contains(QLatin1Char('['))) {
        definition.SetText(text, language, ParseStored);
        return;
    }
    m_Table.Model()->RegisterForParsing(object);
    definition.SetUnparsedText(text, language);
}

void EquationLoader::SetDocumentation(XkNamedObject& object, XkDocumentationId kind, const QString& text) const
{
    XkDocumentation& documentation = m_Table.Model()->DocumentationMap(kind).Acquire(object);
    XkSetDocumentationPlainText(documentation.Acquire(TextLanguage()), text);
}

void EquationLoader::Nested(XkNamedObject& object, ListKind list, XkDocumentationId documentation)
{
    XkNamedObject* parent = m_Parent;
    m_Parent = &object;
    GetLeftBrace();
    GetList(list, documentation);
    GetRightBrace();
    m_Parent = parent;
}

void EquationLoader::GetList(ListKind list, XkDocumentationId documentation)
{
    while (!PeekRightBrace()) {
        const QString word = GetAlpha();
        const int kind = LoaderKindOfWord(word, list == NameList);
        if (kind >= 0)
            GetEntry(list, kind, documentation);
        else if (word == QLatin1String("scope"))
            GetScope(list, documentation);
        else
            FailWith("Line %1: Unknown object type %2", word);
    }
}

void EquationLoader::GetScope(ListKind list, XkDocumentationId documentation)
{
    int kind = XkNamedObject::VariableObject;
    if (m_Version >= 2) {
        const QString word = NextWord();
        kind = LoaderKindOfWord(word, false);
        if (kind < 0)
            FailWith("Line %1: Unknown object type %2", word);
    }
    XkNamedObject& object = GetNamedObject(kind);
    Nested(object, list, documentation);
}

void EquationLoader::GetEntry(ListKind list, int kind, XkDocumentationId documentation)
{
    switch (list) {
    case DefList:
        GetObjectDefOrVal(kind, true);
        break;
    case ValList:
        GetObjectDefOrVal(kind, false);
        break;
    case DocList:
        GetObjectDoc(kind, documentation);
        break;
    case NameList:
        GetObjectTrans(kind);
        break;
    }
}

void EquationLoader::GetObjectDefOrVal(int kind, bool definition)
{
    XkNamedObject& object = GetNamedObject(kind);
    SkipWhiteSpace();
    const ListKind list = definition ? DefList : ValList;
    if (Current() == QLatin1Char('=')) {
        ++m_Position;
        const qsizetype brace = m_Line.indexOf(QLatin1Char('{'), m_Position);
        if (kind == XkNamedObject::VariableObject || brace < 0) {
            const QString text = GetValue();
            if (definition)
                SetDefinition(object, text);
            return;
        }
        // Another kind's definition ends before a "{" on its line, which
        // opens the object's scope.
        qsizetype start = m_Position;
        if (start < brace && m_Line.at(start).isSpace())
            ++start;
        const QString text = m_Line.mid(start, brace - start);
        m_Position = brace;
        if (definition)
            SetDefinition(object, text);
    }
    if (Current() == QLatin1Char('{')) {
        Nested(object, list, DescriptionId);
        return;
    }
    FailAt("Line %1, position %2: = or { expected");
}

void EquationLoader::GetObjectDoc(int kind, XkDocumentationId documentation)
{
    XkNamedObject& object = GetNamedObject(kind);
    SkipWhiteSpace();
    if (Current() == QLatin1Char('=')) {
        ++m_Position;
        SetDocumentation(object, documentation, GetValue());
    }
    if (Current() == QLatin1Char('{'))
        Nested(object, DocList, documentation);
}

void EquationLoader::GetObjectTrans(int kind)
{
    XkNamedObject& object = GetNamedObject(kind);
    SkipWhiteSpace();
    if (Current() == QLatin1Char('=')) {
        ++m_Position;
        const XkObjectNames names = GetNames(TextLanguage());
        GetLine();
        object.SetNames(names);
        return;
    }
    if (Current() == QLatin1Char('{')) {
        Nested(object, NameList, DescriptionId);
        return;
    }
    FailAt("Line %1, position %2: = or { expected");
}

void EquationLoader::GetObject(int kind)
{
    XkNamedObject* saved = m_CurrentObject;
    m_CurrentObject = &GetNamedObject(kind);
    GetLeftBrace();
    while (!PeekRightBrace()) {
        QString word = GetAlpha();
        const XkLocaleInfo* translation = m_TranslationLanguage;
        if (word == QLatin1String("trans"))
            word = GetTrans(false);
        XkNamedObject& object = *m_CurrentObject;
        const int objectKind = LoaderKindOfWord(word, false);
        if (word == QLatin1String("def")) {
            SetDefinition(object, GetValue());
        } else if (word == QLatin1String("val")) {
            GetValue();
        } else if (word == QLatin1String("descr")) {
            SetDocumentation(object, DescriptionId, GetValue());
        } else if (word == QLatin1String("note")) {
            SetDocumentation(object, DesignNoteId, GetValue());
        } else if (word == QLatin1String("scenariodescr")) {
            SetDocumentation(object, ScenarioDescriptionId, GetValue());
        } else if (word == QLatin1String("name")) {
            const XkObjectNames names = GetNames(TextLanguage());
            object.SetNames(names);
            SkipWhiteSpace();
            GetLine();
        } else if (objectKind >= 0) {
            XkNamedObject* parent = m_Parent;
            m_Parent = &object;
            GetObject(objectKind);
            m_Parent = parent;
        } else {
            FailWith("Line %1: Unknown property type %2", word);
        }
        m_TranslationLanguage = translation;
    }
    GetRightBrace();
    m_CurrentObject = saved;
}

// -- The whole text ------------------------------------------------------------------------

QVector<XkNamedObject*> EquationLoader::Load()
{
    TryGetLine();
    while (!Exhausted()) {
        SkipWhiteSpace();
        QString key = GetAlpha();
        m_TranslationLanguage = nullptr;
        // Up to version 3, "trans" and a language open a names section.
        if (key == QLatin1String("trans"))
            key = GetTrans(m_Version <= 3);
        const int kind = LoaderKindOfWord(key, false);
        if (key == QLatin1String("korvella") || key == QLatin1String("product") || key == QLatin1String("vendor")) {
            NextWord();
            TryGetLine();
        } else if (key == QLatin1String("language")) {
            m_FileLanguage = GetLocale(NextWord());
            m_Table.Locales().SetCurrentLocale(m_FileLanguage->Locale());
            TryGetLine();
        } else if (key == QLatin1String("version")) {
            const int versionLine = m_LineNumber;
            SkipWhiteSpace();
            const qsizetype start = m_Position;
            while (!AtEndOfLine() && Current() >= QLatin1Char('0') && Current() <= QLatin1Char('9'))
                ++m_Position;
            if (m_Position == start)
                FailAt("Line %1, position %2: Natural number expected");
            const QString digits = m_Line.mid(start, m_Position - start);
            bool ok = false;
            const int version = digits.toInt(&ok);
            TryGetLine();
            if (!ok || version < 1 || version > 5)
                throw XkUserException(LoaderTr("Line %1: Invalid version %2").arg(versionLine).arg(digits));
            m_Version = version;
        } else if (key == QLatin1String("def") || key == QLatin1String("val") || key == QLatin1String("name")) {
            GetLeftBrace();
            GetList(key == QLatin1String("def") ? DefList : key == QLatin1String("val") ? ValList : NameList);
            GetRightBrace();
        } else if (key == QLatin1String("descr") || key == QLatin1String("note")
            || key == QLatin1String("scenariodescr")) {
            const XkDocumentationId documentation = key == QLatin1String("descr") ? DescriptionId
                : key == QLatin1String("note")                                    ? DesignNoteId
                                                                                  : ScenarioDescriptionId;
            GetLeftBrace();
            GetList(DocList, documentation);
            GetRightBrace();
        } else if (kind >= 0) {
            GetObject(kind);
        } else {
            FailWith("Line %1: Unknown key %2", key);
        }
    }
    m_Table.Model()->PerformObjectListActions();
    PostCreateSync();
    return m_Created;
}

// The clones of components follow their sources, a source before its
// clones; a component inside a component follows its enclosing one.
void EquationLoader::PostCreateSync()
{
    QSet<XkNamedObject*> created;
    for (XkNamedObject* object : std::as_const(m_Created))
        if (object->ObjectType() == XkNamedObject::ComponentObject)
            created.insert(object);
    QSet<XkNamedObject*> synchronised;
    QSet<XkNamedObject*> visited;
    const std::function<bool(XkNamedObject*)> sync = [&](XkNamedObject* component) -> bool {
        if (!component)
            return false;
        if (visited.contains(component))
            return synchronised.contains(component);
        visited.insert(component);
        if (component->TestFlag(XkNamedObject::c_ComponentChild) && sync(component->EnclosingComponentPtr())) {
            synchronised.insert(component);
            return true;
        }
        XkNamedObject* source = component->ComponentSourcePtr();
        if (!source)
            return false;
        if (!sync(source) && !created.contains(component))
            return false;
        synchronised.insert(component);
        component->SynchronizeChildren(*source, component->TestFlag(XkNamedObject::c_Mutable));
        return true;
    };
    for (XkNamedObject* component = m_Table.FirstOfKind(XkNamedObject::ComponentObject); component;
         component = component->NextOfKind())
        sync(component);
}

} // namespace

QVector<XkNamedObject*> XkLoadEquations(XkSymbolTable& table, QTextStream& stream, XkNamedObject* target)
{
    if (!table.Model())
        return {};
    EquationLoader loader(table, stream, target);
    return loader.Load();
}
