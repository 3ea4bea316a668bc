// The text of a document type definition: notations, comments, element
// declarations with their content models, and attribute lists, in a fixed
// layout of tabs and line breaks; and document type declarations.
#pragma once

#include <QStack>
#include <QString>
#include <QStringList>

// Element declarations, notations and comments go to the element section in
// call order; an attribute list is written into the attribute section and
// moved behind the element section's text when it is finished
// (EndAttributes). Each section keeps a stack of open declarations that
// decides indentation, separators and occurrence suffixes. The writer checks
// no nesting: callers keep the order of XkSchema.
class XkDtd
{
public:
    enum Declaration
    {
        TopLevel = 0,
        SequenceGroup = 1,
        ChoiceGroup = 2,
        ElementDeclaration = 3,
        AttributeList = 4,
        OuterLevel = 5, // indents the whole section by one tab
    };

    struct Entry
    {
        Entry(Declaration declaration, unsigned min, int max, bool atLineStart)
            : declaration(declaration)
            , min(min)
            , max(max)
            , atLineStart(atLineStart)
        { }
        bool EactlyOne() const { return min == 1 && max == 1; }
        QString Cardinality() const { return XkDtd::Cardinality(min, max); }

        Declaration declaration;
        // Members written so far: groups and children, or attributes.
        int count = 0;
        unsigned min = 1;
        int max = 1; // below zero: unbounded
        // The last text at this level ended a line.
        bool atLineStart = true;
    };

    class Section
    {
    public:
        void Init(int outerLevels);
        // Depth minus one tabs.
        void Indent();
        void Newline();
        Section& operator+=(const QString& text);
        // A comment line at the top level; inside a declaration nothing is
        // written.
        void AddComment(const QString& text);
        void Push(Declaration declaration, unsigned min, int max, bool atLineStart);
        Entry Pop();
        Entry& Top() { return m_Stack.top(); }
        const Entry& Top() const { return m_Stack.top(); }
        int Depth() const { return int(m_Stack.size()); }
        const QString& Dtd() const { return m_Text; }
        void Clear();

    protected:
        void Tabs(int count);

        QStack<Entry> m_Stack;
        QString m_Text;
    };

    class ElementSection : public Section
    {
    public:
        // The prefix followed by ":" goes in front of every element name.
        void SetPrefix(const QString& prefix);
        const QString& Prefix() const { return m_Prefix; }
        void AddNotation(const QString& name, const QString& systemId, const QString& publicId);
        void BeginElement(const QString& name);
        void EndElement();
        void AddEmptyElement(const QString& name);
        void AddAnyElement(const QString& name);
        void AddDataElement(const QString& name);
        void BeginSequence(unsigned min, int max);
        void EndSequence();
        void BeginChoice(unsigned min, int max);
        void EndChoice();
        void AddChild(const QString& name, unsigned min, int max);
        void AddPcdata();
        // Counts a group member and writes its indentation and separator.
        void PrepareChild();

    private:
        void SimpleElement(const QString& name, const char* content);
        void BeginGroup(Declaration declaration, unsigned min, int max);
        void EndGroup();
        // The name with the prefix, unless it names another namespace.
        QString ElementName(const QString& name) const;

        QString m_Prefix;
    };

    class AttributeSection : public Section
    {
    public:
        void BeginAttributes(const QString& name);
        void EndAttributes();
        // The text, with an open list closed first; the text is emptied.
        QString Get();
        bool IsOpen() const { return Top().declaration == AttributeList; }

        void AddAttribute(const QString& name, const QString& type, bool required);
        void AddAttribute(const QString& name, const QString& type, const QString& value, bool fixed);
        void AddAttribute(const QString& name, const QStringList& values, bool required);
        void AddAttribute(const QString& name, const QStringList& values, const QString& value, bool fixed);
        void AddNotationAttribute(const QString& name, const QStringList& notations, bool required);
        void AddNotationAttribute(const QString& name, const QStringList& notations, const QString& value, bool fixed);
        void AddDataAttribute(const QString& name, bool required) { AddAttribute(name, QStringLiteral("CDATA"), required); }
        void AddDataAttribute(const QString& name, const QString& value, bool fixed)
        {
            AddAttribute(name, QStringLiteral("CDATA"), value, fixed);
        }
        void AddIdAttribute(const QString& name, bool required) { AddAttribute(name, QStringLiteral("ID"), required); }
        void AddIdAttribute(const QString& name, const QString& value, bool fixed)
        {
            AddAttribute(name, QStringLiteral("ID"), value, fixed);
        }
        void AddIdrefAttribute(const QString& name, bool required)
        {
            AddAttribute(name, QStringLiteral("IDREF"), required);
        }
        void AddIdrefAttribute(const QString& name, const QString& value, bool fixed)
        {
            AddAttribute(name, QStringLiteral("IDREF"), value, fixed);
        }
        void AddIdrefsAttribute(const QString& name, bool required)
        {
            AddAttribute(name, QStringLiteral("IDREFS"), required);
        }
        void AddIdrefsAttribute(const QString& name, const QString& value, bool fixed)
        {
            AddAttribute(name, QStringLiteral("IDREFS"), value, fixed);
        }

    private:
        // The frame every attribute definition shares: its line and blank.
        void Definition(const QString& text);
    };

    explicit XkDtd(bool indented = false);

    // The heading comment, the element section, the attribute section.
    QString AsText() const;
    // A document type declaration with the definition as internal subset.
    QString Doctype(const QString& root) const;
    void BeginAttributes(const QString& elementName);
    // Moves the attribute section's text (its list closed) behind the
    // element section's.
    void EndAttributes();
    bool AttributesOpen() const { return m_Attributes.IsOpen(); }

    ElementSection& Elements() { return m_Elements; }
    AttributeSection& Attributes() { return m_Attributes; }
    bool Indented() const { return m_Indented; }

    // "?" for (0, 1), "*" for 0 and any other maximum, "" for (1, 1), "+"
    // for every other pair.
    static QString Cardinality(unsigned min, int max);
    // "<!DOCTYPE root SYSTEM "systemId">" and a line break.
    static QString Doctype(const QString& root, const QString& systemId);
    // A formal public identifier: "//" (registered) or "-//", owner,
    // description and language joined by "//".
    static QString DtdName(bool registered, const QString& owner, const QString& description, const QString& language);
    static QString Doctype(const QString& root, const QString& systemId, bool registered, const QString& owner,
        const QString& description, const QString& language);
    // "<!-- DTD generated by Zarn -->".
    static QString Heading();

private:
    ElementSection m_Elements;
    AttributeSection m_Attributes;
    bool m_Indented;
};
