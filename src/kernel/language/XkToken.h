// XkToken: one lexical unit of definition text - the white space typed
// before it and a shared, pooled representation of everything else.
#pragma once

#include "foundation/XkFastHeap.h"
#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkNameFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

class QIODevice;
class XkArchivedModel;
class XkCellReference;
class XkLocaleInfo;
class XkNamedDiagram;
class XkNamedObject;
class XkNamedType;
class XkNamedUnit;
class XkNamedVariable;
class XkObjectName;
class XkObjectNameList;
class XkObjectNames;
class XkUnit;

class XkToken
{
public:
    // The white space typed before a token, so that a definition is written
    // back as typed: byte 0 spaces (and other white space that is neither a
    // tab nor a line feed) after the last line break, byte 1 line breaks,
    // byte 2 tabs after the last line break, byte 3 attribute bits. The
    // counts saturate at 255. Written back, line breaks come first, then
    // tabs, then spaces; the attributes are never written.
    class WhiteSpaceAndAttrib
    {
    public:
        // Attribute bits (byte 3): bit 0 clears the short-form bits of the
        // name format the token is written with, bit 1 asks for the plural
        // form, bit 2 sets the scope bits.
        static constexpr quint8 c_ShortFormOff = 0x1;
        static constexpr quint8 c_Plural = 0x2;
        static constexpr quint8 c_ScopeAll = 0x4;

        constexpr WhiteSpaceAndAttrib() = default;
        constexpr explicit WhiteSpaceAndAttrib(quint32 word)
            : m_Word(word)
        { }
        explicit WhiteSpaceAndAttrib(QStringView text) { Fill(text); }
        explicit WhiteSpaceAndAttrib(const QString& text) { Fill(text); }

        // Adds the characters of the text to the counts.
        void Fill(QStringView text);
        // Zeroes the counts, keeps the attributes, fills.
        WhiteSpaceAndAttrib& operator=(QStringView text);

        constexpr quint32 Word() const { return m_Word; }
        constexpr int Spaces() const { return int(m_Word & 0xFF); }
        constexpr int LineBreaks() const { return int((m_Word >> 8) & 0xFF); }
        constexpr int Lines() const { return LineBreaks(); }
        constexpr int Tabs() const { return int((m_Word >> 16) & 0xFF); }
        constexpr quint8 Attributes() const { return quint8(m_Word >> 24); }
        void SetAttributes(quint8 attributes) { m_Word = (m_Word & 0x00FFFFFFu) | (quint32(attributes) << 24); }
        // Characters of the text form.
        constexpr int Length() const { return Spaces() + LineBreaks() + Tabs(); }

        QString Text() const;
        operator QString() const { return Text(); }
        // The text form as 8-bit characters.
        void Store(QIODevice& device) const;

        constexpr bool operator==(const WhiteSpaceAndAttrib& other) const { return m_Word == other.m_Word; }

        static const WhiteSpaceAndAttrib& NoSpace();
        static const WhiteSpaceAndAttrib& OneSpace();
        static const WhiteSpaceAndAttrib& OneLine();
        static const WhiteSpaceAndAttrib& OneTab();

    private:
        quint32 m_Word = 0;
    };

    // The kind of a token (bits 0-3 of its kind word). Reserved words,
    // operators and functions are named objects and come as NameToken.
    enum TokenType
    {
        EndToken = 0,
        IntegerToken = 1,
        RealToken = 2,
        TextToken = 3,
        NameToken = 4,
        UnknownNameToken = 6,
        UnparsedToken = 7,
        SerializedToken = 8,
        PlaceholderToken = 9,
        CellReferenceToken = 10,
        DestroyedNameToken = 11,
        LiteralVectorToken = 12,
    };

    // What a token list writes: the coarse kinds of the writing lists, whose
    // tokens carry the text they are shown with.
    enum Kind
    {
        Word, // a reserved word, punctuation or predefined name: its text
        Number, // a number literal, formatted when appended
        Text, // a text literal
        Object, // a reference to a named object, written by its name
    };

    class RToken;

    // A null token: no representation (a source location that covers
    // nothing).
    XkToken() = default;
    XkToken(const WhiteSpaceAndAttrib& space, RToken* representation);

    // A token of a writing list, shown as its text; an object reference
    // keeps the object.
    XkToken(const WhiteSpaceAndAttrib& space, Kind kind, const QString& text, const XkNamedObject* object = nullptr);

    // Tokens made from parsed text.
    XkToken(const WhiteSpaceAndAttrib& space, QStringView text, XkInteger value);
    XkToken(const WhiteSpaceAndAttrib& space, QStringView text, XkReal value, bool asStored);
    // A token of a text-only kind (text, serialised text, placeholder).
    XkToken(const WhiteSpaceAndAttrib& space, QStringView text, TokenType kind);
    // An unresolved name: the name-forms text in the language of its first
    // form.
    XkToken(
        const WhiteSpaceAndAttrib& space, const QString& names, const XkLocaleInfo& locale, bool prefixed, bool plain);
    // An end token with a representation of its own.
    explicit XkToken(const WhiteSpaceAndAttrib& space);
    // A whole definition text kept for parsing later; no white space.
    XkToken(QStringView text, const XkLocaleInfo& locale);
    XkToken(const WhiteSpaceAndAttrib& space, const XkCellReference& reference);
    XkToken(const WhiteSpaceAndAttrib& space, XkNamedObject& object, bool fullNames);
    XkToken(const WhiteSpaceAndAttrib& space, const XkObjectNameList& names);
    // An end token sharing the one process-wide end representation.
    static XkToken CreateEnd(const WhiteSpaceAndAttrib& space);

    const WhiteSpaceAndAttrib& Space() const { return m_Space; }
    WhiteSpaceAndAttrib& Space() { return m_Space; }
    void SetSpace(const WhiteSpaceAndAttrib& space) { m_Space = space; }
    RToken* Rep() const { return m_Rep.Get(); }
    bool IsNull() const { return m_Rep.IsNull(); }
    // EndToken for a null token.
    TokenType Type() const;

    // The coarse kind, for the writing lists and the readers of their
    // output.
    Kind TokenKind() const;
    // The representation's text (UTF-8 decoded).
    QString TokenText() const;
    // The object of a name token, else null.
    const XkNamedObject* ObjectPtr() const;

    // The white space, then the representation's display text.
    QString AsText(const XkLocaleInfo& locale, XkNameFormat format, const XkNamedObject* context,
        const XkNamedObject* outer) const;
    // The display text only, seen from the object and its parent.
    QString AsTextWithoutSpace(const XkLocaleInfo& locale, XkNameFormat format, const XkNamedObject& object) const;

    // The representation, first replaced by a private copy when shared.
    RToken& Unshared();
    // Adopts the representation.
    XkToken& operator=(RToken& representation);

    // A name token of the object gets an unknown-name representation made
    // from the object's names.
    void MakeUnknown(const XkNamedObject& object);
    // The same for a name token of an object of the user; tokens of
    // predefined objects keep their object.
    void ReplaceNameWithUnknown();
    // Rewrites a token of a definition copied into a scenario, and back.
    void PrepareForArchive(XkArchivedModel& archive);
    void PrepareForModel(XkArchivedModel& archive);

    // The "&"-joined name sets of a whole name list, the set of the language
    // first, the others with their language prefix.
    static QString NameListText(const XkObjectNameList& names, const XkLocaleInfo& locale);

private:
    WhiteSpaceAndAttrib m_Space;
    XkPtr<RToken> m_Rep;
};

// The shared representation: a pooled entry holding the reference count,
// the kind word (bits 0-3 the kind, bits 4-31 flags by kind), the text in
// UTF-8 and an 8-byte value slot (integer, double, pointer or packed cell
// coordinates). The mutators change the shared representation itself, so
// that every token sharing it changes; callers that must not affect the
// other holders unshare first.
class XkToken::RToken : public XkShared<XkToken::RToken>, public XkFastHeapObject<XkToken::RToken>
{
public:
    // Flags of number tokens.
    static constexpr quint32 c_AsStored = 0x10; // shown as stored, separators not localised
    // Flags of name tokens.
    static constexpr quint32 c_FullNames = 0x10; // written with all names in all languages
    static constexpr quint32 c_AllParameters = 0x20;
    // Flags of unknown-name tokens.
    static constexpr quint32 c_Prefixed = 0x10; // written and looked up with its language prefix
    static constexpr quint32 c_Plain = 0x20; // one plain name; may be a cell reference
    // Flags of cell-reference tokens (bits 16-23 hold the base column).
    static constexpr quint32 c_FirstColumnAbsolute = 0x10;
    static constexpr quint32 c_FirstRowAbsolute = 0x20;
    static constexpr quint32 c_LastColumnAbsolute = 0x40;
    static constexpr quint32 c_LastRowAbsolute = 0x80;
    static constexpr quint32 c_FirstColumnAll = 0x100;
    static constexpr quint32 c_FirstRowAll = 0x200;
    static constexpr quint32 c_LastColumnAll = 0x400;
    static constexpr quint32 c_LastRowAll = 0x800;
    static constexpr quint32 c_ReadAsA1 = 0x1000;
    static constexpr quint32 c_Valid = 0x2000;
    static constexpr quint32 c_Unprefixed = 0x4000;
    // Marks of tokens made by the writing lists (bits 24-31, which no kind
    // uses otherwise): the text is the display text as it stands.
    // Bits 25-26 keep the writing list's Kind.
    static constexpr quint32 c_Written = 0x1000000;
    static constexpr int c_WrittenKindShift = 25;

    // Literal vector encodings: bits 4-7 the element kind code, bits 8-11
    // the text bytes per element.
    static constexpr quint32 c_ErrorVector = 0x10C;
    static constexpr quint32 c_LogicalVector = 0x15C;
    static constexpr quint32 c_IntegerVector = 0x52C;
    static constexpr quint32 c_ShortRealVector = 0x53C;
    static constexpr quint32 c_EnumerationVector = 0x56C;
    static constexpr quint32 c_LongRealVector = 0xA3C;
    // What VectorType answers for a token that is no vector.
    static constexpr unsigned int c_NoVector = 7;

    RToken(quint32 kindWord, QByteArray text);
    RToken(quint32 kindWord, QByteArray text, qint32 value);
    RToken(quint32 kindWord, QByteArray text, double value);
    RToken(quint32 kindWord, QByteArray text, const void* pointer);
    RToken(const XkReal* values, unsigned int count);
    // Each value is first expressed in the unit as (value - offset) / scale;
    // special values are kept as they are.
    RToken(const XkReal* values, unsigned int count, const XkUnit& unit);
    RToken(const XkInteger* values, unsigned int count);
    RToken(const XkEnumeration* values, unsigned int count);
    RToken(const XkLogical* values, unsigned int count);
    RToken(const XkError* values, unsigned int count);
    explicit RToken(const XkCellReference& reference);
    RToken(const XkObjectName& name, bool prefixed, bool plain);
    RToken(const XkObjectNames& names, bool prefixed, bool plain);
    explicit RToken(const XkObjectNameList& names);
    // Starts unshared; the end, number, name, unknown-name, text-like,
    // cell-reference and vector kinds only (any other is an internal fault).
    RToken(const RToken& other);
    RToken& operator=(const RToken&) = delete;
    // A component-function instance whose last token goes asks to be
    // deleted later.
    ~RToken();

    // -- Kind and payload ------------------------------------------------------
    quint32 KindWord() const { return m_Kind; }
    TokenType Type() const { return TokenType(m_Kind & 0xF); }
    quint32 Flags() const { return m_Kind & ~0xFu; }
    bool HasFlag(quint32 flag) const { return (m_Kind & flag) != 0; }
    const QByteArray& Text() const { return m_Text; }
    QString TextString() const { return QString::fromUtf8(m_Text); }
    qint32 IntegerValue() const { return m_Value.integer; }
    double RealValue() const { return m_Value.real; }
    quint64 Bits() const { return m_Value.bits; }
    // The language of an unknown name or an unparsed text.
    const XkLocaleInfo* Locale() const { return static_cast<const XkLocaleInfo*>(m_Value.pointer); }
    // The live id of the object a destroyed-name token named.
    quint64 DestroyedId() const { return m_Value.bits; }

    // The object of a name token; any other kind is an internal fault.
    XkNamedObject& Object();
    const XkNamedObject& Object() const;
    // The object of a name token as a variable, a type or a diagram when it
    // is of that kind; null for another kind of object or token.
    XkNamedVariable* NamedVariablePtr();
    const XkNamedVariable* NamedVariablePtr() const;
    XkNamedType* NamedTypePtr();
    const XkNamedType* NamedTypePtr() const;
    XkNamedDiagram* NamedDiagramPtr();
    const XkNamedDiagram* NamedDiagramPtr() const;
    // The same for the type and unit classes, asked of name tokens only.
    XkNamedType* NamedType();
    const XkNamedType* NamedType() const;
    XkNamedUnit* NamedUnit();
    const XkNamedUnit* NamedUnit() const;
    // The name of a name token's object: its first full name, in that
    // name's language (empty for an object without names); any other kind
    // is an internal fault.
    XkObjectName Name() const;
    XkCellReference Reference() const;

    // -- Literal vectors -------------------------------------------------------
    // The element kind code (0 error, 2 integer, 3 real, 5 logical, 6
    // enumeration) with the count in count; c_NoVector (count untouched) for
    // any other token.
    unsigned int VectorType(unsigned int& count) const;
    // Decodes up to count elements when the token is a vector of the kind;
    // otherwise leaves the output untouched.
    void GetVector(XkReal* values, unsigned int count) const;
    void GetVector(XkReal* values, unsigned int count, const XkUnit& unit) const;
    void GetVector(XkInteger* values, unsigned int count) const;
    void GetVector(XkEnumeration* values, unsigned int count) const;
    void GetVector(XkLogical* values, unsigned int count) const;
    void GetVector(XkError* values, unsigned int count) const;
    // One element; the kind's indefinite value out of range or for another
    // kind.
    XkReal RealAt(unsigned int index) const;
    XkInteger IntegerAt(unsigned int index) const;
    XkEnumeration EnumerationAt(unsigned int index) const;
    XkLogical LogicalAt(unsigned int index) const;
    XkError ErrorAt(unsigned int index) const;

    // Whether a unit name after this number takes its plural form.
    bool IsPluralNumber(bool zeroIsSingular) const;

    // The name sets of an unknown-name token (the name-forms text read
    // back), in the token's language.
    QList<XkObjectNames> Names() const;

    // -- Mutators on the shared representation --------------------------------
    void SetObject(XkNamedObject& object);
    void SetReference(const XkCellReference& reference);
    void ResolveUnknownName(XkCellReference& reference);
    void MakeDestroyedName(const XkNamedObject& object);
    // Places a cell reference in the grid cell (row, column) of a table whose
    // last indexes are lastRow and lastColumn.
    void SetPositionInGrid(int row, int column, int lastRow, int lastColumn);
    // Whether the token is the reserved word of the id; an unknown name that
    // names a reserved word becomes its name token.
    bool ResolveAndTestKeyword(XkKeywordId id, XkNamedObject& context) const;
    // The keyword id of the reserved word the token is (resolving an unknown
    // name the same way), or -1.
    int PeekKeywordAndResolve(XkNamedObject& context) const;
    // Replaces the kind word and value and clears the text, in place.
    void Become(quint32 kindWord, const void* pointer);

    // Same object, or same kind and payload by the kind's rule.
    bool operator==(const RToken& other) const;
    bool operator!=(const RToken& other) const { return !(*this == other); }

    // The display text in a language and name format, seen from a context
    // and an outer context object.
    QString AsText(const XkLocaleInfo& locale, XkNameFormat format, const XkNamedObject* context,
        const XkNamedObject* outer) const;

private:
    template <class T> void PutElements(const T* values, unsigned int count, quint32 kindWord);
    const XkNamedObject* ResolveKeyword(XkNamedObject& context) const;
    QString NumberText(const XkLocaleInfo& locale) const;
    QString VectorText(const XkLocaleInfo& locale, XkNameFormat format, const XkNamedObject* outer) const;
    void PackReference(const XkCellReference& reference, quint32 keptBits);

    // Logically const resolution (the keyword resolvers) changes these.
    mutable quint32 m_Kind;
    mutable QByteArray m_Text;
    mutable union {
        qint32 integer;
        double real;
        const void* pointer;
        quint64 bits;
    } m_Value;
};
