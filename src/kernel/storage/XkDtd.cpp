// The DTD writer: its two sections, their layout, and document type
// declarations.
#include "kernel/storage/XkDtd.h"

#include "foundation/XkAppSettings.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSchema, "zarn.storage.schema", QtWarningMsg)

namespace {
const QChar c_Tab = u'\t';
const QChar c_LineBreak = u'\n';

QString DtdQuoted(const QString& text)
{
    return u'"' + text + u'"';
}
} // namespace

// --- sections ----------------------------------------------------------------

void XkDtd::Section::Init(int outerLevels)
{
    for (int level = 0; level < outerLevels; ++level)
        Push(OuterLevel, 1, 1, true);
    Push(TopLevel, 1, 1, true);
}

void XkDtd::Section::Tabs(int count)
{
    if (count > 0)
        m_Text += QString(count, c_Tab);
}

void XkDtd::Section::Indent()
{
    Tabs(Depth() - 1);
    Top().atLineStart = false;
}

void XkDtd::Section::Newline()
{
    m_Text += c_LineBreak;
    Top().atLineStart = true;
}

XkDtd::Section& XkDtd::Section::operator+=(const QString& text)
{
    m_Text += text;
    Top().atLineStart = false;
    return *this;
}

void XkDtd::Section::AddComment(const QString& text)
{
    if (text.isEmpty())
        return;
    if (Top().declaration != TopLevel) {
        qCDebug(lcSchema, "%s cannot insert comment inside <!ELEMENT ...> or <!ATTLIST ...>", "AddComment");
        return;
    }
    Indent();
    *this += QStringLiteral("<!-- ") + text + QStringLiteral(" -->");
    Newline();
}

void XkDtd::Section::Push(Declaration declaration, unsigned min, int max, bool atLineStart)
{
    m_Stack.push(Entry(declaration, min, max, atLineStart));
}

XkDtd::Entry XkDtd::Section::Pop()
{
    return m_Stack.pop();
}

void XkDtd::Section::Clear()
{
    m_Text.clear();
    m_Stack.clear();
}

// --- element section -----------------------------------------------------------

void XkDtd::ElementSection::SetPrefix(const QString& prefix)
{
    m_Prefix = prefix + u':';
}

QString XkDtd::ElementSection::ElementName(const QString& name) const
{
    return name.contains(u':') ? name : m_Prefix + name;
}

void XkDtd::ElementSection::AddNotation(const QString& name, const QString& systemId, const QString& publicId)
{
    Indent();
    *this += QStringLiteral("<!NOTATION ") + name;
    if (!publicId.isEmpty())
        *this += QStringLiteral(" PUBLIC ") + DtdQuoted(publicId) + u' ';
    else
        *this += QStringLiteral(" SYSTEM ");
    *this += DtdQuoted(systemId) + u'>';
    Newline();
}

void XkDtd::ElementSection::BeginElement(const QString& name)
{
    Indent();
    *this += QStringLiteral("<!ELEMENT ") + m_Prefix + name;
    Push(ElementDeclaration, 1, 1, false);
}

void XkDtd::ElementSection::EndElement()
{
    const Entry element = Pop();
    if (element.atLineStart)
        Indent();
    if (element.count == 0)
        *this += QStringLiteral(" EMPTY");
    *this += QStringLiteral(">");
    Newline();
}

void XkDtd::ElementSection::SimpleElement(const QString& name, const char* content)
{
    Indent();
    *this += QStringLiteral("<!ELEMENT ") + m_Prefix + name + QLatin1String(content);
    Newline();
}

void XkDtd::ElementSection::AddEmptyElement(const QString& name)
{
    SimpleElement(name, " EMPTY>");
}

void XkDtd::ElementSection::AddAnyElement(const QString& name)
{
    SimpleElement(name, " ANY>");
}

void XkDtd::ElementSection::AddDataElement(const QString& name)
{
    SimpleElement(name, " (#PCDATA)>");
}

void XkDtd::ElementSection::PrepareChild()
{
    Entry& top = Top();
    ++top.count;
    if (top.atLineStart)
        Tabs(Depth() - 2);
    if (top.declaration == ChoiceGroup) {
        if (top.count >= 2)
            m_Text += u'|';
        m_Text += c_Tab;
    } else if (top.declaration == SequenceGroup) {
        if (top.count >= 2)
            m_Text += u',';
        m_Text += c_Tab;
    }
    top.atLineStart = false;
}

void XkDtd::ElementSection::BeginGroup(Declaration declaration, unsigned min, int max)
{
    const Declaration parent = Top().declaration;
    // A group inside a choice is one of its alternatives, separated like
    // the others.
    if (parent == SequenceGroup || parent == ChoiceGroup) {
        PrepareChild();
    } else if (parent == ElementDeclaration) {
        ++Top().count;
        if (!Top().atLineStart)
            Newline();
        Indent();
    }
    *this += QStringLiteral("(");
    Push(declaration, min, max, false);
}

void XkDtd::ElementSection::EndGroup()
{
    const Entry group = Pop();
    if (!group.atLineStart)
        Newline();
    Indent();
    *this += u')' + group.Cardinality();
    Newline();
}

void XkDtd::ElementSection::BeginSequence(unsigned min, int max)
{
    BeginGroup(SequenceGroup, min, max);
}

void XkDtd::ElementSection::EndSequence()
{
    EndGroup();
}

void XkDtd::ElementSection::BeginChoice(unsigned min, int max)
{
    BeginGroup(ChoiceGroup, min, max);
}

void XkDtd::ElementSection::EndChoice()
{
    EndGroup();
}

void XkDtd::ElementSection::AddChild(const QString& name, unsigned min, int max)
{
    PrepareChild();
    *this += ElementName(name) + Cardinality(min, max);
    Newline();
}

void XkDtd::ElementSection::AddPcdata()
{
    PrepareChild();
    *this += QStringLiteral("#PCDATA");
    Newline();
}

// --- attribute section -----------------------------------------------------------

void XkDtd::AttributeSection::BeginAttributes(const QString& name)
{
    Indent();
    *this += QStringLiteral("<!ATTLIST ") + name;
    Push(AttributeList, 1, 1, false);
}

void XkDtd::AttributeSection::EndAttributes()
{
    const Entry list = Pop();
    if (list.atLineStart)
        Indent();
    *this += QStringLiteral(">");
    Newline();
}

QString XkDtd::AttributeSection::Get()
{
    if (Top().declaration != TopLevel)
        EndAttributes();
    QString text;
    text.swap(m_Text);
    return text;
}

void XkDtd::AttributeSection::Definition(const QString& text)
{
    Entry& top = Top();
    ++top.count;
    const bool later = top.count >= 2;
    if (later && !top.atLineStart)
        Newline();
    if (Top().atLineStart)
        Indent();
    else
        *this += QStringLiteral(" ");
    *this += text;
    if (later)
        Newline();
}

void XkDtd::AttributeSection::AddAttribute(const QString& name, const QString& type, bool required)
{
    Definition(name + u' ' + type + (required ? QStringLiteral(" #REQUIRED") : QStringLiteral(" #IMPLIED")));
}

void XkDtd::AttributeSection::AddAttribute(const QString& name, const QString& type, const QString& value, bool fixed)
{
    Definition(name + u' ' + type + (fixed ? QStringLiteral(" #FIXED") : QString()) + u' ' + DtdQuoted(value));
}

void XkDtd::AttributeSection::AddAttribute(const QString& name, const QStringList& values, bool required)
{
    AddAttribute(name, u'(' + values.join(QStringLiteral(" | ")) + u')', required);
}

void XkDtd::AttributeSection::AddAttribute(
    const QString& name, const QStringList& values, const QString& value, bool fixed)
{
    AddAttribute(name, u'(' + values.join(QStringLiteral(" | ")) + u')', value, fixed);
}

void XkDtd::AttributeSection::AddNotationAttribute(const QString& name, const QStringList& notations, bool required)
{
    AddAttribute(name, QStringLiteral("NOTATION (") + notations.join(QStringLiteral(" | ")) + u')', required);
}

void XkDtd::AttributeSection::AddNotationAttribute(
    const QString& name, const QStringList& notations, const QString& value, bool fixed)
{
    AddAttribute(name, QStringLiteral("NOTATION (") + notations.join(QStringLiteral(" | ")) + u')', value, fixed);
}

// --- the writer --------------------------------------------------------------------

XkDtd::XkDtd(bool indented)
    : m_Indented(indented)
{
    m_Elements.Init(indented ? 1 : 0);
    m_Attributes.Init(indented ? 1 : 0);
}

QString XkDtd::Heading()
{
    return QStringLiteral("<!-- DTD generated by %1 -->").arg(QLatin1String(XkAppSettings::c_AppName));
}

QString XkDtd::AsText() const
{
    return Heading() + c_LineBreak + m_Elements.Dtd() + m_Attributes.Dtd();
}

QString XkDtd::Doctype(const QString& root) const
{
    return QStringLiteral("<!DOCTYPE ") + root + u'[' + c_LineBreak + Heading() + c_LineBreak + m_Elements.Dtd()
        + m_Attributes.Dtd() + QStringLiteral("]>") + c_LineBreak;
}

void XkDtd::BeginAttributes(const QString& elementName)
{
    m_Attributes.BeginAttributes(m_Elements.Prefix() + elementName);
}

void XkDtd::EndAttributes()
{
    m_Elements += m_Attributes.Get();
}

QString XkDtd::Cardinality(unsigned min, int max)
{
    if (min == 0)
        return max == 1 ? QStringLiteral("?") : QStringLiteral("*");
    if (min == 1 && max == 1)
        return QString();
    return QStringLiteral("+");
}

QString XkDtd::Doctype(const QString& root, const QString& systemId)
{
    return QStringLiteral("<!DOCTYPE ") + root + QStringLiteral(" SYSTEM ") + DtdQuoted(systemId) + u'>' + c_LineBreak;
}

QString XkDtd::DtdName(bool registered, const QString& owner, const QString& description, const QString& language)
{
    return (registered ? QStringLiteral("//") : QStringLiteral("-//")) + owner + QStringLiteral("//") + description
        + QStringLiteral("//") + language;
}

QString XkDtd::Doctype(const QString& root, const QString& systemId, bool registered, const QString& owner,
    const QString& description, const QString& language)
{
    QString text = Heading() + c_LineBreak + QStringLiteral("<!DOCTYPE ") + root + QStringLiteral(" PUBLIC ")
        + DtdQuoted(DtdName(registered, owner, description, language));
    if (!systemId.isEmpty())
        text += u' ' + DtdQuoted(systemId);
    return text + u'>';
}
