// eqs::EquationStorer: writes the equations text of a whole model or of
// chosen objects - the header lines, then sections (definitions, values,
// documentation, translations) or one block per object - as plain text or
// as an HTML page whose words carry the syntax highlighter's style classes.
// The writer holds the model's mutex while it reads the model, so the
// evaluator thread never changes what it walks.
#pragma once

#include "kernel/model/XkDocumentation.h"
#include "kernel/model/XkNamedObject.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <memory>

class QMimeData;
class QTextStream;
class XkLocaleInfo;
class XkStoreEquationsOptions;
class XkSymbolTable;
class XkTokenlist;

namespace eqs {

class EquationStorer
{
public:
    // The style class of a token type (the highlighter's 25 classes; token
    // type 24, documentation text, has the empty class).
    static QString StyleClass(int tokenType);

    // The output of the text: plain lines, or HTML paragraphs and spans.
    class Document
    {
    public:
        explicit Document(QTextStream& stream)
            : m_Stream(stream)
        { }
        virtual ~Document() = default;
        Document(const Document&) = delete;
        Document& operator=(const Document&) = delete;

        virtual void Begin() { }
        virtual void End() { }
        virtual void BeginLine(int indentation) = 0;
        virtual void EndLine() = 0;
        virtual void Space();
        virtual void Space(const QString& text);
        virtual void Word(const QString& text, int tokenType) = 0;

        // A language identifier ("neutral" for the neutral language).
        void Locale(const XkLocaleInfo& language);
        // A name: its token type follows the object's kind and whether it is
        // predefined.
        void Word(const QString& text, XkNamedObjectType kind, bool predefined);
        void LeftBrace();
        void RightBrace();
        int Column() const { return m_Column; }

    protected:
        QTextStream& m_Stream;
        int m_Column = 0;
    };
    class TextDocument;
    class HtmlDocument;

    EquationStorer(const XkSymbolTable& table, QTextStream& stream, const XkStoreEquationsOptions& options);
    ~EquationStorer();
    EquationStorer(const EquationStorer&) = delete;
    EquationStorer& operator=(const EquationStorer&) = delete;

    // The whole model. XkStoreEquationsOptions::CssReadException when the
    // style sheet to embed cannot be opened.
    void Store();
    // The chosen objects, relative to the deepest common ancestor above the
    // shallowest of them.
    void Store(const QVector<const XkNamedObject*>& objects);

private:
    struct ActiveAncestorState
    {
        bool opened = false;
        ActiveAncestorState* outer = nullptr;
        const XkNamedObject* root = nullptr;

        // Writes the scope line of the object (and first those of its
        // missing ancestors) unless it is the root or already written.
        void StoreBeginScope(EquationStorer& storer, int indentation, const XkNamedObject* object);
    };
    using Has = bool (EquationStorer::*)(const XkNamedObject&) const;
    using Put = void (EquationStorer::*)(const XkNamedObject&, int);

    bool Include(const XkNamedObject& object) const;
    bool IncludeChildren(const XkNamedObject& object) const;
    // The children of the parent written (no reserved words, functions or
    // unknown objects), by the text of their names as written; one object
    // per text.
    QVector<std::pair<QString, const XkNamedObject*>> SortedChildren(const XkNamedObject* parent) const;

    void StoreSections();
    void StoreSection(const QString& opening, Has has, Put put, const QVector<int>& kinds);
    void StoreProp(Has has, Put put, int indentation, const XkNamedObject* parent, const QVector<int>& kinds,
        ActiveAncestorState* outer);
    void StoreObj(int indentation, const XkNamedObject* parent, const QVector<int>& kinds, ActiveAncestorState* outer);
    void BeginStoreScope(int indentation, const XkNamedObject& object);
    void ClosingLine(int indentation);

    bool HasDefProp(const XkNamedObject& object) const;
    bool HasValProp(const XkNamedObject& object) const;
    bool HasDescriptionProp(const XkNamedObject& object) const;
    bool HasNoteProp(const XkNamedObject& object) const;
    bool HasScenarioDescrProp(const XkNamedObject& object) const;
    bool HasTransProp(const XkNamedObject& object) const;
    void StoreDefProp(const XkNamedObject& object, int indentation);
    void StoreValProp(const XkNamedObject& object, int indentation);
    void StoreDescriptionProp(const XkNamedObject& object, int indentation);
    void StoreNoteProp(const XkNamedObject& object, int indentation);
    void StoreScenarioDescrProp(const XkNamedObject& object, int indentation);
    void StoreTransProp(const XkNamedObject& object, int indentation);

    const XkDocumentation* OwnDocumentation(const XkNamedObject& object, XkDocumentationId kind) const;
    bool HasDocumentationIn(const XkNamedObject& object, XkDocumentationId kind, const XkLocaleInfo& language) const;
    bool HasForeignDocumentationProp(
        const XkNamedObject& object, const XkLocaleInfo& language, XkDocumentationId kind) const;
    bool ExplicitObjectHasDocumentation(XkDocumentationId kind) const;
    bool ExplicitObjectHasNameTranslation() const;
    void StoreDocumentationProp(const XkNamedObject& object, int indentation, XkDocumentationId kind);
    void StoreNativeDocumentation(
        const XkNamedObject& object, int indentation, const QString& word, XkDocumentationId kind);
    void StoreForeignDocumentation(
        const XkNamedObject& object, int indentation, const QString& word, XkDocumentationId kind);
    void StoreForeignNames(const XkNamedObject& object, int indentation);

    void StoreTokenlist(const XkTokenlist& tokens, int indentation, unsigned int width);
    // Cuts a text at its line feeds: each part a word of the token type,
    // the next on a continuation line that starts with "_" directly.
    void StoreLines(const QString& text, int indentation, int tokenType);
    void BreakLine(int indentation);

    const XkSymbolTable& m_Table;
    const XkLocaleInfo* m_StoringLanguage;
    std::unique_ptr<Document> m_Document;
    QSet<const XkNamedObject*> m_ExplicitObjects;
    QSet<const XkNamedObject*> m_PathObjects;
    const XkNamedObject* m_Root = nullptr;
    const XkStoreEquationsOptions& m_Options;
};

} // namespace eqs

// The chosen objects as the clipboard carries them: the HTML form under
// "text/html" and the plain form under "text/plain", both UTF-8. When the
// style sheet to embed cannot be opened the HTML form is left out and
// cssError receives the message; the plain form is still made.
QMimeData* XkEquationsMimeData(const XkSymbolTable& table, const XkStoreEquationsOptions& options,
    const QVector<const XkNamedObject*>& objects, QString& cssError);
