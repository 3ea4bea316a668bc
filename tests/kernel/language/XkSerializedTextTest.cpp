// Serialised definition text: record layout under the storage modes, literal
// grammars, exact literal vectors, cell-reference flags, references by id,
// address and path, escapes of structural characters, and damaged texts.
#include "kernel/language/XkSerializedText.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "kernel/language/XkCellReference.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using Space = XkToken::WhiteSpaceAndAttrib;

// Sets the process-wide storage modes for one test and restores them.
struct SerializedTextModes
{
    SerializedTextModes()
        : copy(XkSerializable::c_CopyOperation)
        , nondiscarding(XkSerializable::c_NondiscardingDelete)
        , addressMap(XkSerializable::c_UseAddressMap)
        , storeVersion(XkSerializable::c_StoreVersion)
        , pasting(XkSerializable::c_PastingIntoSameDocument)
    {
        XkSerializable::c_CopyOperation = false;
        XkSerializable::c_NondiscardingDelete = false;
        XkSerializable::c_UseAddressMap = false;
        XkSerializable::c_StoreVersion = 99;
        XkSerializable::c_PastingIntoSameDocument = false;
    }
    ~SerializedTextModes()
    {
        XkSerializable::c_CopyOperation = copy;
        XkSerializable::c_NondiscardingDelete = nondiscarding;
        XkSerializable::c_UseAddressMap = addressMap;
        XkSerializable::c_StoreVersion = storeVersion;
        XkSerializable::c_PastingIntoSameDocument = pasting;
    }
    bool copy, nondiscarding, addressMap;
    qint32 storeVersion;
    bool pasting;
};

class SerializedText : public ::testing::Test
{
protected:
    SerializedText()
    {
        owner = t.Defined(QStringLiteral("x"));
        a = t.Defined(QStringLiteral("a"));
        for (XkNamedObject* object : { static_cast<XkNamedObject*>(owner), static_cast<XkNamedObject*>(a) })
            object->SetElementId(t.m.model.ElementDirectory().Alloc(*object));
        QVector<XkNamedObject*> functions(XkSymbolTable::c_PredefinedFunctions, nullptr);
        functions[28] = t.plus;
        functions[30] = t.times;
        t.m.table.SetPredefinedFunctions(functions);
    }

    XkToken Name(XkNamedObject& object, const Space& space = Space::NoSpace()) const
    {
        return XkToken(space, object, false);
    }
    QString Write(const QList<XkToken>& tokens) const
    {
        QString text;
        for (const XkToken& token : tokens)
            text += XkSerializedText::AsSerialized(token, owner);
        return text;
    }
    XkTokens Read(QStringView text, const XkSerializedText::LiveObjects* live = nullptr)
    {
        XkTokens tokens(owner->Def);
        XkDeserializeContext context;
        XkSerializedText::Deserialize(tokens, text, context, live);
        return tokens;
    }
    // The tokens read back equal the written ones, white space included.
    void ExpectRoundTrip(const QList<XkToken>& tokens)
    {
        const XkTokens read = Read(Write(tokens));
        ASSERT_EQ(read.Count(), tokens.size());
        for (int index = 0; index < read.Count(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(read.At(index).Type(), tokens[index].Type());
            EXPECT_EQ(read.At(index).Space(), tokens[index].Space());
            EXPECT_TRUE(*read.At(index).Rep() == *tokens[index].Rep());
            EXPECT_EQ(read.At(index).TokenText(), tokens[index].TokenText());
        }
    }
    static void ExpectInvalid(QStringView text, XkTokens tokens)
    {
        XkDeserializeContext context;
        try {
            XkSerializedText::Deserialize(tokens, text, context);
            ADD_FAILURE() << "no exception";
        } catch (const XkUserException& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Invalid serialisation."));
        }
    }

    SerializedTextModes modes;
    XkDefinitionTestModel t;
    XkDefinedTestObject* owner = nullptr;
    XkDefinedTestObject* a = nullptr;
};

} // namespace

TEST_F(SerializedText, RealVectorsUseTheShortFormOnlyWhenItIsExact)
{
    const struct
    {
        const char* name;
        QList<double> values;
        const char* expected;
    } cases[] = {
        { "low words zero", { 1.0, 0.5 }, "\x1C\x02rKkxtmKi~iW" },
        { "low word set", { 0.1 }, "\x1C\x02RKe?HinVFfI" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QList<XkReal> values;
        for (double value : row.values)
            values.append(XkReal(value));
        const XkToken vector(Space::NoSpace(), new XkToken::RToken(values.constData(), unsigned(values.size())));
        EXPECT_EQ(Write({ vector }), QString::fromLatin1(row.expected));
        const XkTokens read = Read(QString::fromLatin1(row.expected));
        ASSERT_EQ(read.Count(), 2);
        unsigned int count = 0;
        ASSERT_EQ(read.At(0).Rep()->VectorType(count), 3u);
        ASSERT_EQ(count, unsigned(values.size()));
        for (unsigned int index = 0; index < count; ++index)
            EXPECT_EQ(read.At(0).Rep()->RealAt(index).Bits(), values[index].Bits());
        EXPECT_EQ(read.At(1).Type(), XkToken::EndToken);
    }
}

TEST_F(SerializedText, LiteralGrammars)
{
    const struct
    {
        const char* text;
        bool valid;
        double value;
    } reals[] = { { "1,234.5e-1", true, 123.45 }, { "12.", true, 12.0 }, { "1e", true, 1.0 },
        { "-2.5e+2", true, -250.0 }, { "1x", false, 0.0 }, { "1E5", false, 0.0 } };
    for (const auto& row : reals) {
        SCOPED_TRACE(row.text);
        XkReal value;
        ASSERT_EQ(XkSerializedText::ReadReal(QString::fromLatin1(row.text), value), row.valid);
        if (row.valid) {
            EXPECT_EQ(double(value), row.value);
        }
    }
    XkReal special;
    ASSERT_TRUE(XkSerializedText::ReadReal(u"", special));
    EXPECT_EQ(special.Bits(), XkReal::Empty.Bits());
    ASSERT_TRUE(XkSerializedText::ReadReal(u"-?", special));
    EXPECT_EQ(special.Bits(), XkReal::MinusInfinity.Bits());

    EXPECT_EQ(XkSerializedText::ReadInteger(u"12abc"), XkInteger(12));
    EXPECT_EQ(XkSerializedText::ReadInteger(u"-?"), XkInteger::MinusInfinity);
    EXPECT_EQ(XkSerializedText::ReadInteger(u"+?"), XkInteger::PlusInfinity);
    EXPECT_EQ(XkSerializedText::ReadInteger(u"?"), XkInteger::Indefinite);
    EXPECT_EQ(XkSerializedText::ReadInteger(u""), XkInteger::Empty);
    EXPECT_EQ(XkSerializedText::ReadInteger(u"-99999999999"), XkInteger::MinusInfinity);

    // In a record, a real with characters left over fails the whole text.
    ExpectInvalid(u"\x0F\x02"
                  "1x",
        XkTokens(owner->Def));
}

TEST_F(SerializedText, TokensOfEveryPlainKindReadBackAsWritten)
{
    ExpectRoundTrip(
        { XkToken(Space(0x0102u), u"42", XkInteger(42)), XkToken(Space::OneSpace(), u"1.5", XkReal(1.5), false),
            XkToken(Space::NoSpace(), u"a text", XkToken::TextToken),
            XkToken(Space::OneTab(),
                QStringLiteral("b\x01"
                               "bb"),
                t.m.english, true, false),
            XkToken(Space::NoSpace(), u"?", XkToken::PlaceholderToken), Name(*t.Keyword(6), Space::OneLine()),
            Name(*t.plus), Name(*a, Space::OneSpace()), XkToken::CreateEnd(Space::OneLine()) });
}

TEST_F(SerializedText, EmptyTextAndMissingEndGiveAnEndTokenWithoutSpace)
{
    for (QStringView text : { QStringView(), QStringView(u"\x00x", 2) }) {
        const XkTokens read = Read(text);
        ASSERT_EQ(read.Count(), 1);
        EXPECT_EQ(read.At(0).Type(), XkToken::EndToken);
    }
    EXPECT_EQ(Write({ XkToken::CreateEnd(Space::NoSpace()) }), QString());
    const XkTokens read
        = Read(Write({ XkToken(Space::NoSpace(), u"7", XkInteger(7)) }) + QChar(0) + QStringLiteral("garbage"));
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.At(1).Type(), XkToken::EndToken);
    EXPECT_EQ(read.At(1).Space().Length(), 0);
}

TEST_F(SerializedText, EveryControlCharacterInTextsAndNamesReadsBackAsWritten)
{
    for (char16_t character = 0; character < 0x20; ++character) {
        SCOPED_TRACE(int(character));
        const QString text = QStringLiteral("a") + QChar(character) + QStringLiteral("b");
        ExpectRoundTrip({ XkToken(Space::NoSpace(), text, XkToken::TextToken),
            XkToken(Space::NoSpace(), text, XkToken::PlaceholderToken),
            XkToken(Space::NoSpace(), text, t.m.english, false, true), XkToken(Space::OneSpace()) });
    }
}

TEST_F(SerializedText, CellReferenceFlagsByWriter)
{
    XkCellReference reference;
    reference.BaseRow = 3;
    reference.BaseColumn = 2;
    reference.FirstRow = 1;
    reference.LastRow = 65535;
    reference.LastColumn = 4;
    reference.FirstRowAbsolute = true;
    reference.FirstColumnAll = true;
    reference.Valid = true;
    reference.Unprefixed = true;
    const XkToken token(Space::NoSpace(), reference);

    const QString text = XkSerializedText::AsSerialized(token, owner);
    EXPECT_EQ(text,
        QString::fromLatin1("\x1A\x02"
                            "3\x02"
                            "2\x02"
                            "1\x02"
                            "0\x02"
                            "65535\x02"
                            "4\x02"
                            "1000011"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    XkSerializedText::Serialize(buffer, *token.Rep(), token.Space(), owner);
    EXPECT_EQ(buffer.data(),
        QByteArray("\x1A\x02"
                   "3\x02"
                   "2\x02"
                   "1\x02"
                   "0\x02"
                   "65535\x02"
                   "4\x02"
                   "10000110100"));

    // The seven-flag form loses the whole-row and whole-column flags.
    XkCellReference seven = reference;
    seven.FirstColumnAll = false;
    EXPECT_EQ(Read(text).At(0).Rep()->Reference(), seven);
    EXPECT_EQ(Read(QString::fromUtf8(buffer.data())).At(0).Rep()->Reference(), reference);
    // Not valid: all numbers zero and only Unprefixed set.
    EXPECT_EQ(Read(u"\x1A\x02"
                   "3\x02"
                   "2\x02"
                   "1\x02"
                   "0\x02"
                   "5\x02"
                   "4\x02"
                   "1000010")
                  .At(0)
                  .Rep()
                  ->Reference(),
        XkCellReference());
}

TEST_F(SerializedText, LateKeywordsBecomeAPlaceholderForOldStoreVersions)
{
    XkNamedObject* objectList = t.Termless(XkNamedObject::ReservedWordObject, QStringLiteral("object list"), 83);
    XkNamedObject* comma = t.Keyword(6);
    EXPECT_EQ(Write({ Name(*objectList), Name(*comma) }),
        QString::fromUtf8("\x14\x02"
                          "53\x14\x02"
                          "6"));
    XkSerializable::c_StoreVersion = 54;
    EXPECT_EQ(Write({ Name(*objectList), Name(*comma) }),
        QString::fromUtf8("\x12\x02\u2026\x14\x02"
                          "6"));
}

TEST_F(SerializedText, ObjectsByElementIdAndByAddressUnderTheStorageModes)
{
    const QString byId = QStringLiteral("\x1B\x02") + QString::number(a->ElementId(), 16);
    EXPECT_EQ(Write({ Name(*a) }), byId);
    EXPECT_EQ(&Read(byId).At(0).Rep()->Object(), a);

    XkSerializable::c_UseAddressMap = true;
    const QString byAddress = Write({ Name(*a) });
    EXPECT_EQ(byAddress, QStringLiteral("\x15\x02") + XkSerializable::AddressToHex(a));
    EXPECT_EQ(&Read(byAddress).At(0).Rep()->Object(), a);

    // Addresses are only looked up among live objects: anything else, and
    // every id that maps to nothing, is "missing".
    for (QStringView text : { QStringView(u"\x15\x02"
                                          "1000"),
             QStringView(u"\x16\x02"
                         "deadbeef"),
             QStringView(u"\x15\x02"
                         "zz"),
             QStringView(u"\x1B\x02"
                         "fff") }) {
        SCOPED_TRACE(text.toString().toStdString());
        const XkTokens read = Read(text);
        EXPECT_EQ(read.At(0).Type(), XkToken::PlaceholderToken);
        EXPECT_EQ(read.At(0).TokenText(), QStringLiteral("missing"));
    }
    // A snapshot's old address resolves when the live map vouches for it.
    XkSerializedText::LiveObjects live;
    live.Add(QStringLiteral("1000"), *a);
    EXPECT_EQ(&Read(u"\x15\x02"
                    "1000",
                  &live)
                   .At(0)
                   .Rep()
                   ->Object(),
        a);
}

// Record 22 names an object by live id: a dead id reads as "missing", a
// live one of another model or of another kind as well.
TEST_F(SerializedText, DestroyedAddressRecordsResolveOnlyLiveObjectsOfTheModel)
{
    XkSerializable::c_UseAddressMap = true;
    const auto record = [](XkLiveId id) {
        return QStringLiteral("\x16\x02") + QString::number(id, 16);
    };
    EXPECT_EQ(&Read(record(a->LiveId())).At(0).Rep()->Object(), a);
    XkLiveId dead = 0;
    {
        dead = t.Defined(QStringLiteral("gone"))->LiveId();
        t.objects.pop_back();
    }
    XkDefinitionTestModel other;
    XkNamedObject* stranger = other.Defined(QStringLiteral("s"));
    for (XkLiveId id : { dead, stranger->LiveId(), XkLiveId(0), ~XkLiveId(0) }) {
        SCOPED_TRACE(id);
        const XkTokens read = Read(record(id));
        EXPECT_EQ(read.At(0).Type(), XkToken::PlaceholderToken);
        EXPECT_EQ(read.At(0).TokenText(), QStringLiteral("missing"));
    }
}

TEST_F(SerializedText, PathsRelativeToTheDefiningObject)
{
    XkTestObject* child = t.m.Make(XkNamedObject::VariableObject, owner, QStringLiteral("inner"));
    const QString toSelf = XkSerializedText::SerializedRelativePath(*owner, *owner);
    EXPECT_TRUE(toSelf.startsWith(QChar(XkSerializedText::c_PathSeparator)));
    EXPECT_EQ(toSelf.mid(1), XkSerializedText::SerializedNames(*owner));
    EXPECT_EQ(XkSerializedText::SerializedRelativePath(*owner, *child), XkSerializedText::SerializedNames(*child));
    EXPECT_EQ(XkSerializedText::SerializedNames(*child),
        QStringLiteral("0\x01") + QString(t.m.english.Locale().Id()) + QStringLiteral("\x01inner"));

    for (XkNamedObject* target :
        { static_cast<XkNamedObject*>(owner), static_cast<XkNamedObject*>(child), static_cast<XkNamedObject*>(a) }) {
        SCOPED_TRACE(target->DebugName().toStdString());
        EXPECT_EQ(XkSerializedText::FindBySerializedPath(
                      *owner, XkSerializedText::SerializedRelativePath(*owner, *target), nullptr, false),
            target);
    }

    // A copy writes paths, which read back to the same objects, also
    // through names holding the separators of paths and fields.
    XkTestObject* odd = t.m.Make(XkNamedObject::VariableObject, child, QStringLiteral("p\x03q\x01r\x02s\x1Dt"));
    XkSerializable::c_CopyOperation = true;
    const QString copied = Write({ Name(*a), Name(*child), Name(*odd) });
    EXPECT_EQ(copied.front(), QChar(XkSerializedText::PathRecord));
    const XkTokens read = Read(copied);
    EXPECT_EQ(&read.At(0).Rep()->Object(), a);
    EXPECT_EQ(&read.At(1).Rep()->Object(), child);
    EXPECT_EQ(&read.At(2).Rep()->Object(), odd);

    // A path whose names match nothing refers to the unknown object
    // acquired for the last step's names.
    const QString lost = QStringLiteral("\x18\x02"
                                        "fff\x02"
                                        "0\x01")
        + QString(t.m.english.Locale().Id()) + QStringLiteral("\x01nowhere");
    const XkTokens unknown = Read(lost);
    ASSERT_EQ(unknown.At(0).Type(), XkToken::NameToken);
    EXPECT_EQ(unknown.At(0).Rep()->Object().Kind(), XkNamedObject::UnknownObject);
}

TEST_F(SerializedText, MalformedTextsFail)
{
    const QStringView cases[] = {
        u"x",
        u"\x0D",
        u"\x1C\x02",
        u"\x1C\x02"
        "q12345",
        u"\x1C\x02"
        "r1234",
        u"\x1C\x02"
        "r12 45",
        u"\x10\x02"
        "1\x02"
        "2\x02"
        "3\x02"
        "4\x02"
        "5\x02"
        "6\x02"
        "7\x02"
        "8",
        u"\x13\x02"
        "xyz",
        u"\x1A\x02"
        "1\x02"
        "2\x02"
        "3\x02"
        "4\x02"
        "5\x02"
        "300\x02"
        "1111111",
    };
    for (QStringView text : cases) {
        SCOPED_TRACE(text.toString().toStdString());
        ExpectInvalid(text, XkTokens(owner->Def));
    }
}

TEST_F(SerializedText, TruncatedAndDamagedTextsNeverCrash)
{
    const QList<double> values { 0.1, 2.0 };
    QList<XkReal> reals;
    for (double value : values)
        reals.append(XkReal(value));
    XkCellReference reference;
    reference.Valid = true;
    const QString valid = Write({ XkToken(Space::OneSpace(), u"1,234.5", XkReal(1234.5), false),
        XkToken(Space::NoSpace(), u"t\x02x", XkToken::TextToken), Name(*a), Name(*t.Keyword(6)),
        XkToken(Space::NoSpace(), reference), XkToken(Space::NoSpace(), new XkToken::RToken(reals.constData(), 2)),
        XkToken(Space::NoSpace(), QStringLiteral("n"), t.m.english, true, true),
        XkToken::CreateEnd(Space::OneLine()) });
    int failures = 0;
    for (qsizetype length = 0; length <= valid.size(); ++length) {
        SCOPED_TRACE(length);
        XkTokens tokens(owner->Def);
        XkDeserializeContext context;
        try {
            XkSerializedText::Deserialize(tokens, QStringView(valid).first(length), context);
            EXPECT_EQ(tokens.List().last().Type(), XkToken::EndToken);
        } catch (const XkUserException& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Invalid serialisation."));
            ++failures;
        }
    }
    EXPECT_GT(failures, 0);

    // Every single character replaced by every record code or separator.
    for (qsizetype at = 0; at < valid.size(); ++at)
        for (char16_t replacement :
            { char16_t(0), char16_t(2), char16_t(14), char16_t(21), char16_t(26), char16_t(28), char16_t('-') }) {
            QString damaged = valid;
            damaged[at] = QChar(replacement);
            XkTokens tokens(owner->Def);
            XkDeserializeContext context;
            try {
                XkSerializedText::Deserialize(tokens, damaged, context);
            } catch (const XkUserException&) { }
        }
}

namespace {

// A load that renumbered one element and discarded another.
class SerializedTextLoadContext : public XkDeserializeContext
{
public:
    void MapId(quint32& id) const override
    {
        if (id == storedId)
            id = liveId;
    }
    QString NameOfDiscarded(quint32 id) const override { return id == discardedId ? discardedName : QString(); }

    quint32 storedId = 0x500;
    quint32 liveId = 0;
    quint32 discardedId = 0x501;
    QString discardedName;
};

} // namespace

TEST_F(SerializedText, ElementIdsAreMappedThroughTheLoadAndOnlyBeforeTheFirstEnd)
{
    SerializedTextLoadContext context;
    context.liveId = a->ElementId();
    context.discardedName = QChar(5) + QString(t.m.english.Locale().Id()) + QChar(0) + QStringLiteral("gone");
    XkTokens tokens(owner->Def);
    XkSerializedText::Deserialize(tokens,
        u"\x1B\x02"
        "500\x1B\x02"
        "501\x17 \x1B\x02"
        "500",
        context);
    ASSERT_EQ(tokens.Count(), 5);
    EXPECT_EQ(&tokens.At(0).Rep()->Object(), a);
    EXPECT_EQ(tokens.At(1).Type(), XkToken::UnknownNameToken);
    EXPECT_EQ(tokens.At(1).TokenText(), QStringLiteral("gone"));
    EXPECT_TRUE(tokens.At(1).Rep()->HasFlag(XkToken::RToken::c_Prefixed));
    EXPECT_EQ(tokens.At(2).Type(), XkToken::EndToken);
    EXPECT_EQ(tokens.At(2).Space(), Space::OneSpace());
    // After the end record ids are taken as they stand.
    EXPECT_EQ(tokens.At(3).TokenText(), QStringLiteral("missing"));
    EXPECT_EQ(tokens.At(4).Type(), XkToken::EndToken);
}

TEST_F(SerializedText, FunctionsByIdPlugInsByName)
{
    XkNamedObject* plugIn = t.Termless(XkNamedObject::FunctionObject, QStringLiteral("npv2"), -0x2A);
    const QString text = Write({ Name(*t.plus), Name(*plugIn) });
    EXPECT_EQ(text,
        QStringLiteral("\x13\x02"
                       "1c\x13\x02-2a\x02"
                       "en\x02npv2"));
    const XkTokens read = Read(text);
    EXPECT_EQ(&read.At(0).Rep()->Object(), t.plus);
    EXPECT_EQ(&read.At(1).Rep()->Object(), plugIn);

    try {
        Read(u"\x13\x02-2b\x02"
             "en\x02"
             "absent");
        ADD_FAILURE() << "no exception";
    } catch (const XkUserException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Plug-in function absent not found. Please install plug-in file"));
    }

    // Old texts used two function ids for the angle units.
    XkNamedObject* degree = t.Termless(XkNamedObject::UnitObject, QStringLiteral("degree"), 25);
    t.m.table.PredefinedUnit(25) = degree;
    const qint32 loadVersion = XkSerializable::c_LoadVersion;
    XkSerializable::c_LoadVersion = 7;
    const XkTokens old = Read(u"\x13\x02"
                              "4b");
    XkSerializable::c_LoadVersion = loadVersion;
    EXPECT_EQ(&old.At(0).Rep()->Object(), degree);
}

TEST_F(SerializedText, DefinitionsKeptSerialisedAreDecodedByTheDeserialisationPass)
{
    XkDefinedTestObject* y = t.Defined(QStringLiteral("y"));
    const auto keepSerialised = [y](const QString& text) {
        XkTokens tokens(y->Def);
        tokens.Append(XkToken(Space::NoSpace(), text, XkToken::SerializedToken));
        y->Def.SetTokens(tokens);
    };
    keepSerialised(
        Write({ Name(*a), Name(*t.plus, Space::OneSpace()), XkToken(Space::OneSpace(), u"1", XkInteger(1)) }));
    XkDeserializeContext context;
    y->Def.DeserializeText(context);
    const XkTokens& tokens = y->Def.GetTokens();
    ASSERT_EQ(tokens.Count(), 4);
    EXPECT_EQ(&tokens.At(0).Rep()->Object(), a);
    EXPECT_EQ(tokens.At(2).Rep()->IntegerValue(), 1);
    EXPECT_TRUE(y->Def.TestFlag(XkDefinition::Parsed));
    EXPECT_EQ(tokens->Terms().size(), 1);

    // A damaged text keeps the serialised form and is recorded as an error.
    keepSerialised(QStringLiteral("garbage"));
    y->Def.DeserializeText(context);
    EXPECT_EQ(y->Def.GetTokens().At(0).Type(), XkToken::SerializedToken);
    EXPECT_TRUE(y->Def.TestFlag(XkDefinition::HasErrorInfo));
}

TEST_F(SerializedText, ListElementsAreRewrittenInTheNewOrder)
{
    XkNamedObject* open = t.Termless(XkNamedObject::ReservedWordObject, QStringLiteral("["), XkKeyword::LeftBracket);
    XkNamedObject* close = t.Termless(XkNamedObject::ReservedWordObject, QStringLiteral("]"), XkKeyword::RightBracket);
    XkNamedObject* subset = t.Termless(XkNamedObject::ReservedWordObject, QStringLiteral("subset"), XkKeyword::Subset);
    XkNamedObject* comma = t.Keyword(XkKeyword::ListSep);
    XkNamedObject* sizes = t.m.Make(XkNamedObject::TypeObject, t.m.root, QStringLiteral("Sizes"));
    XkNamedObject* e0 = t.m.Make(XkNamedObject::ElementObject, sizes, QStringLiteral("e0"));
    XkNamedObject* e1 = t.m.Make(XkNamedObject::ElementObject, sizes, QStringLiteral("e1"));
    XkNamedObject* e2 = t.m.Make(XkNamedObject::ElementObject, sizes, QStringLiteral("e2"));
    const auto sequence = [this](const QList<XkToken>& list) {
        XkTokens tokens(owner->Def);
        for (const XkToken& token : list)
            tokens.Append(token);
        tokens.Append(XkToken::CreateEnd(Space::NoSpace()));
        return tokens;
    };
    const auto objects = [](const XkTokenlist& list) {
        QList<const XkNamedObject*> result;
        for (const XkToken& token : list.Tokens())
            result.append(token.Type() == XkToken::NameToken ? &token.Rep()->Object() : nullptr);
        return result;
    };

    XkTokenlist reordered(*owner, false, false);
    ASSERT_TRUE(
        XkSerializedText::ReorderListElements(sequence({ Name(*subset), Name(*sizes), Name(*open), Name(*e0),
                                                  Name(*comma), Name(*e1), Name(*comma), Name(*e2), Name(*close) }),
            { 2, -1, 0, 1 }, reordered));
    reordered.Finalize();
    EXPECT_EQ(objects(reordered),
        (QList<const XkNamedObject*> { subset, sizes, open, e2, comma, e0, comma, e1, close, nullptr }));

    // Shapes the walk cannot reorder leave the definition alone.
    const QList<QList<XkToken>> others {
        { Name(*open), Name(*e0), Name(*e1), Name(*close) },
        { Name(*open), Name(*e0), Name(*t.plus), Name(*e1), Name(*close) },
        { Name(*open), XkToken(Space::NoSpace(), u"1", XkInteger(1)), Name(*close) },
        { Name(*e0), Name(*open), Name(*close) },
    };
    for (const QList<XkToken>& shape : others) {
        XkTokenlist list(*owner, false, false);
        EXPECT_FALSE(XkSerializedText::ReorderListElements(sequence(shape), { 0 }, list));
    }
}

TEST_F(SerializedText, RandomTextsFailCleanly)
{
    // Characters that steer the reader: every record code, the separators,
    // the escape, hex and decimal digits, vector letters and a sign.
    const QString alphabet = QStringLiteral("\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C"
                                            "\x01\x02\x03\x04\x1D"
                                            "0123456789abcdef!lieRr-?,.e");
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int round = 0; round < 2000; ++round) {
        QString text(1, alphabet[next() % 15]);
        const int length = int(next() % 24);
        for (int index = 0; index < length; ++index)
            text += alphabet[next() % alphabet.size()];
        XkTokens tokens(owner->Def);
        XkDeserializeContext context;
        try {
            XkSerializedText::Deserialize(tokens, text, context);
            EXPECT_EQ(tokens.List().last().Type(), XkToken::EndToken);
        } catch (const XkUserException&) { }
    }
}
