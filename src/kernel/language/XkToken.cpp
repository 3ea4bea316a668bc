// XkToken: white space records, the pooled token representation, literal
// vectors, packed cell references, equality, display text and the rewrites
// of tokens in place.
#include "kernel/language/XkToken.h"

#include "foundation/XkException.h"
#include "kernel/language/XkArchivedModel.h"
#include "kernel/language/XkCellReference.h"
#include "kernel/language/XkParser.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkLocaleModel.h"
#include "kernel/units/XkUnit.h"

#include <QCoreApplication>
#include <QIODevice>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Separators of the name-forms text of unknown names.
constexpr char c_TokenFormSeparator = '\x01';
constexpr char c_TokenLanguageSwitch = '\x04';

constexpr int c_ReferenceErrorVariable = 3;

[[noreturn]] void ThrowNotANameToken(const char* operation, int kind)
{
    throw XkSystemException(QStringLiteral("%1 type %2 is not a NameToken").arg(QLatin1String(operation)).arg(kind));
}

// Number texts repeat from definition to definition (0, 1, 100, 0.5 ...).
// A small cache per thread hands out shared copies of recent ones, so that
// most number tokens take no allocation beyond their pool entry. Direct
// mapped: a collision only costs the allocation the cache would have saved.
QByteArray NumberTextBytes(QStringView text)
{
    constexpr qsizetype c_MaxCached = 24;
    constexpr std::size_t c_Slots = 256;
    if (text.size() > c_MaxCached)
        return text.toUtf8();
    char ascii[c_MaxCached];
    quint32 hash = 2166136261u;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t c = text[index].unicode();
        if (c >= 0x80)
            return text.toUtf8();
        ascii[index] = char(c);
        hash = (hash ^ quint32(c)) * 16777619u;
    }
    thread_local std::array<QByteArray, c_Slots> cache;
    QByteArray& entry = cache[hash % c_Slots];
    if (entry.size() != text.size() || std::memcmp(entry.constData(), ascii, std::size_t(text.size())) != 0)
        entry = QByteArray(ascii, text.size());
    return entry;
}

quint8 Saturated(int count)
{
    return quint8(std::min(count, 255));
}

} // namespace

// ---------------------------------------------------------------------------
// White space

void XkToken::WhiteSpaceAndAttrib::Fill(QStringView text)
{
    int spaces = Spaces();
    int lines = LineBreaks();
    int tabs = Tabs();
    for (QChar c : text) {
        if (c == u'\n') {
            spaces = 0;
            tabs = 0;
            ++lines;
        } else if (c == u'\t') {
            ++tabs;
        } else {
            ++spaces;
        }
    }
    m_Word = (m_Word & 0xFF000000u) | Saturated(spaces) | (quint32(Saturated(lines)) << 8)
        | (quint32(Saturated(tabs)) << 16);
}

XkToken::WhiteSpaceAndAttrib& XkToken::WhiteSpaceAndAttrib::operator=(QStringView text)
{
    m_Word &= 0xFF000000u;
    Fill(text);
    return *this;
}

QString XkToken::WhiteSpaceAndAttrib::Text() const
{
    QString text;
    text.reserve(Length());
    text.append(QString(LineBreaks(), QLatin1Char('\n')));
    text.append(QString(Tabs(), QLatin1Char('\t')));
    text.append(QString(Spaces(), QLatin1Char(' ')));
    return text;
}

void XkToken::WhiteSpaceAndAttrib::Store(QIODevice& device) const
{
    device.write(Text().toLatin1());
}

const XkToken::WhiteSpaceAndAttrib& XkToken::WhiteSpaceAndAttrib::NoSpace()
{
    static const WhiteSpaceAndAttrib preset(0u);
    return preset;
}

const XkToken::WhiteSpaceAndAttrib& XkToken::WhiteSpaceAndAttrib::OneSpace()
{
    static const WhiteSpaceAndAttrib preset(1u);
    return preset;
}

const XkToken::WhiteSpaceAndAttrib& XkToken::WhiteSpaceAndAttrib::OneLine()
{
    static const WhiteSpaceAndAttrib preset(0x100u);
    return preset;
}

const XkToken::WhiteSpaceAndAttrib& XkToken::WhiteSpaceAndAttrib::OneTab()
{
    static const WhiteSpaceAndAttrib preset(0x10000u);
    return preset;
}

// ---------------------------------------------------------------------------
// XkToken

XkToken::XkToken(const WhiteSpaceAndAttrib& space, RToken* representation)
    : m_Space(space)
    , m_Rep(representation)
{ }

XkToken::XkToken(const WhiteSpaceAndAttrib& space, Kind kind, const QString& text, const XkNamedObject* object)
    : m_Space(space)
{
    const quint32 written = RToken::c_Written | (quint32(kind) << RToken::c_WrittenKindShift);
    QByteArray utf8 = text.toUtf8();
    if (kind == Object && object)
        m_Rep = new RToken(NameToken | written, std::move(utf8), static_cast<const void*>(object));
    else if (kind == Number)
        m_Rep = new RToken(RealToken | RToken::c_AsStored | written, std::move(utf8), XkReal::NativeIndefinite);
    else
        m_Rep = new RToken(TextToken | written, std::move(utf8));
}

XkToken::XkToken(const WhiteSpaceAndAttrib& space, QStringView text, XkInteger value)
    : m_Space(space)
    , m_Rep(new RToken(IntegerToken, NumberTextBytes(text), qint32(value)))
{ }

XkToken::XkToken(const WhiteSpaceAndAttrib& space, QStringView text, XkReal value, bool asStored)
    : m_Space(space)
    , m_Rep(new RToken(RealToken | (asStored ? RToken::c_AsStored : 0u), NumberTextBytes(text), double(value)))
{ }

XkToken::XkToken(const WhiteSpaceAndAttrib& space, QStringView text, TokenType kind)
    : m_Space(space)
    , m_Rep(new RToken(kind, text.toUtf8()))
{ }

XkToken::XkToken(
    const WhiteSpaceAndAttrib& space, const QString& names, const XkLocaleInfo& locale, bool prefixed, bool plain)
    : m_Space(space)
    , m_Rep(new RToken(UnknownNameToken | (prefixed ? RToken::c_Prefixed : 0u) | (plain ? RToken::c_Plain : 0u),
          names.toUtf8(), static_cast<const void*>(&locale)))
{ }

XkToken::XkToken(const WhiteSpaceAndAttrib& space)
    : m_Space(space)
    , m_Rep(new RToken(EndToken, QByteArray()))
{ }

XkToken::XkToken(QStringView text, const XkLocaleInfo& locale)
    : m_Rep(new RToken(UnparsedToken, text.toUtf8(), static_cast<const void*>(&locale)))
{ }

XkToken::XkToken(const WhiteSpaceAndAttrib& space, const XkCellReference& reference)
    : m_Space(space)
    , m_Rep(new RToken(reference))
{ }

XkToken::XkToken(const WhiteSpaceAndAttrib& space, XkNamedObject& object, bool fullNames)
    : m_Space(space)
    , m_Rep(new RToken(
          NameToken | (fullNames ? RToken::c_FullNames : 0u), QByteArray(), static_cast<const void*>(&object)))
{ }

XkToken::XkToken(const WhiteSpaceAndAttrib& space, const XkObjectNameList& names)
    : m_Space(space)
    , m_Rep(new RToken(names))
{ }

XkToken XkToken::CreateEnd(const WhiteSpaceAndAttrib& space)
{
    // One reference is never given back: the representation lives until the
    // process ends.
    static RToken* const end = [] {
        RToken* representation = new RToken(EndToken, QByteArray());
        representation->AddRef();
        return representation;
    }();
    return XkToken(space, end);
}

XkToken::TokenType XkToken::Type() const
{
    return m_Rep ? m_Rep->Type() : EndToken;
}

XkToken::Kind XkToken::TokenKind() const
{
    if (!m_Rep)
        return Word;
    if (m_Rep->HasFlag(RToken::c_Written))
        return Kind((m_Rep->KindWord() >> RToken::c_WrittenKindShift) & 0x3);
    switch (m_Rep->Type()) {
    case IntegerToken:
    case RealToken:
    case LiteralVectorToken:
        return Number;
    case TextToken:
        return Text;
    case NameToken:
        return m_Rep->Object().ObjectType() == XkNamedObject::ReservedWordObject ? Word : Object;
    default:
        return Word;
    }
}

QString XkToken::TokenText() const
{
    return m_Rep ? m_Rep->TextString() : QString();
}

const XkNamedObject* XkToken::ObjectPtr() const
{
    return m_Rep && m_Rep->Type() == NameToken ? &m_Rep->Object() : nullptr;
}

namespace {

// The attribute byte applied to the name format the token is written with.
XkNameFormat ApplyAttributes(XkNameFormat format, quint8 attributes)
{
    quint32 word = format.Word();
    if (attributes & XkToken::WhiteSpaceAndAttrib::c_Plural)
        word |= 0x10000;
    if (attributes & XkToken::WhiteSpaceAndAttrib::c_ShortFormOff)
        word &= ~0xF00u;
    if (attributes & XkToken::WhiteSpaceAndAttrib::c_ScopeAll)
        word = (word & ~0xF000u) | 0x1000u;
    return XkNameFormat(word);
}

} // namespace

QString XkToken::AsText(
    const XkLocaleInfo& locale, XkNameFormat format, const XkNamedObject* context, const XkNamedObject* outer) const
{
    QString text = m_Space.Text();
    if (m_Rep)
        text += m_Rep->AsText(locale, ApplyAttributes(format, m_Space.Attributes()), context, outer);
    return text;
}

QString XkToken::AsTextWithoutSpace(const XkLocaleInfo& locale, XkNameFormat format, const XkNamedObject& object) const
{
    if (!m_Rep)
        return QString();
    return m_Rep->AsText(locale, ApplyAttributes(format, m_Space.Attributes()), &object, object.Parent());
}

XkToken::RToken& XkToken::Unshared()
{
    if (m_Rep->RefCount() >= 2)
        m_Rep = new RToken(*m_Rep);
    return *m_Rep;
}

XkToken& XkToken::operator=(RToken& representation)
{
    m_Rep = &representation;
    return *this;
}

void XkToken::MakeUnknown(const XkNamedObject& object)
{
    m_Rep = new RToken(object.Names());
}

void XkToken::ReplaceNameWithUnknown()
{
    if (Type() == NameToken && m_Rep->Object().PredefinedId() < 0)
        MakeUnknown(m_Rep->Object());
}

namespace {

// Units, elements, components, submodels, variables and types: the kinds a
// scenario holds copies of.
bool HasScenarioCopies(int kind)
{
    return (kind >= XkNamedObject::UnitObject && kind <= XkNamedObject::VariableObject)
        || kind == XkNamedObject::TypeObject;
}

bool IsScenarioCopy(const XkNamedObject& object)
{
    return object.TestFlag(XkNamedObject::c_ScenarioObject)
        || (object.Kind() == XkNamedObject::SubmodelObject && object.TestFlag(XkNamedObject::c_ArchivedModelRoot));
}

} // namespace

void XkToken::PrepareForArchive(XkArchivedModel& archive)
{
    const quint32 placeholder = PlaceholderToken;
    const QByteArray missing = QCoreApplication::translate("QObject", "missing").toUtf8();
    if (Type() == DestroyedNameToken) {
        m_Rep = new RToken(placeholder, missing);
        return;
    }
    if (Type() != NameToken)
        return;
    XkNamedObject& object = m_Rep->Object();
    if (IsScenarioCopy(object))
        return;
    const int kind = object.ObjectType();
    const quint32 fullNames = m_Rep->Flags() & RToken::c_FullNames;
    if (HasScenarioCopies(kind)) {
        if (XkNamedObject* copy = archive.FindCopy(object))
            m_Rep = new RToken(NameToken | fullNames, QByteArray(), static_cast<const void*>(copy));
        else if (object.InDeleteSet())
            m_Rep = new RToken(placeholder, missing);
    } else if (kind == XkNamedObject::IndexObject || kind == XkNamedObject::DiagramObject) {
        MakeUnknown(object);
    }
}

void XkToken::PrepareForModel(XkArchivedModel& archive)
{
    if (Type() != NameToken)
        return;
    XkNamedObject& object = m_Rep->Object();
    const int kind = object.ObjectType();
    if (kind == XkNamedObject::UnknownObject) {
        MakeUnknown(object);
    } else if (HasScenarioCopies(kind) && IsScenarioCopy(object)) {
        if (XkNamedObject* original = archive.FindOriginal(object)) {
            const quint32 fullNames = m_Rep->Flags() & RToken::c_FullNames;
            m_Rep = new RToken(NameToken | fullNames, QByteArray(), static_cast<const void*>(original));
        }
    }
}

namespace {

// The name sets of a list, one per language in order of first appearance.
QList<XkObjectNames> GroupByLanguage(const XkObjectNameList& names)
{
    QList<XkObjectNames> sets;
    for (const XkObjectNameAndForm& entry : names) {
        const XkLocaleInfo* language = entry.Name().LanguagePtr();
        auto set = std::find_if(
            sets.begin(), sets.end(), [language](const XkObjectNames& s) { return s.LanguagePtr() == language; });
        if (set == sets.end()) {
            sets.append(XkObjectNames(*language, QString(), QString(), QString(), QString()));
            set = sets.end() - 1;
        }
        set->SetText(entry.Form(), entry.Text());
    }
    return sets;
}

// The forms of one set separated by U+0001, empty forms at the end left
// out.
QByteArray FormsText(const XkObjectNames& names)
{
    int count = XkObjectNames::c_FormCount;
    while (count > 1 && names.Text(XkNameForm(count - 1)).isEmpty())
        --count;
    QByteArray text;
    for (int form = 0; form < count; ++form) {
        if (form > 0)
            text += c_TokenFormSeparator;
        text += names.Text(XkNameForm(form)).toUtf8();
    }
    return text;
}

} // namespace

QString XkToken::NameListText(const XkObjectNameList& names, const XkLocaleInfo& locale)
{
    QList<XkObjectNames> sets = GroupByLanguage(names);
    auto own = std::find_if(
        sets.begin(), sets.end(), [&locale](const XkObjectNames& s) { return s.LanguagePtr() == &locale; });
    if (own != sets.end() && own != sets.begin())
        std::rotate(sets.begin(), own, own + 1);
    QString text;
    for (int index = 0; index < sets.size(); ++index) {
        if (index > 0)
            text += QLatin1Char('&');
        text += sets[index].AsText(sets[index].LanguagePtr() != &locale, false);
    }
    return text;
}

// ---------------------------------------------------------------------------
// RToken: construction

XkToken::RToken::RToken(quint32 kindWord, QByteArray text)
    : m_Kind(kindWord)
    , m_Text(std::move(text))
{
    m_Value.bits = 0;
}

XkToken::RToken::RToken(quint32 kindWord, QByteArray text, qint32 value)
    : RToken(kindWord, std::move(text))
{
    m_Value.integer = value;
}

XkToken::RToken::RToken(quint32 kindWord, QByteArray text, double value)
    : RToken(kindWord, std::move(text))
{
    m_Value.real = value;
}

XkToken::RToken::RToken(quint32 kindWord, QByteArray text, const void* pointer)
    : RToken(kindWord, std::move(text))
{
    m_Value.pointer = pointer;
}

template <class T> void XkToken::RToken::PutElements(const T* values, unsigned int count, quint32 kindWord)
{
    m_Kind = kindWord;
    m_Value.bits = 0;
    const int width = int((kindWord >> 8) & 0xF);
    m_Text.resize(qsizetype(count) * width);
    char* out = m_Text.data();
    for (unsigned int index = 0; index < count; ++index, out += width) {
        if constexpr (std::is_same_v<T, XkReal>) {
            if (width == XkReal::c_Base85ShortLength)
                values[index].PutBase85Short(out);
            else
                values[index].PutBase85Long(out);
        } else if constexpr (std::is_same_v<T, XkInteger> || std::is_same_v<T, XkEnumeration>) {
            XkPutBase85(out, quint32(int(values[index])));
        } else {
            values[index].PutAsByte(*out);
        }
    }
}

XkToken::RToken::RToken(const XkReal* values, unsigned int count)
    : m_Kind(LiteralVectorToken)
{
    const bool shortForm = std::all_of(values, values + count, [](const XkReal& x) { return x.FitsBase85Short(); });
    PutElements(values, count, shortForm ? c_ShortRealVector : c_LongRealVector);
}

XkToken::RToken::RToken(const XkReal* values, unsigned int count, const XkUnit& unit)
    : m_Kind(LiteralVectorToken)
{
    const double scale = unit->Scale();
    const double offset = unit->Offset();
    if (scale == 1.0 && offset == 0.0) {
        const bool shortForm = std::all_of(values, values + count, [](const XkReal& x) { return x.FitsBase85Short(); });
        PutElements(values, count, shortForm ? c_ShortRealVector : c_LongRealVector);
        return;
    }
    QVector<XkReal> converted(count);
    for (unsigned int index = 0; index < count; ++index) {
        const double x = double(values[index]);
        // The special values are NaN codes with a clear sign bit.
        const bool special = XkReal::IsNaN(x) && (XkReal::BitsOf(x) >> 63) == 0;
        converted[index] = special ? values[index] : XkReal((x - offset) / scale);
    }
    const bool shortForm
        = std::all_of(converted.begin(), converted.end(), [](const XkReal& x) { return x.FitsBase85Short(); });
    PutElements(converted.constData(), count, shortForm ? c_ShortRealVector : c_LongRealVector);
}

XkToken::RToken::RToken(const XkInteger* values, unsigned int count)
    : m_Kind(LiteralVectorToken)
{
    PutElements(values, count, c_IntegerVector);
}

XkToken::RToken::RToken(const XkEnumeration* values, unsigned int count)
    : m_Kind(LiteralVectorToken)
{
    PutElements(values, count, c_EnumerationVector);
}

XkToken::RToken::RToken(const XkLogical* values, unsigned int count)
    : m_Kind(LiteralVectorToken)
{
    PutElements(values, count, c_LogicalVector);
}

XkToken::RToken::RToken(const XkError* values, unsigned int count)
    : m_Kind(LiteralVectorToken)
{
    PutElements(values, count, c_ErrorVector);
}

XkToken::RToken::RToken(const XkCellReference& reference)
    : m_Kind(CellReferenceToken)
{
    PackReference(reference, 0xF);
}

XkToken::RToken::RToken(const XkObjectName& name, bool prefixed, bool plain)
    : RToken(UnknownNameToken | (prefixed ? c_Prefixed : 0u) | (plain ? c_Plain : 0u), name.Text().toUtf8(),
        static_cast<const void*>(name.LanguagePtr()))
{ }

XkToken::RToken::RToken(const XkObjectNames& names, bool prefixed, bool plain)
    : RToken(UnknownNameToken | (prefixed ? c_Prefixed : 0u) | (plain ? c_Plain : 0u), FormsText(names),
        static_cast<const void*>(names.LanguagePtr()))
{ }

XkToken::RToken::RToken(const XkObjectNameList& names)
    : RToken(UnknownNameToken, QByteArray())
{
    const QList<XkObjectNames> sets = GroupByLanguage(names);
    for (int index = 0; index < sets.size(); ++index) {
        if (index == 0) {
            m_Value.pointer = sets[0].LanguagePtr();
        } else {
            m_Text += c_TokenLanguageSwitch;
            m_Text += sets[index].Language().LanguageCode().toUtf8();
            m_Text += c_TokenFormSeparator;
        }
        m_Text += FormsText(sets[index]);
    }
}

XkToken::RToken::RToken(const RToken& other)
    : XkShared<RToken>()
    , XkFastHeapObject<RToken>()
    , m_Kind(other.m_Kind)
    , m_Text(other.m_Text)
{
    m_Value.bits = 0;
    switch (other.Type()) {
    case IntegerToken:
        m_Value.integer = other.m_Value.integer;
        break;
    case RealToken:
    case NameToken:
    case UnknownNameToken:
    case CellReferenceToken:
        m_Value.bits = other.m_Value.bits;
        break;
    case EndToken:
    case TextToken:
    case PlaceholderToken:
    case LiteralVectorToken:
        break;
    default:
        XK_INVALID_CASE(QStringLiteral("RToken"));
    }
}

XkToken::RToken::~RToken()
{
    if (Type() != NameToken || HasFlag(c_Written))
        return;
    auto* object = const_cast<XkNamedObject*>(static_cast<const XkNamedObject*>(m_Value.pointer));
    if (object->IsComponentFunction() && !object->InDeleteSet())
        object->DeleteLater();
}

// ---------------------------------------------------------------------------
// RToken: payload

XkNamedObject& XkToken::RToken::Object()
{
    if (Type() != NameToken)
        ThrowNotANameToken("Object", int(Type()));
    return *const_cast<XkNamedObject*>(static_cast<const XkNamedObject*>(m_Value.pointer));
}

const XkNamedObject& XkToken::RToken::Object() const
{
    return const_cast<RToken*>(this)->Object();
}

namespace {

// The object of a name token when it is of the kind, else null.
XkNamedObject* NamedObjectOfKind(const XkToken::RToken& token, XkNamedObject::ObjectKind kind)
{
    if (token.Type() != XkToken::NameToken)
        return nullptr;
    auto& object = const_cast<XkNamedObject&>(token.Object());
    return object.Kind() == kind ? &object : nullptr;
}

} // namespace

XkNamedVariable* XkToken::RToken::NamedVariablePtr()
{
    XkNamedObject* object = NamedObjectOfKind(*this, XkNamedObject::VariableObject);
    return object ? &object->CastToVariable() : nullptr;
}

const XkNamedVariable* XkToken::RToken::NamedVariablePtr() const
{
    return const_cast<RToken*>(this)->NamedVariablePtr();
}

XkNamedType* XkToken::RToken::NamedTypePtr()
{
    XkNamedObject* object = NamedObjectOfKind(*this, XkNamedObject::TypeObject);
    return object ? &object->CastToType() : nullptr;
}

const XkNamedType* XkToken::RToken::NamedTypePtr() const
{
    return const_cast<RToken*>(this)->NamedTypePtr();
}

XkNamedDiagram* XkToken::RToken::NamedDiagramPtr()
{
    XkNamedObject* object = NamedObjectOfKind(*this, XkNamedObject::DiagramObject);
    return object ? &object->CastToDiagram() : nullptr;
}

const XkNamedDiagram* XkToken::RToken::NamedDiagramPtr() const
{
    return const_cast<RToken*>(this)->NamedDiagramPtr();
}

// Each class has exactly one kind of object, so the kind tells the class.
XkNamedType* XkToken::RToken::NamedType()
{
    return NamedTypePtr();
}

const XkNamedType* XkToken::RToken::NamedType() const
{
    return NamedTypePtr();
}

XkNamedUnit* XkToken::RToken::NamedUnit()
{
    XkNamedObject* object = NamedObjectOfKind(*this, XkNamedObject::UnitObject);
    return object ? &object->CastToUnit() : nullptr;
}

const XkNamedUnit* XkToken::RToken::NamedUnit() const
{
    return const_cast<RToken*>(this)->NamedUnit();
}

// The value slot of a name token holds its object, not a language, so the
// name is read from the object's own name list.
XkObjectName XkToken::RToken::Name() const
{
    if (Type() != NameToken)
        ThrowNotANameToken("Name", int(Type()));
    for (const XkObjectNameAndForm& entry : Object().Names()) {
        if (entry.Form() == NameForm)
            return entry.Name();
    }
    return XkObjectName();
}

void XkToken::RToken::PackReference(const XkCellReference& reference, quint32 keptBits)
{
    quint32 flags = quint32(reference.BaseColumn) << 16;
    auto flag = [&flags](bool on, quint32 bit) {
        if (on)
            flags |= bit;
    };
    flag(reference.FirstColumnAbsolute, c_FirstColumnAbsolute);
    flag(reference.FirstRowAbsolute, c_FirstRowAbsolute);
    flag(reference.LastColumnAbsolute, c_LastColumnAbsolute);
    flag(reference.LastRowAbsolute, c_LastRowAbsolute);
    flag(reference.FirstColumnAll, c_FirstColumnAll);
    flag(reference.FirstRowAll, c_FirstRowAll);
    flag(reference.LastColumnAll, c_LastColumnAll);
    flag(reference.LastRowAll, c_LastRowAll);
    flag(reference.ReadAsA1, c_ReadAsA1);
    flag(reference.Valid, c_Valid);
    flag(reference.Unprefixed, c_Unprefixed);
    m_Kind = (m_Kind & keptBits) | flags;
    m_Value.bits = quint64(reference.BaseRow) | (quint64(reference.FirstRow) << 16) | (quint64(reference.LastRow) << 32)
        | (quint64(reference.FirstColumn) << 48) | (quint64(reference.LastColumn) << 56);
}

XkCellReference XkToken::RToken::Reference() const
{
    XkCellReference reference;
    const quint64 bits = m_Value.bits;
    reference.BaseRow = quint16(bits);
    reference.FirstRow = quint16(bits >> 16);
    reference.LastRow = quint16(bits >> 32);
    reference.FirstColumn = quint8(bits >> 48);
    reference.LastColumn = quint8(bits >> 56);
    reference.BaseColumn = quint8(m_Kind >> 16);
    reference.FirstColumnAbsolute = HasFlag(c_FirstColumnAbsolute);
    reference.FirstRowAbsolute = HasFlag(c_FirstRowAbsolute);
    reference.LastColumnAbsolute = HasFlag(c_LastColumnAbsolute);
    reference.LastRowAbsolute = HasFlag(c_LastRowAbsolute);
    reference.FirstColumnAll = HasFlag(c_FirstColumnAll);
    reference.FirstRowAll = HasFlag(c_FirstRowAll);
    reference.LastColumnAll = HasFlag(c_LastColumnAll);
    reference.LastRowAll = HasFlag(c_LastRowAll);
    reference.ReadAsA1 = HasFlag(c_ReadAsA1);
    reference.Valid = HasFlag(c_Valid);
    reference.Unprefixed = HasFlag(c_Unprefixed);
    return reference;
}

// ---------------------------------------------------------------------------
// RToken: literal vectors

unsigned int XkToken::RToken::VectorType(unsigned int& count) const
{
    if (Type() != LiteralVectorToken)
        return c_NoVector;
    const unsigned int width = (m_Kind >> 8) & 0xF;
    count = width ? unsigned(m_Text.size()) / width : 0;
    return (m_Kind >> 4) & 0xF;
}

namespace {

// The element count of a vector of one of the encodings, else 0.
unsigned int CountIf(const XkToken::RToken& token, std::initializer_list<quint32> encodings)
{
    if (token.Type() != XkToken::LiteralVectorToken)
        return 0;
    const quint32 encoding = token.KindWord() & 0xFFF;
    for (quint32 accepted : encodings) {
        if (encoding == accepted)
            return unsigned(token.Text().size()) / ((encoding >> 8) & 0xF);
    }
    return 0;
}

} // namespace

XkReal XkToken::RToken::RealAt(unsigned int index) const
{
    if (index >= CountIf(*this, { c_ShortRealVector, c_LongRealVector }))
        return XkReal::Indefinite;
    XkReal value;
    const unsigned int width = (m_Kind >> 8) & 0xF;
    const char* in = m_Text.constData() + qsizetype(index) * width;
    if (width == unsigned(XkReal::c_Base85ShortLength))
        value.GetBase85Short(in, width);
    else
        value.GetBase85Long(in, width);
    return value;
}

XkInteger XkToken::RToken::IntegerAt(unsigned int index) const
{
    if (index >= CountIf(*this, { c_IntegerVector }))
        return XkInteger::Indefinite;
    quint32 word = 0;
    XkGetBase85(m_Text.constData() + qsizetype(index) * 5, 5, word);
    return XkInteger(qint32(word));
}

XkEnumeration XkToken::RToken::EnumerationAt(unsigned int index) const
{
    if (index >= CountIf(*this, { c_EnumerationVector }))
        return XkEnumeration::Indefinite;
    quint32 word = 0;
    XkGetBase85(m_Text.constData() + qsizetype(index) * 5, 5, word);
    return XkEnumeration(qint32(word));
}

XkLogical XkToken::RToken::LogicalAt(unsigned int index) const
{
    if (index >= CountIf(*this, { c_LogicalVector }))
        return XkLogical::Indefinite;
    XkLogical value;
    value.GetAsByte(m_Text.at(index));
    return value;
}

XkError XkToken::RToken::ErrorAt(unsigned int index) const
{
    if (index >= CountIf(*this, { c_ErrorVector }))
        return XkError::Indefinite;
    XkError value;
    value.GetAsByte(m_Text.at(index));
    return value;
}

void XkToken::RToken::GetVector(XkReal* values, unsigned int count) const
{
    const unsigned int n = std::min(count, CountIf(*this, { c_ShortRealVector, c_LongRealVector }));
    for (unsigned int index = 0; index < n; ++index)
        values[index] = RealAt(index);
}

void XkToken::RToken::GetVector(XkReal* values, unsigned int count, const XkUnit& unit) const
{
    const unsigned int n = std::min(count, CountIf(*this, { c_ShortRealVector, c_LongRealVector }));
    const double scale = unit->Scale();
    const double offset = unit->Offset();
    for (unsigned int index = 0; index < n; ++index) {
        const double stored = double(RealAt(index));
        const double converted = scale * stored + offset;
        const bool keep = XkReal::IsNaN(converted) && XkReal::IsNaN(stored) && (XkReal::BitsOf(stored) >> 63) == 0;
        values[index] = XkReal(keep ? stored : converted);
    }
}

void XkToken::RToken::GetVector(XkInteger* values, unsigned int count) const
{
    const unsigned int n = std::min(count, CountIf(*this, { c_IntegerVector }));
    for (unsigned int index = 0; index < n; ++index)
        values[index] = IntegerAt(index);
}

void XkToken::RToken::GetVector(XkEnumeration* values, unsigned int count) const
{
    const unsigned int n = std::min(count, CountIf(*this, { c_EnumerationVector }));
    for (unsigned int index = 0; index < n; ++index)
        values[index] = EnumerationAt(index);
}

void XkToken::RToken::GetVector(XkLogical* values, unsigned int count) const
{
    const unsigned int n = std::min(count, CountIf(*this, { c_LogicalVector }));
    for (unsigned int index = 0; index < n; ++index)
        values[index] = LogicalAt(index);
}

void XkToken::RToken::GetVector(XkError* values, unsigned int count) const
{
    const unsigned int n = std::min(count, CountIf(*this, { c_ErrorVector }));
    for (unsigned int index = 0; index < n; ++index)
        values[index] = ErrorAt(index);
}

bool XkToken::RToken::IsPluralNumber(bool zeroIsSingular) const
{
    if (Type() == IntegerToken) {
        const qint32 value = m_Value.integer;
        if (XkElementCode::IsSpecial(value))
            return false;
        if (value == 0)
            return !zeroIsSingular;
        return value > 1 || value < -1;
    }
    if (Type() == RealToken) {
        const double value = m_Value.real;
        if (!std::isfinite(value))
            return false;
        if (value == 0.0)
            return !zeroIsSingular;
        return std::fabs(value) >= 2.0;
    }
    return false;
}

QList<XkObjectNames> XkToken::RToken::Names() const
{
    QList<XkObjectNames> sets;
    if (Type() != UnknownNameToken || !Locale())
        return sets;
    const QString text = TextString();
    const XkLocaleInfo* language = Locale();
    XkObjectNames current(*language, QString(), QString(), QString(), QString());
    int form = 0;
    qsizetype index = 0;
    QString name;
    auto finishForm = [&] {
        if (form < XkObjectNames::c_FormCount && !name.isEmpty())
            current.SetText(XkNameForm(form), name);
        name.clear();
    };
    auto readSwitch = [&] {
        // U+0004, the language code, U+0001.
        qsizetype end = text.indexOf(QChar(c_TokenFormSeparator), index + 1);
        if (end < 0)
            end = text.size();
        const QString code = text.mid(index + 1, end - index - 1);
        if (const XkLocaleInfo* found = XkLanguageTable::FindLanguage(*Locale(), code))
            language = found;
        current = XkObjectNames(*language, QString(), QString(), QString(), QString());
        form = 0;
        index = end + 1;
    };
    if (text.startsWith(QChar(c_TokenLanguageSwitch)))
        readSwitch();
    while (index < text.size()) {
        const QChar c = text[index];
        if (c == QChar(c_TokenFormSeparator)) {
            finishForm();
            ++form;
            ++index;
        } else if (c == QChar(c_TokenLanguageSwitch)) {
            finishForm();
            sets.append(current);
            readSwitch();
        } else {
            name += c;
            ++index;
        }
    }
    finishForm();
    sets.append(current);
    return sets;
}

// ---------------------------------------------------------------------------
// RToken: mutators

void XkToken::RToken::Become(quint32 kindWord, const void* pointer)
{
    m_Kind = kindWord;
    m_Text.clear();
    m_Value.bits = 0;
    m_Value.pointer = pointer;
}

void XkToken::RToken::SetObject(XkNamedObject& object)
{
    Become(NameToken, &object);
}

void XkToken::RToken::SetReference(const XkCellReference& reference)
{
    PackReference(reference, 0xFF00000Fu);
}

void XkToken::RToken::ResolveUnknownName(XkCellReference& reference)
{
    m_Text.clear();
    m_Kind = CellReferenceToken;
    PackReference(reference, 0xF);
}

// The token keeps the object's id, never its address: the object may be
// gone when the token is written, and undo gives a re-created object its
// old id back.
void XkToken::RToken::MakeDestroyedName(const XkNamedObject& object)
{
    m_Value.bits = object.LiveId();
    m_Kind = (m_Kind & ~0xFu) | DestroyedNameToken;
}

void XkToken::RToken::SetPositionInGrid(int row, int column, int lastRow, int lastColumn)
{
    XkCellReference reference = Reference();
    auto place = [&reference](auto& field, int value, int maximum) {
        if (value < 0 || value > maximum)
            reference.Valid = false;
        else
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    };
    if (!reference.ReadAsA1) {
        const int rowDelta = row - int(reference.BaseRow);
        const int columnDelta = column - int(reference.BaseColumn);
        if (!reference.FirstRowAbsolute && !reference.FirstRowAll)
            place(reference.FirstRow, reference.FirstRow + rowDelta, XkCellReference::c_MaxRow);
        if (!reference.FirstColumnAbsolute && !reference.FirstColumnAll)
            place(reference.FirstColumn, reference.FirstColumn + columnDelta, XkCellReference::c_MaxColumn);
        if (!reference.LastRowAbsolute && !reference.LastRowAll)
            place(reference.LastRow, reference.LastRow + rowDelta, XkCellReference::c_MaxRow);
        if (!reference.LastColumnAbsolute && !reference.LastColumnAll)
            place(reference.LastColumn, reference.LastColumn + columnDelta, XkCellReference::c_MaxColumn);
        reference.ReadAsA1 = true;
    }
    if (reference.FirstRowAll)
        place(reference.FirstRow, lastRow, XkCellReference::c_MaxRow);
    if (reference.LastRowAll)
        place(reference.LastRow, lastRow, XkCellReference::c_MaxRow);
    if (reference.FirstColumnAll)
        place(reference.FirstColumn, lastColumn, XkCellReference::c_MaxColumn);
    if (reference.LastColumnAll)
        place(reference.LastColumn, lastColumn, XkCellReference::c_MaxColumn);
    place(reference.BaseRow, row, XkCellReference::c_MaxRow);
    place(reference.BaseColumn, column, XkCellReference::c_MaxColumn);
    SetReference(reference);
}

const XkNamedObject* XkToken::RToken::ResolveKeyword(XkNamedObject& context) const
{
    if (Type() == NameToken)
        return &Object();
    if (Type() != UnknownNameToken || !Locale())
        return nullptr;
    const XkSymbolTable* table = XkLanguageTable::Of(*Locale(), &context);
    if (!table)
        return nullptr;
    const XkObjectName name(*Locale(), TextString());
    XkNamedObject* found = table->Find(name, context.Parent(), HasFlag(c_Prefixed));
    if (!found || found->ObjectType() != XkNamedObject::ReservedWordObject)
        return nullptr;
    const_cast<RToken*>(this)->Become(NameToken, found);
    return found;
}

bool XkToken::RToken::ResolveAndTestKeyword(XkKeywordId id, XkNamedObject& context) const
{
    const XkNamedObject* object = ResolveKeyword(context);
    return object && object->ObjectType() == XkNamedObject::ReservedWordObject && object->PredefinedId() == int(id);
}

int XkToken::RToken::PeekKeywordAndResolve(XkNamedObject& context) const
{
    const XkNamedObject* object = ResolveKeyword(context);
    if (!object || object->ObjectType() != XkNamedObject::ReservedWordObject)
        return -1;
    return object->PredefinedId();
}

// ---------------------------------------------------------------------------
// RToken: equality and display

bool XkToken::RToken::operator==(const RToken& other) const
{
    if (this == &other)
        return true;
    if (Type() != other.Type())
        return false;
    switch (Type()) {
    case EndToken:
        return true;
    case IntegerToken:
        return m_Value.integer == other.m_Value.integer;
    case RealToken: {
        if (m_Value.real == other.m_Value.real)
            return true;
        // Special values compare by code: NaNs with the same top 16 bits.
        const quint64 a = m_Value.bits;
        const quint64 b = other.m_Value.bits;
        constexpr quint64 exponentAndQuiet = 0x7FF8000000000000ull;
        return (a & exponentAndQuiet) == exponentAndQuiet && (b & exponentAndQuiet) == exponentAndQuiet
            && (a >> 48) == (b >> 48);
    }
    case TextToken:
    case PlaceholderToken:
    case LiteralVectorToken:
        return (m_Kind & 0xFFF) == (other.m_Kind & 0xFFF) && m_Text == other.m_Text;
    case NameToken:
        return m_Value.pointer == other.m_Value.pointer;
    case UnknownNameToken:
        return m_Text == other.m_Text && m_Value.pointer == other.m_Value.pointer
            && HasFlag(c_Prefixed) == other.HasFlag(c_Prefixed);
    case CellReferenceToken:
        return m_Value.bits == other.m_Value.bits && (m_Kind & 0xFFFFF0) == (other.m_Kind & 0xFFFFF0);
    default:
        XK_INVALID_CASE(QStringLiteral("operator=="));
    }
}

QString XkToken::RToken::NumberText(const XkLocaleInfo& locale) const
{
    QString text;
    text.reserve(m_Text.size());
    for (char c : m_Text) {
        if (c == ',') {
            if (!locale.GroupSep().isNull())
                text += locale.GroupSep();
        } else if (c == '.') {
            text += locale.DecimalSep();
        } else if (c != '\0') {
            text += QLatin1Char(c);
        }
    }
    return text;
}

QString XkToken::RToken::VectorText(const XkLocaleInfo& locale, XkNameFormat format, const XkNamedObject* outer) const
{
    XkNumberTemplate numberTemplate = locale.NumberTemplate();
    if (format.IsInputFormat())
        numberTemplate.MakeParseable();
    unsigned int count = 0;
    const unsigned int code = VectorType(count);
    QString text;
    for (unsigned int index = 0; index < count; ++index) {
        if (index == 0)
            text += QLatin1Char(' ');
        else
            text += locale.ListSep() + QLatin1String(index % 5 == 0 ? "\n" : " ");
        switch (code) {
        case 2:
            text += locale.Format(IntegerAt(index), numberTemplate);
            break;
        case 3:
            text += locale.Format(RealAt(index), numberTemplate);
            break;
        case 6:
            text += locale.Format(XkReal(EnumerationAt(index)), numberTemplate);
            break;
        case 0:
            text += XkErrorType::NativeBase()->CreateValue(ErrorAt(index)).Text(locale, format, numberTemplate, outer);
            break;
        case 5: {
            const XkLogical value = LogicalAt(index);
            if (value == XkLogical::True)
                text += locale.FormatVariable(10, format, outer);
            else if (value == XkLogical::False)
                text += locale.FormatVariable(9, format, outer);
            else if (int(value) != XkElementCode::Empty)
                text += QLatin1Char('?');
            break;
        }
        default:
            XK_INVALID_CASE(QStringLiteral("VectorText"));
        }
    }
    return text;
}

QString XkToken::RToken::AsText(
    const XkLocaleInfo& locale, XkNameFormat format, const XkNamedObject* context, const XkNamedObject* outer) const
{
    if (HasFlag(c_Written))
        return TextString();
    switch (Type()) {
    case EndToken:
        return QString();
    case IntegerToken:
    case RealToken:
        return HasFlag(c_AsStored) ? TextString() : NumberText(locale);
    case TextToken:
        return (format.Word() & XkNameFormat::c_DefinitionUse) ? XkLocaleInfo::QuoteString(TextString()) : TextString();
    case NameToken: {
        const XkNamedObject& object = Object();
        if (HasFlag(c_FullNames))
            return NameListText(object.Names(), locale);
        if (locale.Model())
            return locale.Model()->Name(object, locale, format, context, outer);
        return object.Name();
    }
    case UnknownNameToken: {
        const QList<XkObjectNames> sets = Names();
        QString text;
        for (int index = 0; index < sets.size(); ++index) {
            if (index > 0)
                text += QLatin1Char('&');
            text += sets[index].AsText(index == 0 ? HasFlag(c_Prefixed) : true, false);
        }
        return text;
    }
    case UnparsedToken:
        return TextString();
    case PlaceholderToken:
        return XkLocaleInfo::QuotePlaceholder(TextString());
    case CellReferenceToken: {
        const XkCellReference reference = Reference();
        if (!reference.Valid)
            return locale.FormatVariable(c_ReferenceErrorVariable, format, outer);
        return XkLanguageTable::UsesR1C1(locale) ? reference.AsTextR1C1(locale) : reference.AsTextA1(locale);
    }
    case DestroyedNameToken:
        return QStringLiteral("<DestroyedNameToken:%1>").arg(m_Value.bits, 0, 16);
    case LiteralVectorToken:
        return VectorText(locale, format, outer);
    default:
        XK_INVALID_CASE(QStringLiteral("AsText"));
    }
}
