// XkSerializedText: the compact, language-independent stored form of a
// definition's tokens (documents, undo snapshots, scenarios, clipboard), its
// writers, its reader, and the serialised names and paths of objects.
#pragma once

#include "foundation/XkLiveRegistry.h"
#include "kernel/language/XkToken.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVector>
#include <QtGlobal>

class QIODevice;
class XkDefinition;
class XkDeserializeContext;
class XkModel;
class XkNamedObject;
class XkTokenlist;
class XkTokens;

// The text is a run of records, one per token, with no separator between
// records. A record is its code character (U+000E to U+001C, see
// RecordCode) followed by up to eight fields, each after the first
// introduced by U+0002. Field 0 is the token's white space (line breaks,
// tabs, spaces), except for unparsed text.
//
// Free text inside a field (text literals, names, placeholders, unparsed
// text, paths) may hold the structural characters U+0000 to U+0004 and
// U+000E to U+001C; each is written as U+001D followed by the character
// plus 0x40, and U+001D itself the same way, so every text reads back as
// written.
class XkSerializedText
{
public:
    static constexpr char16_t c_EndOfText = 0x0;
    static constexpr char16_t c_NameSeparator = 0x1;
    static constexpr char16_t c_FieldSeparator = 0x2;
    static constexpr char16_t c_PathSeparator = 0x3;
    static constexpr char16_t c_LanguageSwitch = 0x4;
    static constexpr char16_t c_Escape = 0x1D;
    static constexpr int c_MaxFields = 8;
    // Keyword ids from here on are unknown to store version 54 and older.
    static constexpr int c_FirstLateKeyword = 83;
    static constexpr int c_ObjectListKeyword = 83;
    static constexpr int c_LastEarlyStoreVersion = 54;

    enum RecordCode : char16_t
    {
        IntegerRecord = 14,
        RealRecord = 15,
        TextRecord = 16,
        UnknownNameRecord = 17,
        PlaceholderRecord = 18,
        FunctionRecord = 19,
        KeywordRecord = 20,
        AddressRecord = 21,
        DestroyedAddressRecord = 22,
        EndRecord = 23,
        PathRecord = 24,
        UnparsedRecord = 25,
        CellReferenceRecord = 26,
        ElementIdRecord = 27,
        LiteralVectorRecord = 28,
    };

    // The objects that address records (codes 21 and 22) may name: a view
    // over the live-object registry (named objects only, of one model once
    // AddModel named it), plus the objects a snapshot knew under ids of its
    // own. An id is only ever looked up, never turned into a pointer, so a
    // document or the clipboard cannot choose an object.
    class LiveObjects
    {
    public:
        // An object found under its own id even outside the model.
        void Add(XkNamedObject& object);
        // An object that a snapshot knew under another id.
        void Add(const QString& addressText, XkNamedObject& object);
        // Registry objects count only when they belong to the model.
        void AddModel(const XkModel& model);
        XkNamedObject* Find(QStringView addressText) const;

    private:
        const XkModel* m_Model = nullptr;
        QHash<XkLiveId, XkNamedObject*> m_Snapshot;
    };

    // -- Writers ---------------------------------------------------------------
    // One record; the defining object is the object whose definition holds
    // the token (references to other objects may be written relative to it).
    static QString AsSerialized(
        const XkToken::RToken& token, const XkToken::WhiteSpaceAndAttrib& space, const XkNamedObject* defining);
    static QString AsSerialized(const XkToken& token, const XkNamedObject* defining);
    // The same record as UTF-8 bytes; cell references keep all eleven flags.
    static void Serialize(QIODevice& device, const XkToken::RToken& token, const XkToken::WhiteSpaceAndAttrib& space,
        const XkNamedObject* defining);
    // Finalises the list, then every token with its own white space, or
    // with none.
    static QString AsSerialized(XkTokenlist& list);
    static QString AsSerializedNoSpacing(XkTokenlist& list);

    // -- Reader ----------------------------------------------------------------
    // Appends the tokens of the text to the sequence, whose definition gives
    // the defining object and the model; the sequence always ends with an
    // end token. Malformed text raises XkUserException "Invalid
    // serialisation." (the tokens read before stay). Addresses are resolved
    // through live, or through the model's objects when live is null.
    static void Deserialize(
        XkTokens& tokens, QStringView text, XkDeserializeContext& context, const LiveObjects* live = nullptr);
    // Sets the definition's tokens from the text, filtering the prolog of a
    // main definition.
    static void Deserialize(XkDefinition& definition, QStringView text, XkDeserializeContext& context);

    // -- Literal texts ---------------------------------------------------------
    // Empty, "?", "-?", "+?" or a signed decimal; reading stops at the first
    // character that is no digit.
    static XkInteger ReadInteger(QStringView text);
    // The same special forms, or a signed mantissa ("," skipped, "." and
    // digits) with an optional "e" exponent; false when characters are left.
    static bool ReadReal(QStringView text, XkReal& value);

    // -- Names and paths -------------------------------------------------------
    // One entry per name: the form digit, U+0001, the language id text,
    // U+0001, the name; entries joined by U+0001.
    static QString SerializedNames(const XkNamedObject& object);
    // From the defining object to the target: a U+0003 per step up to the
    // common ancestor (one more when the target is that ancestor), then the
    // serialised names of each object down to the target.
    static QString SerializedRelativePath(const XkNamedObject& defining, const XkNamedObject& target);
    static XkNamedObject* FindBySerializedPath(
        XkNamedObject& start, QStringView path, XkNamedObject* fallback, bool acquire);
    static XkNamedObject* FindChildBySerializedNames(XkNamedObject& parent, QStringView names);

    // -- Written element lists --------------------------------------------------
    // Copies a list type's definition into the list with its bracketed
    // elements in a new order: each entry of order is the position, among
    // the elements collected between "[" and "]", of the element that goes
    // there (negative entries are skipped). Every element must be a single
    // name token and elements must be separated by ","; false, with the list
    // incomplete, for a definition of any other shape.
    static bool ReorderListElements(const XkTokens& tokens, const QVector<int>& order, XkTokenlist& list);

    // -- Field escapes ---------------------------------------------------------
    static QString Escape(QStringView text);
    static QString Unescape(QStringView text);
    static bool IsStructural(char16_t character)
    {
        return character <= c_LanguageSwitch || (character >= 0xE && character <= c_Escape);
    }

private:
    static QString Record(const XkToken::RToken& token, const XkToken::WhiteSpaceAndAttrib& space,
        const XkNamedObject* defining, bool allCellFlags, const char* writer);
};
