// Writing the equations text: the documents of the two formats, the walk
// over the model by section and by object, and the properties written for
// each object.
#include "kernel/simulation/XkEquationStorer.h"

#include "foundation/XkSimpleType.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkDocumentationText.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkStoreEquationsOptions.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeData>
#include <QMutexLocker>
#include <QTextStream>
#include <algorithm>
#include <limits>

namespace {

// Token types of the writer (the indices of the highlighter's classes).
enum StorerTokenType : int
{
    StorerUnknown = 0,
    StorerNumber = 1,
    StorerText = 2,
    StorerVersion = 10,
    StorerLogical = 12,
    StorerReference = 18,
    StorerSeparator = 20,
    StorerOperator = 21,
    StorerDocumentation = 24,
};

const char* const c_StorerStyleClasses[25] = { "xkunk", "xknum", "xkstr", "xkelm", "xkelmpre", "xkuni", "xkunipre",
    "xktyp", "xktyppre", "xkcon", "xkconpre", "xkvar", "xkvarpre", "xkidx", "xksub", "xkmod", "xkcom", "xkcompre",
    "xkfun", "xkkey", "xksep", "xkop", "xkref", "", "" };

// An attribute value in double quotes.
QString StorerAttribute(const QString& value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

int StorerDepth(const XkNamedObject* object)
{
    int depth = 0;
    for (const XkNamedObject* parent = object ? object->Parent() : nullptr; parent; parent = parent->Parent())
        ++depth;
    return depth;
}

} // namespace

namespace eqs {

QString EquationStorer::StyleClass(int tokenType)
{
    if (tokenType < 0 || tokenType >= 25)
        return QString();
    return QString::fromLatin1(c_StorerStyleClasses[tokenType]);
}

// -- Documents ------------------------------------------------------------------------

void EquationStorer::Document::Space()
{
    ++m_Column;
    m_Stream << ' ';
}

void EquationStorer::Document::Space(const QString& text)
{
    m_Column += int(text.size());
    m_Stream << text;
}

void EquationStorer::Document::Locale(const XkLocaleInfo& language)
{
    const XkLocaleId& id = language.Locale().Id();
    Word(id.Language().isEmpty() ? QStringLiteral("neutral") : id.Language() + id.Country(), StorerVersion);
}

void EquationStorer::Document::Word(const QString& text, XkNamedObjectType kind, bool predefined)
{
    const bool letter = !text.isEmpty() && text.at(0).isLetter();
    int type = StorerUnknown;
    switch (kind) {
    case XkNamedObject::ReservedWordObject:
        type = letter ? StorerSeparator : StorerOperator;
        break;
    case XkNamedObject::FunctionObject:
        type = letter ? StorerReference : 22;
        break;
    case XkNamedObject::UnitObject:
        type = predefined ? 6 : 5;
        break;
    case XkNamedObject::ElementObject:
        type = predefined ? 4 : 3;
        break;
    case XkNamedObject::ComponentObject:
    case XkNamedObject::SubmodelObject:
        type = predefined ? 17 : 16;
        break;
    case XkNamedObject::VariableObject:
        type = predefined ? 12 : 11;
        break;
    case XkNamedObject::TypeObject:
        type = predefined ? 8 : 7;
        break;
    case XkNamedObject::IndexObject:
        type = 13;
        break;
    default:
        type = StorerUnknown;
        break;
    }
    Word(text, type);
}

void EquationStorer::Document::LeftBrace()
{
    Word(QStringLiteral("{"), StorerOperator);
}

void EquationStorer::Document::RightBrace()
{
    Word(QStringLiteral("}"), StorerOperator);
}

class EquationStorer::TextDocument : public Document
{
public:
    using Document::Document;
    void BeginLine(int indentation) override
    {
        m_Column = 0;
        for (int i = 0; i < indentation; ++i)
            m_Stream << '\t';
    }
    void EndLine() override
    {
        m_Column = 0;
        m_Stream << '\n';
    }
    void Word(const QString& text, int) override
    {
        m_Column += int(text.size());
        m_Stream << text;
    }
    using Document::Word;
};

class EquationStorer::HtmlDocument : public Document
{
public:
    HtmlDocument(QTextStream& stream, const XkStoreEquationsOptions& options)
        : Document(stream)
        , m_Options(&options)
    { }

    void Begin() override
    {
        const QString tail = QStringLiteral(" rel=") + StorerAttribute(QStringLiteral("stylesheet"))
            + QStringLiteral(" type=") + StorerAttribute(QStringLiteral("text/css")) + QStringLiteral("/>\n");
        m_Stream << "<!DOCTYPE HTML PUBLIC "
                 << StorerAttribute(QStringLiteral("-//W3C//DTD HTML 4.01 Transitional//EN")) << ">\n";
        m_Stream << "<?xml version=" << StorerAttribute(QStringLiteral("1.0"))
                 << " encoding=" << StorerAttribute(QStringLiteral("utf-8")) << "?>\n";
        m_Stream << "<html>\n<head>\n\t<title>Korvella Zarn Equations</title>\n";
        m_Stream << "\t<meta http-equiv=" << StorerAttribute(QStringLiteral("Content-Type"))
                 << " content=" << StorerAttribute(QStringLiteral("text/html; charset=utf-8")) << "/>\n";
        if (m_Options->linkLocalCss)
            m_Stream << "  <link href="
                     << StorerAttribute(QStringLiteral("file://") + m_Options->LocalCssFilePath().toHtmlEscaped())
                     << tail;
        if (m_Options->linkRemoteCss)
            m_Stream << "\t<link href=" << StorerAttribute(m_Options->RemoteCssFilePath().toHtmlEscaped()) << tail;
        if (m_Options->embedCss) {
            const QString path = m_Options->LocalCssFilePath();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                throw XkStoreEquationsOptions::CssReadException(QCoreApplication::translate("exception",
                    "Cannot open style sheet %1.\nPlease check your local style sheet folder and file name found "
                    "under Edit | Options | Copy/save equations")
                                                                    .arg(path));
            m_Stream << "\t<style type=" << StorerAttribute(QStringLiteral("text/css")) << ">\n";
            QTextStream css(&file);
            while (!css.atEnd())
                m_Stream << css.readLine() << '\n';
            m_Stream << "\t</style>\n";
        }
        m_Stream << "</head>\n<body><div class=" << StorerAttribute(QStringLiteral("zarn")) << ">\n";
    }
    void End() override { m_Stream << "</div></body>\n</html>\n"; }
    void BeginLine(int indentation) override
    {
        m_Column = 0;
        if (indentation <= 0) {
            m_Stream << "<p class=" << StorerAttribute(QStringLiteral("zarn")) << ">";
            return;
        }
        for (int i = 0; i < indentation; ++i)
            m_Stream << "  ";
        // The default real form of the stream: at most six significant
        // digits, no trailing zeros.
        const QString margin = QStringLiteral("margin-left:")
            + QString::number((indentation + 1) * m_Options->indentation) + m_Options->indentationUnit;
        m_Stream << "<p class=" << StorerAttribute(QStringLiteral("zarn")) << " style=" << StorerAttribute(margin)
                 << ">";
    }
    void EndLine() override
    {
        m_Column = 0;
        m_Stream << "</p>\n";
    }
    void Word(const QString& text, int tokenType) override
    {
        const QString escaped = text.toHtmlEscaped();
        m_Column += int(escaped.size());
        m_Stream << "<span class=" << StorerAttribute(StyleClass(tokenType)) << ">" << escaped << "</span>";
    }
    using Document::Word;

private:
    const XkStoreEquationsOptions* m_Options;
};

// -- The storer ------------------------------------------------------------------------

EquationStorer::EquationStorer(const XkSymbolTable& table, QTextStream& stream, const XkStoreEquationsOptions& options)
    : m_Table(table)
    , m_StoringLanguage(table.Locales().Current())
    , m_Options(options)
{
    if (options.format == XkStoreEquationsOptions::c_HtmlFormat)
        m_Document = std::make_unique<HtmlDocument>(stream, options);
    else
        m_Document = std::make_unique<TextDocument>(stream);
}

EquationStorer::~EquationStorer() = default;

void EquationStorer::Store(const QVector<const XkNamedObject*>& objects)
{
    for (const XkNamedObject* object : objects)
        if (object)
            m_ExplicitObjects.insert(object);
    if (m_ExplicitObjects.isEmpty()) {
        Store();
        return;
    }
    int depth = std::numeric_limits<int>::max();
    for (const XkNamedObject* object : std::as_const(m_ExplicitObjects))
        depth = std::min(depth, StorerDepth(object));
    const auto markPath = [&](const XkNamedObject* object) {
        if (object && !m_ExplicitObjects.contains(object))
            m_PathObjects.insert(object);
    };
    // Moves an object's parent up to depth - 1, marking the levels left.
    const auto ancestorAt = [&](const XkNamedObject* object, int level) {
        const XkNamedObject* ancestor = object->Parent();
        int ancestorDepth = StorerDepth(object) - 1;
        while (ancestor && ancestorDepth > level) {
            markPath(ancestor);
            ancestor = ancestor->Parent();
            --ancestorDepth;
        }
        return ancestor;
    };
    bool first = true;
    for (const XkNamedObject* object : std::as_const(m_ExplicitObjects)) {
        if (first) {
            m_Root = ancestorAt(object, depth - 1);
            first = false;
            continue;
        }
        const XkNamedObject* ancestor = ancestorAt(object, depth - 1);
        while (ancestor != m_Root) {
            markPath(m_Root);
            markPath(ancestor);
            m_Root = m_Root ? m_Root->Parent() : nullptr;
            ancestor = ancestor ? ancestor->Parent() : nullptr;
            --depth;
        }
    }
    Store();
}

void EquationStorer::Store()
{
    XkModel* model = m_Table.Model();
    std::unique_ptr<QMutexLocker<XkModelMutex>> lock;
    if (model)
        lock = std::make_unique<QMutexLocker<XkModelMutex>>(&model->Mutex());
    const XkLocaleInfo* current = m_Table.Locales().Current();
    if (!current)
        return;
    m_StoringLanguage = current;
    Document& document = *m_Document;
    document.Begin();
    const auto header = [&](const char* key, const QString& word, int tokenType) {
        document.BeginLine(0);
        document.Word(QString::fromLatin1(key), StorerSeparator);
        document.Space();
        document.Word(word, tokenType);
        document.EndLine();
    };
    header("vendor", QStringLiteral("korvella"), StorerSeparator);
    header("product", QStringLiteral("zarn"), StorerSeparator);
    header("version", QStringLiteral("5"), StorerVersion);
    document.BeginLine(0);
    document.Word(QStringLiteral("language"), StorerSeparator);
    document.Space();
    document.Locale(*current);
    document.EndLine();
    if (m_Options.arrangement != 0) {
        StoreSections();
    } else {
        ActiveAncestorState state;
        state.root = m_Root;
        StoreObj(0, m_Root,
            { XkNamedObject::UnitObject, XkNamedObject::ComponentObject, XkNamedObject::SubmodelObject,
                XkNamedObject::VariableObject, XkNamedObject::TypeObject },
            &state);
    }
    document.End();
}

void EquationStorer::StoreSections()
{
    const QVector<int> objectKinds = { XkNamedObject::UnitObject, XkNamedObject::ComponentObject,
        XkNamedObject::SubmodelObject, XkNamedObject::VariableObject, XkNamedObject::TypeObject };
    const XkLocaleInfo* current = m_StoringLanguage;
    StoreSection(QStringLiteral("def"), &EquationStorer::HasDefProp, &EquationStorer::StoreDefProp, objectKinds);
    if (m_Options.includeValues)
        StoreSection(QStringLiteral("val"), &EquationStorer::HasValProp, &EquationStorer::StoreValProp,
            { XkNamedObject::VariableObject });
    // The documentation sections of the storing language, each where some
    // written object has such a text.
    const auto documentation = [&](const QString& prefix) {
        if (m_Options.includeDocumentation) {
            if (ExplicitObjectHasDocumentation(DescriptionId))
                StoreSection(prefix + QStringLiteral("descr"), &EquationStorer::HasDescriptionProp,
                    &EquationStorer::StoreDescriptionProp, objectKinds);
            if (ExplicitObjectHasDocumentation(ScenarioDescriptionId))
                StoreSection(prefix + QStringLiteral("scenariodescr"), &EquationStorer::HasScenarioDescrProp,
                    &EquationStorer::StoreScenarioDescrProp, objectKinds);
        }
        if (m_Options.includeNotes && ExplicitObjectHasDocumentation(DesignNoteId))
            StoreSection(prefix + QStringLiteral("note"), &EquationStorer::HasNoteProp, &EquationStorer::StoreNoteProp,
                objectKinds);
    };
    documentation(QString());
    if (!m_Options.includeTranslations)
        return;
    const QVector<int> nameKinds
        = { XkNamedObject::UnitObject, XkNamedObject::ElementObject, XkNamedObject::ComponentObject,
              XkNamedObject::SubmodelObject, XkNamedObject::VariableObject, XkNamedObject::TypeObject };
    for (const XkLocaleInfo* language : m_Table.Locales().Entries()) {
        if (!language || language == current)
            continue;
        m_StoringLanguage = language;
        const XkLocaleId& id = language->Locale().Id();
        const QString identifier = id.Language().isEmpty() ? QStringLiteral("neutral") : id.Language() + id.Country();
        const QString prefix = QStringLiteral("trans ") + identifier + QLatin1Char(' ');
        if (ExplicitObjectHasNameTranslation())
            StoreSection(prefix + QStringLiteral("name"), &EquationStorer::HasTransProp,
                &EquationStorer::StoreTransProp, nameKinds);
        documentation(prefix);
    }
    m_StoringLanguage = current;
}

// The opening line's words: section words and "trans" as separators, the
// language identifier in its own class.
void EquationStorer::StoreSection(const QString& opening, Has has, Put put, const QVector<int>& kinds)
{
    Document& document = *m_Document;
    document.BeginLine(0);
    const QStringList words = opening.split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        if (i > 0)
            document.Space();
        const bool language = words.size() > 2 && i == 1;
        document.Word(words[i], language ? StorerVersion : StorerSeparator);
    }
    document.Space();
    document.LeftBrace();
    document.EndLine();
    ActiveAncestorState state;
    state.root = m_Root;
    StoreProp(has, put, 1, m_Root, kinds, &state);
    ClosingLine(0);
}

void EquationStorer::ClosingLine(int indentation)
{
    m_Document->BeginLine(indentation);
    m_Document->RightBrace();
    m_Document->EndLine();
}

bool EquationStorer::Include(const XkNamedObject& object) const
{
    if (m_ExplicitObjects.contains(&object))
        return true;
    if (!m_ExplicitObjects.isEmpty())
        return false;
    if (object.PredefinedId() >= 0 && m_Options.includePredefinedReadOnly)
        return true;
    return object.CanSetDefinition(nullptr, false, 4);
}

bool EquationStorer::IncludeChildren(const XkNamedObject& object) const
{
    return m_ExplicitObjects.isEmpty() || m_ExplicitObjects.contains(&object) || m_PathObjects.contains(&object);
}

QVector<std::pair<QString, const XkNamedObject*>> EquationStorer::SortedChildren(const XkNamedObject* parent) const
{
    const XkLocaleInfo& current = *m_Table.Locales().Current();
    QVector<std::pair<QString, const XkNamedObject*>> children;
    QSet<QString> keys;
    for (auto it = m_Table.ChildIndex().Begin(parent); !it.AtEnd(); ++it) {
        const XkNamedObject* child = *it;
        const int kind = child->ObjectType();
        if (kind == XkNamedObject::ReservedWordObject || kind == XkNamedObject::FunctionObject
            || kind == XkNamedObject::UnknownObject)
            continue;
        QString key = child->GetPreferredNames(current);
        if (keys.contains(key))
            continue;
        keys.insert(key);
        children.append({ std::move(key), child });
    }
    // Ordinal order of the UTF-16 code units.
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return children;
}

void EquationStorer::StoreProp(Has has, Put put, int indentation, const XkNamedObject* parent,
    const QVector<int>& kinds, ActiveAncestorState* outer)
{
    ActiveAncestorState state;
    state.outer = outer;
    state.root = m_Root;
    Document& document = *m_Document;
    for (const auto& [key, child] : SortedChildren(parent)) {
        if (kinds.contains(child->ObjectType()) && (this->*has)(*child) && Include(*child)) {
            state.StoreBeginScope(*this, indentation, parent);
            document.BeginLine(indentation);
            document.Word(child->EquationTypeName(), StorerSeparator);
            document.Space();
            document.Word(key, child->Kind(), child->PredefinedId() >= 0);
            document.Space();
            document.Word(QStringLiteral("="), StorerOperator);
            document.Space();
            (this->*put)(*child, indentation);
        }
        if (IncludeChildren(*child))
            StoreProp(has, put, indentation + 1, child, kinds, &state);
    }
    if (state.opened) {
        ClosingLine(indentation - 1);
        state.opened = false;
    }
}

void EquationStorer::ActiveAncestorState::StoreBeginScope(
    EquationStorer& storer, int indentation, const XkNamedObject* object)
{
    if (!object || object == root || opened)
        return;
    opened = true;
    if (outer)
        outer->StoreBeginScope(storer, indentation - 1, object->Parent());
    storer.BeginStoreScope(indentation - 1, *object);
}

void EquationStorer::BeginStoreScope(int indentation, const XkNamedObject& object)
{
    Document& document = *m_Document;
    document.BeginLine(indentation);
    document.Word(object.EquationTypeName(), StorerSeparator);
    document.Space();
    document.Word(object.GetPreferredNames(*m_Table.Locales().Current()), object.Kind(), object.PredefinedId() >= 0);
    document.Space();
    document.LeftBrace();
    document.EndLine();
}

void EquationStorer::StoreObj(
    int indentation, const XkNamedObject* parent, const QVector<int>& kinds, ActiveAncestorState* outer)
{
    ActiveAncestorState state;
    state.outer = outer;
    state.root = m_Root;
    Document& document = *m_Document;
    const bool translations = m_Options.includeTranslations;
    const XkLocaleInfo& language = *m_StoringLanguage;
    for (const auto& [key, child] : SortedChildren(parent)) {
        const XkNamedObject& x = *child;
        if (x.ObjectType() == XkNamedObject::ElementObject)
            continue;
        if (kinds.contains(x.ObjectType()) && Include(x)) {
            const bool documentation = m_Options.includeDocumentation;
            const bool notes = m_Options.includeNotes;
            const bool definition = x.HasDefinitionText();
            const bool value = m_Options.includeValues && HasValProp(x);
            const bool description = documentation && HasDescriptionProp(x);
            const bool note = notes && HasNoteProp(x);
            const bool scenario = documentation && HasScenarioDescrProp(x);
            const bool foreignDescription
                = documentation && translations && HasForeignDocumentationProp(x, language, DescriptionId);
            const bool foreignNote = notes && translations && HasForeignDocumentationProp(x, language, DesignNoteId);
            const bool foreignScenario
                = documentation && translations && HasForeignDocumentationProp(x, language, ScenarioDescriptionId);
            if (definition || value || description || note || scenario || foreignDescription || foreignNote
                || foreignScenario) {
                state.StoreBeginScope(*this, indentation, parent);
                document.BeginLine(indentation);
                document.Word(x.EquationTypeName(), StorerSeparator);
                document.Space();
                document.Word(key, x.Kind(), x.PredefinedId() >= 0);
                document.Space();
                document.LeftBrace();
                document.EndLine();
                if (translations)
                    StoreForeignNames(x, indentation);
                const auto property = [&](const char* word) {
                    document.BeginLine(indentation + 1);
                    document.Word(QString::fromLatin1(word), StorerSeparator);
                    document.Space();
                };
                if (definition) {
                    property("def");
                    StoreDefProp(x, indentation + 1);
                }
                if (value) {
                    property("val");
                    StoreValProp(x, indentation + 1);
                }
                const auto both = [&](const char* word, XkDocumentationId kind, bool native, bool foreign) {
                    if (native)
                        StoreNativeDocumentation(x, indentation, QString::fromLatin1(word), kind);
                    if (foreign)
                        StoreForeignDocumentation(x, indentation, QString::fromLatin1(word), kind);
                };
                both("descr", DescriptionId, description, foreignDescription);
                both("note", DesignNoteId, note, foreignNote);
                both("scenariodescr", ScenarioDescriptionId, scenario, foreignScenario);
                ClosingLine(indentation);
            }
        }
        if (IncludeChildren(x))
            StoreObj(indentation + 1, &x, kinds, &state);
    }
    if (state.opened)
        ClosingLine(indentation - 1);
}

// -- Properties ------------------------------------------------------------------------

bool EquationStorer::HasDefProp(const XkNamedObject& object) const
{
    return object.HasDefinitionText();
}

bool EquationStorer::HasValProp(const XkNamedObject& object) const
{
    if (object.ObjectType() != XkNamedObject::VariableObject)
        return false;
    const auto* variable = dynamic_cast<const XkNamedVariable*>(&object);
    return variable && !variable->CurrentValue().IsNull();
}

const XkDocumentation* EquationStorer::OwnDocumentation(const XkNamedObject& object, XkDocumentationId kind) const
{
    const XkModel* model = m_Table.Model();
    return model ? model->DocumentationMap(kind).Find(object) : nullptr;
}

bool EquationStorer::HasDocumentationIn(
    const XkNamedObject& object, XkDocumentationId kind, const XkLocaleInfo& language) const
{
    const XkDocumentation* documentation = OwnDocumentation(object, kind);
    return documentation && documentation->Find(language);
}

bool EquationStorer::HasDescriptionProp(const XkNamedObject& object) const
{
    return HasDocumentationIn(object, DescriptionId, *m_StoringLanguage);
}

bool EquationStorer::HasNoteProp(const XkNamedObject& object) const
{
    return HasDocumentationIn(object, DesignNoteId, *m_StoringLanguage);
}

bool EquationStorer::HasScenarioDescrProp(const XkNamedObject& object) const
{
    return object.TestFlag(XkNamedObject::c_ScenarioObject)
        && HasDocumentationIn(object, ScenarioDescriptionId, *m_StoringLanguage);
}

bool EquationStorer::HasTransProp(const XkNamedObject& object) const
{
    const XkLocaleInfo& current = *m_Table.Locales().Current();
    if (m_Table.PreferredLocale(object, current) == m_StoringLanguage)
        return false;
    const QString names = object.GetNamesText(*m_StoringLanguage);
    return !names.isEmpty() && !names.startsWith(QLatin1String("&&&&"));
}

bool EquationStorer::HasForeignDocumentationProp(
    const XkNamedObject& object, const XkLocaleInfo& language, XkDocumentationId kind) const
{
    const XkDocumentation* documentation = OwnDocumentation(object, kind);
    if (!documentation)
        return false;
    for (int i = 0; i < documentation->Count(); ++i)
        if (&documentation->At(i).Language() != &language)
            return true;
    return false;
}

bool EquationStorer::ExplicitObjectHasDocumentation(XkDocumentationId kind) const
{
    const auto documented = [&](const XkNamedObject* object) {
        return object && Include(*object) && HasDocumentationIn(*object, kind, *m_StoringLanguage);
    };
    if (!m_ExplicitObjects.isEmpty())
        return std::any_of(m_ExplicitObjects.cbegin(), m_ExplicitObjects.cend(), documented);
    const QList<XkNamedObject*> all = m_Table.ChildIndex().All();
    return std::any_of(all.cbegin(), all.cend(), documented);
}

bool EquationStorer::ExplicitObjectHasNameTranslation() const
{
    if (m_ExplicitObjects.isEmpty())
        return true;
    return std::any_of(m_ExplicitObjects.cbegin(), m_ExplicitObjects.cend(),
        [&](const XkNamedObject* object) { return object->HasNames(*m_StoringLanguage); });
}

void EquationStorer::StoreDefProp(const XkNamedObject& object, int indentation)
{
    const XkLocaleInfo& current = *m_Table.Locales().Current();
    XkFormattingTokenlist tokens(object, current, XkNameFormat::InputDefinitionFormat(), current.NumberTemplate());
    if (const XkDefinition* definition = object.DefinitionPtr()) {
        // A scenario's copy that holds no tokens shows the definition of the
        // model object it was copied from.
        const XkNamedObject* original = nullptr;
        if (object.TestFlag(XkNamedObject::c_ScenarioObject) && !definition->HasTokens())
            original = m_Table.Services().ScenarioOriginal(object);
        if (original) {
            if (const XkDefinition* originalDefinition = original->DefinitionPtr())
                originalDefinition->GetTokensDeep(tokens);
        } else if (!object.TestFlag(XkNamedObject::c_ScenarioObject) || definition->HasTokens()) {
            definition->GetTokensDeep(tokens);
        }
    }
    StoreTokenlist(tokens, indentation, std::numeric_limits<unsigned int>::max());
    m_Document->EndLine();
}

void EquationStorer::StoreValProp(const XkNamedObject& object, int indentation)
{
    const XkLocaleInfo& current = *m_Table.Locales().Current();
    XkFormattingTokenlist tokens(object, current, XkNameFormat::InputDefinitionFormat(), current.NumberTemplate());
    if (const auto* variable = dynamic_cast<const XkNamedVariable*>(&object);
        variable && !variable->CurrentValue().IsNull())
        variable->CurrentValue()->GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
    StoreTokenlist(tokens, indentation, unsigned(std::max(0, m_Options.lineWidth)));
    m_Document->EndLine();
}

void EquationStorer::StoreDescriptionProp(const XkNamedObject& object, int indentation)
{
    StoreDocumentationProp(object, indentation, DescriptionId);
}

void EquationStorer::StoreNoteProp(const XkNamedObject& object, int indentation)
{
    StoreDocumentationProp(object, indentation, DesignNoteId);
}

void EquationStorer::StoreScenarioDescrProp(const XkNamedObject& object, int indentation)
{
    StoreDocumentationProp(object, indentation, ScenarioDescriptionId);
}

void EquationStorer::StoreTransProp(const XkNamedObject& object, int)
{
    m_Document->Word(object.GetNamesText(*m_StoringLanguage), object.Kind(), object.PredefinedId() >= 0);
    m_Document->EndLine();
}

void EquationStorer::StoreLines(const QString& text, int indentation, int tokenType)
{
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (!last || !parts[i].isEmpty())
            m_Document->Word(parts[i], tokenType);
        if (last)
            break;
        m_Document->EndLine();
        m_Document->BeginLine(indentation);
        m_Document->Word(QStringLiteral("_"), StorerOperator);
    }
}

void EquationStorer::StoreDocumentationProp(const XkNamedObject& object, int indentation, XkDocumentationId kind)
{
    const XkDocumentation* documentation = OwnDocumentation(object, kind);
    if (const XkTextDocument* text = documentation ? documentation->Find(*m_StoringLanguage) : nullptr)
        StoreLines(XkDocumentationPlainText(*text), indentation, StorerDocumentation);
    m_Document->EndLine();
}

void EquationStorer::StoreNativeDocumentation(
    const XkNamedObject& object, int indentation, const QString& word, XkDocumentationId kind)
{
    m_Document->BeginLine(indentation + 1);
    m_Document->Word(word, StorerSeparator);
    m_Document->Space();
    StoreDocumentationProp(object, indentation + 1, kind);
}

void EquationStorer::StoreForeignDocumentation(
    const XkNamedObject& object, int indentation, const QString& word, XkDocumentationId kind)
{
    const XkDocumentation* documentation = OwnDocumentation(object, kind);
    if (!documentation)
        return;
    const XkLocaleInfo* storing = m_StoringLanguage;
    for (int i = documentation->Count() - 1; i >= 0; --i) {
        const XkLocaleInfo& language = documentation->At(i).Language();
        if (&language == storing)
            continue;
        m_StoringLanguage = &language;
        m_Document->BeginLine(indentation + 1);
        m_Document->Word(QStringLiteral("trans"), StorerSeparator);
        m_Document->Space();
        m_Document->Locale(language);
        m_Document->Space();
        m_Document->Word(word, StorerSeparator);
        m_Document->Space();
        StoreDocumentationProp(object, indentation + 1, kind);
        m_StoringLanguage = storing;
    }
}

void EquationStorer::StoreForeignNames(const XkNamedObject& object, int indentation)
{
    const XkLocaleInfo* preferred = m_Table.PreferredLocale(object, *m_StoringLanguage);
    for (const XkObjectNames& names : object.GetNames()) {
        const XkLocaleInfo* language = names.LanguagePtr();
        if (!language || language == preferred)
            continue;
        m_Document->BeginLine(indentation + 1);
        m_Document->Word(QStringLiteral("trans"), StorerSeparator);
        m_Document->Space();
        m_Document->Locale(*language);
        m_Document->Space();
        m_Document->Word(QStringLiteral("name"), StorerSeparator);
        m_Document->Space();
        m_Document->Word(names.AsText(false, false), object.Kind(), object.PredefinedId() >= 0);
        m_Document->EndLine();
    }
}

void EquationStorer::BreakLine(int indentation)
{
    m_Document->EndLine();
    m_Document->BeginLine(indentation);
    m_Document->Word(QStringLiteral("_"), StorerOperator);
    m_Document->Space();
}

void EquationStorer::StoreTokenlist(const XkTokenlist& tokens, int indentation, unsigned int width)
{
    Document& document = *m_Document;
    const XkLocaleInfo& language = tokens.Locale() ? *tokens.Locale() : *m_Table.Locales().Current();
    const XkNameFormat format = XkNameFormat::InputDefinitionFormat();
    const XkNamedObject& context = tokens.Context();
    const auto reached = [&] { return unsigned(std::max(0, document.Column())) >= width; };
    for (const XkToken& token : tokens.Tokens()) {
        const QString space = token.Space().Text();
        if (space.contains(QLatin1Char('\n')) || reached())
            BreakLine(indentation);
        else
            document.Space(space);
        if (token.IsNull())
            continue;
        const QString text = token.AsTextWithoutSpace(language, format, context);
        // Tokens of a writing list carry their kind; parsed ones their type.
        XkToken::TokenType type = token.Type();
        if (token.Rep()->HasFlag(XkToken::RToken::c_Written)) {
            const XkToken::Kind kind = token.TokenKind();
            if (kind == XkToken::Word) {
                document.Word(text, XkNamedObject::ReservedWordObject, false);
                continue;
            }
            type = kind == XkToken::Number ? XkToken::RealToken
                : kind == XkToken::Text    ? XkToken::TextToken
                                           : XkToken::NameToken;
        }
        switch (type) {
        case XkToken::IntegerToken:
        case XkToken::RealToken:
            document.Word(text, StorerNumber);
            break;
        case XkToken::TextToken:
            StoreLines(text, indentation, StorerText);
            break;
        case XkToken::NameToken:
            if (const XkNamedObject* object = token.ObjectPtr())
                document.Word(text, object->Kind(), object->PredefinedId() >= 0);
            else
                document.Word(text, StorerUnknown);
            break;
        case XkToken::UnknownNameToken:
        case XkToken::PlaceholderToken:
            document.Word(text, StorerUnknown);
            break;
        case XkToken::CellReferenceToken:
            document.Word(text, StorerReference);
            break;
        case XkToken::LiteralVectorToken: {
            unsigned int count = 0;
            const unsigned int code = token.Rep()->VectorType(count);
            XkNumberTemplate numberTemplate = tokens.NumberTemplate();
            numberTemplate.MakeParseable();
            const QString separator = QString(language.ListSep()) + QLatin1Char(' ');
            for (unsigned int k = 0; k < count; ++k) {
                if (reached())
                    BreakLine(indentation);
                if (k > 0)
                    document.Word(separator, StorerOperator);
                switch (code) {
                case 2:
                    document.Word(language.Format(token.Rep()->IntegerAt(k), numberTemplate, 1), StorerNumber);
                    break;
                case 3:
                    document.Word(language.Format(token.Rep()->RealAt(k), numberTemplate, 0), StorerNumber);
                    break;
                case 6:
                    document.Word(
                        language.Format(XkReal(token.Rep()->EnumerationAt(k)), numberTemplate, 0), StorerNumber);
                    break;
                case 5: {
                    const XkLogical value = token.Rep()->LogicalAt(k);
                    if (value == XkLogical::True)
                        document.Word(language.FormatVariable(10, format, &context), StorerLogical);
                    else if (value == XkLogical::False)
                        document.Word(language.FormatVariable(9, format, &context), StorerLogical);
                    else if (int(value) == XkElementCode::Empty)
                        document.Word(QString(), StorerLogical);
                    else
                        document.Word(QStringLiteral("?"), StorerLogical);
                    break;
                }
                default:
                    document.Word(XkErrorType::NativeBase()
                                      ->CreateValue(token.Rep()->ErrorAt(k))
                                      .Text(language, format, numberTemplate, &context),
                        StorerUnknown);
                    break;
                }
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace eqs

QMimeData* XkEquationsMimeData(const XkSymbolTable& table, const XkStoreEquationsOptions& options,
    const QVector<const XkNamedObject*>& objects, QString& cssError)
{
    auto data = std::make_unique<QMimeData>();
    XkStoreEquationsOptions html = options;
    html.format = XkStoreEquationsOptions::c_HtmlFormat;
    try {
        QString text;
        {
            QTextStream stream(&text);
            eqs::EquationStorer(table, stream, html).Store(objects);
        }
        data->setData(QStringLiteral("text/html"), text.toUtf8());
    } catch (const XkStoreEquationsOptions::CssReadException& error) {
        cssError = error.Message();
    }
    XkStoreEquationsOptions plain = options;
    plain.format = 0;
    QString text;
    {
        QTextStream stream(&text);
        eqs::EquationStorer(table, stream, plain).Store(objects);
    }
    data->setData(QStringLiteral("text/plain"), text.toUtf8());
    return data.release();
}
