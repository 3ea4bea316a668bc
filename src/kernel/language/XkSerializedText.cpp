// XkSerializedText: writers and reader of the serialised definition text,
// serialised names and relative paths.
#include "kernel/language/XkSerializedText.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/language/XkCellReference.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>
#include <QSet>
#include <QVarLengthArray>
#include <cmath>

namespace {

using SerializedTextSpace = XkToken::WhiteSpaceAndAttrib;

// Where a predefined function id of an old text stands for a unit.
constexpr int c_SerializedTextOldUnitsVersion = 7;
constexpr int c_SerializedTextDegreeFunction = 75;
constexpr int c_SerializedTextRadianFunction = 76;
constexpr int c_SerializedTextDegreeUnit = 25;
constexpr int c_SerializedTextRadianUnit = 38;

[[noreturn]] void SerializedTextInvalid()
{
    throw XkUserException(QCoreApplication::translate("QObject", "Invalid serialisation.", "exception"));
}

QString SerializedTextMissing()
{
    return QCoreApplication::translate("QObject", "missing");
}

bool SerializedTextIsRecordCode(char16_t character)
{
    return character >= XkSerializedText::IntegerRecord && character <= XkSerializedText::LiteralVectorRecord;
}

// Field-level escapes cover what ends a field or a record; name-level
// escapes also cover the separators of names, paths and name forms.
bool SerializedTextEndsField(char16_t character)
{
    return character == XkSerializedText::c_EndOfText || character == XkSerializedText::c_FieldSeparator
        || (character >= 0xE && character <= XkSerializedText::c_Escape);
}

QString SerializedTextEscape(QStringView text, bool names)
{
    QString result;
    result.reserve(text.size());
    for (QChar character : text) {
        const char16_t code = character.unicode();
        if (names ? XkSerializedText::IsStructural(code) : SerializedTextEndsField(code)) {
            result += QChar(XkSerializedText::c_Escape);
            result += QChar(char16_t(code + 0x40));
        } else
            result += character;
    }
    return result;
}

QString SerializedTextLocaleText(const XkLocaleInfo* locale)
{
    return locale ? QString(locale->Locale().Id()) : QString();
}

QString SerializedTextHex(qint64 value)
{
    return QString::number(value, 16);
}

QLatin1Char SerializedTextFlag(bool on)
{
    return QLatin1Char(on ? '1' : '0');
}

// The one letter of a literal vector's element kind.
char SerializedTextVectorLetter(quint32 kindWord)
{
    switch (kindWord & 0xFFF) {
    case XkToken::RToken::c_ErrorVector:
        return '!';
    case XkToken::RToken::c_LogicalVector:
        return 'l';
    case XkToken::RToken::c_IntegerVector:
        return 'i';
    case XkToken::RToken::c_EnumerationVector:
        return 'e';
    case XkToken::RToken::c_ShortRealVector:
        return 'r';
    case XkToken::RToken::c_LongRealVector:
        return 'R';
    }
    XK_INVALID_CASE(QStringLiteral("AsSerialized"));
}

quint32 SerializedTextVectorKind(QChar letter)
{
    switch (letter.unicode()) {
    case '!':
        return XkToken::RToken::c_ErrorVector;
    case 'l':
        return XkToken::RToken::c_LogicalVector;
    case 'i':
        return XkToken::RToken::c_IntegerVector;
    case 'e':
        return XkToken::RToken::c_EnumerationVector;
    case 'r':
        return XkToken::RToken::c_ShortRealVector;
    case 'R':
        return XkToken::RToken::c_LongRealVector;
    }
    SerializedTextInvalid();
}

// Checks the encoded elements so that a damaged text never reaches the
// decoders: whole elements only, base-85 digits where they are used.
void SerializedTextCheckVector(quint32 kindWord, QStringView elements)
{
    const int width = int((kindWord >> 8) & 0xF);
    if (elements.size() % width != 0)
        SerializedTextInvalid();
    for (QChar character : elements)
        if (character.unicode() > 0x7E || character.unicode() < 0x20)
            SerializedTextInvalid();
    if (width == 1)
        return;
    for (qsizetype at = 0; at < elements.size(); at += 5) {
        quint32 word = 0;
        if (!XkGetBase85(elements.data() + at, 5, word))
            SerializedTextInvalid();
    }
}

quint32 SerializedTextHexField(QStringView field)
{
    bool ok = false;
    const quint32 value = field.toUInt(&ok, 16);
    if (!ok)
        SerializedTextInvalid();
    return value;
}

// Parses (form digit, language id, name) triples; a trailing incomplete
// triple and entries with a form digit out of range are left out.
XkObjectNameList SerializedTextNameTriples(QStringView text, XkSymbolTable& table)
{
    XkObjectNameList list;
    const QList<QStringView> parts = text.split(QChar(XkSerializedText::c_NameSeparator));
    for (qsizetype at = 0; at + 2 < parts.size(); at += 3) {
        const int form = parts[at].isEmpty() ? -1 : parts[at].front().unicode() - '0';
        if (form < NameForm || form > DummyNameForm)
            continue;
        XkLocaleInfo* language = table.AcquireLocale(XkLocaleId(parts[at + 1]));
        if (!language)
            continue;
        list.append(XkObjectNameAndForm(*language, XkSerializedText::Unescape(parts[at + 2]), XkNameForm(form)));
    }
    return list;
}

// One run of the reader over one text.
class SerializedTextReader
{
public:
    SerializedTextReader(XkTokens& tokens, XkDeserializeContext& context, const XkSerializedText::LiveObjects* live)
        : m_Tokens(tokens)
        , m_Context(context)
        , m_Live(live)
    {
        const XkDefinition* definition = tokens.Rep() ? tokens.Rep()->Definition() : nullptr;
        m_Defining = definition ? &definition->Owner() : nullptr;
        m_Model = m_Defining ? m_Defining->Model() : nullptr;
    }

    void Read(QStringView text)
    {
        if (text.isEmpty() || text.front().unicode() == XkSerializedText::c_EndOfText) {
            m_Tokens.Append(XkToken::CreateEnd(SerializedTextSpace::NoSpace()));
            return;
        }
        qsizetype position = 0;
        bool lastWasEnd = false;
        for (;;) {
            const char16_t code = text[position].unicode();
            if (!SerializedTextIsRecordCode(code))
                SerializedTextInvalid();
            ++position;
            m_Fields.clear();
            qsizetype start = position;
            for (;;) {
                const char16_t character
                    = position < text.size() ? text[position].unicode() : XkSerializedText::c_EndOfText;
                if (character == XkSerializedText::c_EndOfText || character == XkSerializedText::c_FieldSeparator
                    || SerializedTextIsRecordCode(character)) {
                    if (m_Fields.size() == XkSerializedText::c_MaxFields)
                        SerializedTextInvalid();
                    m_Fields.append(text.sliced(start, position - start));
                    if (character != XkSerializedText::c_FieldSeparator)
                        break;
                    start = ++position;
                } else
                    ++position;
            }
            lastWasEnd = code == XkSerializedText::EndRecord;
            m_Tokens.Append(Token(code));
            if (position >= text.size() || text[position].unicode() == XkSerializedText::c_EndOfText)
                break;
        }
        if (!lastWasEnd)
            m_Tokens.Append(XkToken::CreateEnd(SerializedTextSpace::NoSpace()));
    }

private:
    QStringView Field(int index) const { return index < m_Fields.size() ? m_Fields[index] : QStringView(); }
    SerializedTextSpace WhiteSpace() const { return SerializedTextSpace(Field(0)); }
    XkToken Missing() const { return XkToken(WhiteSpace(), SerializedTextMissing(), XkToken::PlaceholderToken); }
    XkToken Name(XkNamedObject& object) const { return XkToken(WhiteSpace(), object, false); }
    XkSymbolTable& Table() const { return m_Model->SymbolTable(); }

    const XkLocaleInfo& Locale(QStringView id) const
    {
        if (const XkLocaleInfo* locale = Table().Locales().Find(XkLocaleId(id), true))
            return *locale;
        return *Table().Locales().English();
    }

    XkNamedObject* DirectoryEntry(quint32 id) const
    {
        return dynamic_cast<XkNamedObject*>(m_Model->ElementDirectory().At(id));
    }

    XkNamedObject* LiveObject(QStringView address)
    {
        if (!m_Live) {
            m_OwnLive.AddModel(*m_Model);
            m_Live = &m_OwnLive;
        }
        return m_Live->Find(address);
    }

    XkToken Token(char16_t code)
    {
        switch (code) {
        case XkSerializedText::IntegerRecord: {
            const QString text = XkSerializedText::Unescape(Field(1));
            return XkToken(WhiteSpace(), text, XkSerializedText::ReadInteger(text));
        }
        case XkSerializedText::RealRecord: {
            const QString text = XkSerializedText::Unescape(Field(1));
            XkReal value;
            if (!XkSerializedText::ReadReal(text, value))
                SerializedTextInvalid();
            return XkToken(WhiteSpace(), text, value, false);
        }
        case XkSerializedText::TextRecord:
            return XkToken(WhiteSpace(), XkSerializedText::Unescape(Field(1)), XkToken::TextToken);
        case XkSerializedText::PlaceholderRecord:
            return XkToken(WhiteSpace(), XkSerializedText::Unescape(Field(1)), XkToken::PlaceholderToken);
        case XkSerializedText::EndRecord:
            m_Mapping = false;
            return XkToken::CreateEnd(WhiteSpace());
        case XkSerializedText::CellReferenceRecord:
            return XkToken(WhiteSpace(), CellReference());
        case XkSerializedText::LiteralVectorRecord:
            return LiteralVector();
        }
        // Everything else refers to the model.
        if (!m_Model)
            return Missing();
        switch (code) {
        case XkSerializedText::UnknownNameRecord:
            return XkToken(WhiteSpace(), XkSerializedText::Unescape(Field(1)), Locale(Field(2)), Field(3) == u"1",
                Field(4) == u"1");
        case XkSerializedText::FunctionRecord:
            return Function();
        case XkSerializedText::KeywordRecord: {
            const quint32 id = SerializedTextHexField(Field(1));
            XkNamedObject* keyword
                = id < quint32(XkSymbolTable::c_PredefinedKeywords) ? Table().PredefinedKeyword(int(id)) : nullptr;
            return keyword ? Name(*keyword) : Missing();
        }
        case XkSerializedText::AddressRecord:
            return Address();
        case XkSerializedText::DestroyedAddressRecord: {
            XkNamedObject* object = LiveObject(Field(1));
            return object ? Name(*object) : Missing();
        }
        case XkSerializedText::PathRecord:
            return Path();
        case XkSerializedText::UnparsedRecord:
            qDebug("*** Unexpected unparsed tokens *** of %ls",
                qUtf16Printable(m_Defining ? m_Defining->DebugName() : QString()));
            return XkToken(XkSerializedText::Unescape(Field(0)), Locale(Field(1)));
        case XkSerializedText::ElementIdRecord:
            return ElementId();
        }
        XK_INVALID_CASE(QStringLiteral("Deserialize"));
    }

    XkToken Function()
    {
        const QStringView idText = Field(1);
        if (idText.startsWith(u'-')) {
            SerializedTextHexField(idText.sliced(1));
            const QString name = XkSerializedText::Unescape(Field(3));
            const XkLocaleInfo& language
                = Field(2) == u"en" ? *Table().Locales().English() : *Table().Locales().Neutral();
            XkNamedObject* globals = Table().PredefinedSubmodel(XkSymbolTable::c_GlobalsSubmodel);
            XkNamedObject* function
                = globals ? Table().FindChild(globals, XkObjectName(language, name), false) : nullptr;
            if (!function || function->Kind() != XkNamedObject::FunctionObject)
                throw XkUserException(
                    QCoreApplication::translate("QObject", "Plug-in function %1 not found. Please install plug-in file")
                        .arg(name));
            return Name(*function);
        }
        const quint32 id = SerializedTextHexField(idText);
        XkNamedObject* object = nullptr;
        if (XkSerializable::c_LoadVersion <= c_SerializedTextOldUnitsVersion && id == c_SerializedTextDegreeFunction)
            object = Table().PredefinedUnit(c_SerializedTextDegreeUnit);
        else if (XkSerializable::c_LoadVersion <= c_SerializedTextOldUnitsVersion
            && id == c_SerializedTextRadianFunction)
            object = Table().PredefinedUnit(c_SerializedTextRadianUnit);
        else if (id < quint32(XkSymbolTable::c_PredefinedFunctions))
            object = Table().PredefinedFunction(int(id));
        return object ? Name(*object) : Missing();
    }

    XkToken Address()
    {
        XkNamedObject* object = LiveObject(Field(1));
        if (!object) {
            qDebug("%s *** Cannot map object %ls ***", "Deserialize", qUtf16Printable(Field(1).toString()));
            return Missing();
        }
        if (object->Kind() == XkNamedObject::IndexObject && object->Parent() != m_Defining) {
            qDebug() << "Deserialize"
                     << "*** Index" << object->DebugName() << "has the wrong parent"
                     << (m_Defining ? m_Defining->DebugName() : QString());
            return XkToken(WhiteSpace(), object->Names());
        }
        return Name(*object);
    }

    XkToken Path()
    {
        const quint32 stored = SerializedTextHexField(Field(1));
        XkNamedObject* original = DirectoryEntry(stored);
        quint32 mapped = stored;
        m_Context.MapId(mapped);
        XkNamedObject* now = DirectoryEntry(mapped);
        if (now && now != original)
            return Name(*now);
        XkNamedObject* start = m_Defining;
        if (!start || start->Kind() == XkNamedObject::ProbeObject)
            start = Table().PredefinedSubmodel(XkSymbolTable::c_ModelSubmodel);
        if (!start)
            return Missing();
        XkNamedObject* fallback = XkSerializable::c_PastingIntoSameDocument ? original : nullptr;
        XkNamedObject* found
            = XkSerializedText::FindBySerializedPath(*start, XkSerializedText::Unescape(Field(2)), fallback, true);
        return found ? Name(*found) : Missing();
    }

    XkToken ElementId()
    {
        quint32 id = SerializedTextHexField(Field(1));
        if (m_Mapping)
            m_Context.MapId(id);
        if (XkNamedObject* object = DirectoryEntry(id))
            return Name(*object);
        // One character, the language id text, a character 0 or 1, the name.
        const QString discarded = m_Context.NameOfDiscarded(id);
        if (!discarded.isEmpty()) {
            qsizetype split = 1;
            while (split < discarded.size() && discarded[split].unicode() > 1)
                ++split;
            if (split < discarded.size()) {
                XkLocaleInfo* language = Table().AcquireLocale(XkLocaleId(QStringView(discarded).sliced(1, split - 1)));
                if (language)
                    return XkToken(WhiteSpace(), discarded.sliced(split + 1), *language, true, false);
            }
        }
        qDebug() << "Deserialize"
                 << " *** Cannot map object from Id" << id << "in definition of"
                 << (m_Defining ? m_Defining->DebugName() : QString());
        return Missing();
    }

    XkCellReference CellReference() const
    {
        XkCellReference reference;
        QString flags = Field(7).toString();
        if (flags.size() < 7 || flags[6] != QLatin1Char('1'))
            return reference;
        if (flags.size() == 7)
            flags += QStringLiteral("0000");
        if (flags.size() != 11)
            SerializedTextInvalid();
        int numbers[6];
        for (int index = 0; index < 6; ++index) {
            bool ok = false;
            numbers[index] = Field(index + 1).toInt(&ok);
            const int limit = index % 2 == 0 ? XkCellReference::c_MaxRow : XkCellReference::c_MaxColumn;
            if (!ok || numbers[index] < 0 || numbers[index] > limit)
                SerializedTextInvalid();
        }
        reference.BaseRow = quint16(numbers[0]);
        reference.BaseColumn = quint8(numbers[1]);
        reference.FirstRow = quint16(numbers[2]);
        reference.FirstColumn = quint8(numbers[3]);
        reference.LastRow = quint16(numbers[4]);
        reference.LastColumn = quint8(numbers[5]);
        bool* const targets[]
            = { &reference.FirstRowAbsolute, &reference.FirstColumnAbsolute, &reference.LastRowAbsolute,
                  &reference.LastColumnAbsolute, &reference.ReadAsA1, &reference.Unprefixed, &reference.Valid,
                  &reference.FirstRowAll, &reference.FirstColumnAll, &reference.LastRowAll, &reference.LastColumnAll };
        for (int index = 0; index < 11; ++index)
            *targets[index] = flags[index] == QLatin1Char('1');
        return reference;
    }

    XkToken LiteralVector() const
    {
        const QStringView field = Field(1);
        if (field.isEmpty())
            SerializedTextInvalid();
        const quint32 kindWord = SerializedTextVectorKind(field.front());
        const QStringView elements = field.sliced(1);
        SerializedTextCheckVector(kindWord, elements);
        return XkToken(WhiteSpace(), new XkToken::RToken(kindWord, elements.toLatin1()));
    }

    XkTokens& m_Tokens;
    XkDeserializeContext& m_Context;
    const XkSerializedText::LiveObjects* m_Live;
    XkSerializedText::LiveObjects m_OwnLive;
    XkNamedObject* m_Defining = nullptr;
    XkModel* m_Model = nullptr;
    bool m_Mapping = true;
    QVarLengthArray<QStringView, XkSerializedText::c_MaxFields> m_Fields;
};

} // namespace

// -- Live objects ----------------------------------------------------------------

void XkSerializedText::LiveObjects::Add(XkNamedObject& object)
{
    m_Snapshot.insert(object.LiveId(), &object);
}

void XkSerializedText::LiveObjects::Add(const QString& addressText, XkNamedObject& object)
{
    if (const XkLiveId id = XkSerializable::AddressFromHex(addressText))
        m_Snapshot.insert(id, &object);
}

void XkSerializedText::LiveObjects::AddModel(const XkModel& model)
{
    m_Model = &model;
}

XkNamedObject* XkSerializedText::LiveObjects::Find(QStringView addressText) const
{
    const XkLiveId id = XkSerializable::AddressFromHex(addressText);
    if (id == 0)
        return nullptr;
    if (XkNamedObject* object = m_Snapshot.value(id, nullptr))
        return object;
    XkNamedObject* object = XkLiveRegistry::Instance().Resolve<XkNamedObject>(id);
    return object && (!m_Model || object->Model() == m_Model) ? object : nullptr;
}

// -- Writers -------------------------------------------------------------------

QString XkSerializedText::Record(const XkToken::RToken& token, const SerializedTextSpace& space,
    const XkNamedObject* defining, bool allCellFlags, const char* writer)
{
    const QChar separator(c_FieldSeparator);
    const auto start = [&space](RecordCode code) { return QChar(char16_t(code)) + space.Text(); };
    switch (token.Type()) {
    case XkToken::EndToken:
        return space.Length() == 0 ? QString() : start(EndRecord);
    case XkToken::IntegerToken:
        return start(IntegerRecord) + separator + Escape(token.TextString());
    case XkToken::RealToken:
        return start(RealRecord) + separator + Escape(token.TextString());
    case XkToken::TextToken:
        return start(TextRecord) + separator + Escape(token.TextString());
    case XkToken::PlaceholderToken:
        return start(PlaceholderRecord) + separator + Escape(token.TextString());
    case XkToken::UnknownNameToken:
        return start(UnknownNameRecord) + separator + Escape(token.TextString()) + separator
            + SerializedTextLocaleText(token.Locale()) + separator
            + SerializedTextFlag(token.HasFlag(XkToken::RToken::c_Prefixed)) + separator
            + SerializedTextFlag(token.HasFlag(XkToken::RToken::c_Plain));
    case XkToken::UnparsedToken:
        if (token.Text().isEmpty())
            return QString();
        return QChar(char16_t(UnparsedRecord)) + Escape(token.TextString()) + separator
            + SerializedTextLocaleText(token.Locale());
    case XkToken::SerializedToken:
        return token.TextString();
    case XkToken::CellReferenceToken: {
        const XkCellReference reference = token.Reference();
        QString record = start(CellReferenceRecord);
        for (int number : { int(reference.BaseRow), int(reference.BaseColumn), int(reference.FirstRow),
                 int(reference.FirstColumn), int(reference.LastRow), int(reference.LastColumn) })
            record += separator + QString::number(number);
        record += separator;
        for (bool flag : { reference.FirstRowAbsolute, reference.FirstColumnAbsolute, reference.LastRowAbsolute,
                 reference.LastColumnAbsolute, reference.ReadAsA1, reference.Unprefixed, reference.Valid })
            record += SerializedTextFlag(flag);
        if (allCellFlags)
            for (bool flag :
                { reference.FirstRowAll, reference.FirstColumnAll, reference.LastRowAll, reference.LastColumnAll })
                record += SerializedTextFlag(flag);
        return record;
    }
    case XkToken::LiteralVectorToken:
        return start(LiteralVectorRecord) + separator + QLatin1Char(SerializedTextVectorLetter(token.KindWord()))
            + QString::fromLatin1(token.Text());
    case XkToken::DestroyedNameToken:
        if (XkSerializable::c_NondiscardingDelete || XkSerializable::c_UseAddressMap)
            return start(XkSerializable::c_NondiscardingDelete ? DestroyedAddressRecord : AddressRecord) + separator
                + QString::number(token.DestroyedId(), 16);
        // The object is gone: its element id can no longer be asked for, and
        // the reader would find nothing under it either.
        return start(PlaceholderRecord) + separator + Escape(SerializedTextMissing());
    case XkToken::NameToken:
        break;
    default:
        return QString();
    }

    const XkNamedObject& object = token.Object();
    switch (object.Kind()) {
    case XkNamedObject::ReservedWordObject: {
        const int id = object.PredefinedId();
        if (XkSerializable::c_StoreVersion > c_LastEarlyStoreVersion || id < c_FirstLateKeyword)
            return start(KeywordRecord) + separator + SerializedTextHex(id);
        return start(PlaceholderRecord) + separator + QChar(0x2026);
    }
    case XkNamedObject::FunctionObject:
        if (object.IsScriptFunction())
            break;
        if (const int id = object.PredefinedId(); id >= 0)
            return start(FunctionRecord) + separator + SerializedTextHex(id);
        else {
            QString record = start(FunctionRecord) + separator + QLatin1Char('-') + SerializedTextHex(-qint64(id));
            for (const XkObjectNameAndForm& entry : object.Names()) {
                const QString code = entry.Language().LanguageCode();
                if (code.isEmpty() || code == QLatin1String("en"))
                    return record + separator + code + separator + Escape(entry.Text());
            }
            qDebug("%s *** Plug-in has no name", writer);
            return record + separator + separator;
        }
    default:
        break;
    }
    if (XkSerializable::c_CopyOperation) {
        if (object.Kind() == XkNamedObject::IndexObject) {
            const XkToken unknown(space, object.Names());
            return Record(*unknown.Rep(), space, defining, allCellFlags, writer);
        }
        QString record = start(PathRecord) + separator + SerializedTextHex(object.ElementId());
        if (defining)
            record += separator + Escape(SerializedRelativePath(*defining, object));
        return record;
    }
    if (XkSerializable::c_NondiscardingDelete || XkSerializable::c_UseAddressMap)
        return start(AddressRecord) + separator + XkSerializable::AddressToHex(&object);
    return start(ElementIdRecord) + separator + SerializedTextHex(object.ElementId());
}

QString XkSerializedText::AsSerialized(
    const XkToken::RToken& token, const SerializedTextSpace& space, const XkNamedObject* defining)
{
    return Record(token, space, defining, false, "AsSerialized");
}

QString XkSerializedText::AsSerialized(const XkToken& token, const XkNamedObject* defining)
{
    if (token.IsNull())
        return token.Space().Length() == 0 ? QString() : QChar(char16_t(EndRecord)) + token.Space().Text();
    return AsSerialized(*token.Rep(), token.Space(), defining);
}

void XkSerializedText::Serialize(
    QIODevice& device, const XkToken::RToken& token, const SerializedTextSpace& space, const XkNamedObject* defining)
{
    device.write(Record(token, space, defining, true, "Serialize").toUtf8());
}

QString XkSerializedText::AsSerialized(XkTokenlist& list)
{
    list.Finalize();
    QString text;
    for (const XkToken& token : list.Tokens())
        text += AsSerialized(token, &list.Context());
    return text;
}

QString XkSerializedText::AsSerializedNoSpacing(XkTokenlist& list)
{
    list.Finalize();
    QString text;
    for (const XkToken& token : list.Tokens())
        if (!token.IsNull())
            text += AsSerialized(*token.Rep(), SerializedTextSpace::NoSpace(), &list.Context());
    return text;
}

// -- Reader --------------------------------------------------------------------

void XkSerializedText::Deserialize(
    XkTokens& tokens, QStringView text, XkDeserializeContext& context, const LiveObjects* live)
{
    SerializedTextReader(tokens, context, live).Read(text);
}

void XkSerializedText::Deserialize(XkDefinition& definition, QStringView text, XkDeserializeContext& context)
{
    struct PreventRefresh
    {
        bool saved = XkDefinition::c_PreventRefresh;
        PreventRefresh() { XkDefinition::c_PreventRefresh = true; }
        ~PreventRefresh() { XkDefinition::c_PreventRefresh = saved; }
    } preventRefresh;
    XkTokens tokens(definition);
    Deserialize(tokens, text, context);
    if (definition.IsMainDefinition()) {
        XkDefinition::KeepParts keep;
        definition.FilterProlog(tokens, keep, ParseStored);
        definition.SetFlag(XkDefinition::Parsed, false);
        if (!keep.testFlag(XkDefinition::KeepDefinition))
            definition.SetTokens(tokens);
    } else {
        definition.SetFlag(XkDefinition::Parsed, false);
        definition.SetTokens(tokens);
    }
    definition.SetFlag(XkDefinition::Parsed, true);
}

// -- Literal texts -------------------------------------------------------------

XkInteger XkSerializedText::ReadInteger(QStringView text)
{
    if (text.isEmpty())
        return XkInteger::Empty;
    if (text == u"?")
        return XkInteger::Indefinite;
    if (text == u"-?")
        return XkInteger::MinusInfinity;
    if (text == u"+?")
        return XkInteger::PlusInfinity;
    qsizetype position = 0;
    const bool negative = text[0] == QLatin1Char('-');
    if (negative || text[0] == QLatin1Char('+'))
        ++position;
    qint64 magnitude = 0;
    constexpr qint64 finiteLimit = 2147483645;
    for (; position < text.size() && text[position].isDigit() && text[position].unicode() < 0x80; ++position)
        magnitude = qMin(magnitude * 10 + (text[position].unicode() - '0'), finiteLimit + 1);
    if (magnitude > finiteLimit)
        return negative ? XkInteger::MinusInfinity : XkInteger::PlusInfinity;
    return XkInteger(qint32(negative ? -magnitude : magnitude));
}

bool XkSerializedText::ReadReal(QStringView text, XkReal& value)
{
    if (text.isEmpty())
        return value = XkReal::Empty, true;
    if (text == u"?")
        return value = XkReal::Indefinite, true;
    if (text == u"-?")
        return value = XkReal::MinusInfinity, true;
    if (text == u"+?")
        return value = XkReal::PlusInfinity, true;
    const auto isDigit
        = [&text](qsizetype at) { return at < text.size() && text[at].unicode() >= '0' && text[at].unicode() <= '9'; };
    qsizetype position = 0;
    double sign = 1.0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))
        sign = text[position++] == QLatin1Char('-') ? -1.0 : 1.0;
    double mantissa = 0.0;
    for (; isDigit(position) || (position < text.size() && text[position] == QLatin1Char(',')); ++position)
        if (text[position] != QLatin1Char(','))
            mantissa = mantissa * 10.0 + (text[position].unicode() - '0');
    int decimals = 0;
    if (position < text.size() && text[position] == QLatin1Char('.'))
        for (++position; isDigit(position); ++position, ++decimals)
            mantissa = mantissa * 10.0 + (text[position].unicode() - '0');
    int exponent = 0;
    if (position < text.size() && text[position] == QLatin1Char('e')) {
        ++position;
        int exponentSign = 1;
        if (position < text.size() && (text[position] == QLatin1Char('-') || text[position] == QLatin1Char('+')))
            exponentSign = text[position++] == QLatin1Char('-') ? -1 : 1;
        // Beyond a few thousand the result is zero or infinite anyway.
        for (; isDigit(position); ++position)
            exponent = qMin(exponent * 10 + (text[position].unicode() - '0'), 100000);
        exponent *= exponentSign;
    }
    if (position != text.size())
        return false;
    // Dividing by an exact power of ten rounds once, so 12345 and -2 give
    // exactly 123.45.
    const int scale = exponent - decimals;
    const double result = scale < 0 ? mantissa / std::pow(10.0, -scale) : mantissa * std::pow(10.0, scale);
    value = XkReal(sign * result);
    return true;
}

// -- Names and paths -------------------------------------------------------------

QString XkSerializedText::SerializedNames(const XkNamedObject& object)
{
    QString text;
    const QChar separator(c_NameSeparator);
    bool first = true;
    for (const XkObjectNameAndForm& entry : object.Names()) {
        if (!first)
            text += separator;
        first = false;
        text += QChar(char16_t('0' + int(entry.Form())));
        text += separator + SerializedTextLocaleText(&entry.Language()) + separator
            + SerializedTextEscape(entry.Text(), true);
    }
    return text;
}

QString XkSerializedText::SerializedRelativePath(const XkNamedObject& defining, const XkNamedObject& target)
{
    QSet<const XkNamedObject*> targetLine;
    for (const XkNamedObject* step = &target; step; step = step->Parent())
        targetLine.insert(step);
    QString path;
    const XkNamedObject* ancestor = &defining;
    while (ancestor && !targetLine.contains(ancestor)) {
        path += QChar(c_PathSeparator);
        ancestor = ancestor->Parent();
    }
    if (ancestor == &target)
        return path + QChar(c_PathSeparator) + SerializedNames(target);
    QStringList steps;
    for (const XkNamedObject* step = &target; step && step != ancestor; step = step->Parent())
        steps.prepend(SerializedNames(*step));
    return path + steps.join(QChar(c_PathSeparator));
}

XkNamedObject* XkSerializedText::FindBySerializedPath(
    XkNamedObject& start, QStringView path, XkNamedObject* fallback, bool acquire)
{
    XkNamedObject* current = &start;
    qsizetype position = 0;
    for (; position < path.size() && path[position].unicode() == c_PathSeparator && current; ++position)
        current = current->Parent();
    if (current) {
        const QStringView rest = path.sliced(position);
        if (rest.isEmpty())
            return current;
        for (QStringView step : rest.split(QChar(c_PathSeparator))) {
            current = FindChildBySerializedNames(*current, step);
            if (!current)
                break;
        }
        if (current)
            return current;
    }
    if (fallback)
        return fallback;
    XkModel* model = start.Model();
    if (!model)
        return nullptr;
    const qsizetype lastStep = path.lastIndexOf(QChar(c_PathSeparator));
    const XkObjectNameList names = SerializedTextNameTriples(path.sliced(lastStep + 1), model->SymbolTable());
    if (names.isEmpty())
        return nullptr;
    return acquire ? model->SymbolTable().Acquire(names, start.Parent(), true)
                   : model->SymbolTable().Find(names, start.Parent(), true);
}

XkNamedObject* XkSerializedText::FindChildBySerializedNames(XkNamedObject& parent, QStringView names)
{
    XkModel* model = parent.Model();
    if (!model)
        return nullptr;
    const XkObjectNameList list = SerializedTextNameTriples(names, model->SymbolTable());
    return list.isEmpty() ? nullptr : model->SymbolTable().FindChild(&parent, list);
}

// -- Written element lists ---------------------------------------------------------

bool XkSerializedText::ReorderListElements(const XkTokens& tokens, const QVector<int>& order, XkTokenlist& list)
{
    enum
    {
        Start,
        AfterSubset,
        Collecting,
        AfterElement,
    } state
        = Start;
    QList<XkToken> elements;
    for (const XkToken& token : tokens.List()) {
        if (token.Type() == XkToken::EndToken) {
            list.Add(token);
            return true;
        }
        if (token.Type() != XkToken::NameToken)
            return false;
        const XkNamedObject& object = token.Rep()->Object();
        if (object.Kind() == XkNamedObject::ReservedWordObject) {
            switch (object.PredefinedId()) {
            case XkKeyword::LeftBracket:
                list.Add(token);
                state = Collecting;
                continue;
            case XkKeyword::ListSep:
                state = Collecting;
                continue;
            case XkKeyword::RightBracket: {
                bool first = true;
                for (int position : order) {
                    if (position < 0 || position >= elements.size())
                        continue;
                    if (!first)
                        list.AddListSep(SerializedTextSpace::NoSpace());
                    first = false;
                    XkToken element = elements[position];
                    element.SetSpace(SerializedTextSpace::NoSpace());
                    list.Add(element);
                }
                elements.clear();
                list.Add(token);
                state = Start;
                continue;
            }
            case XkKeyword::Intervals:
            case XkKeyword::Fixpoints:
            case XkKeyword::Stages:
            case XkKeyword::Locked:
                list.Add(token);
                continue;
            case XkKeyword::Subset:
                list.Add(token);
                state = AfterSubset;
                continue;
            case c_ObjectListKeyword:
                return false;
            default:
                break;
            }
        }
        // A function inside the brackets (the "level" function among them)
        // makes an expression, which cannot be reordered as a whole.
        if (state == Collecting && object.Kind() != XkNamedObject::FunctionObject) {
            elements.append(token);
            state = AfterElement;
        } else if (state == AfterSubset && object.Kind() == XkNamedObject::TypeObject)
            list.Add(token);
        else
            return false;
    }
    return false;
}

// -- Field escapes ---------------------------------------------------------------

QString XkSerializedText::Escape(QStringView text)
{
    return SerializedTextEscape(text, false);
}

QString XkSerializedText::Unescape(QStringView text)
{
    if (!text.contains(QChar(c_Escape)))
        return text.toString();
    QString result;
    result.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].unicode() == c_Escape && at + 1 < text.size()) {
            const char16_t original = char16_t(text[at + 1].unicode() - 0x40);
            if (text[at + 1].unicode() >= 0x40 && IsStructural(original)) {
                result += QChar(original);
                ++at;
                continue;
            }
        }
        result += text[at];
    }
    return result;
}
