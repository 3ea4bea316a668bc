// The readers of outside input behind byte entries; see XkFuzzEntries.h.
// Readers that keep state between texts (a model, a symbol table) get a
// fresh fixture per input, so that a finding reproduces from its file alone.
#include "XkFuzzEntries.h"

#include "foundation/XkCommands.h"
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkSerializableFakes.h"
#include "foundation/XkSimpleType.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkUndoFakes.h"
#include "kernel/crypto/XkClCertificate.h"
#include "kernel/crypto/XkClCertificates.h"
#include "kernel/crypto/XkClContexts.h"
#include "kernel/crypto/XkClEnvelope.h"
#include "kernel/crypto/XkClKeysDocument.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/language/XkFlatZarnEquationParser.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkCreateNamedObject.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkEquationLoader.h"
#include "kernel/model/XkLinkInfo.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/storage/XkBinInputStorage.h"
#include "kernel/storage/XkXmlInputStorage.h"
#include "kernel/storage/XkZip.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/units/XkCentralBankRates.h"
#include "kernel/units/XkExcelValueFormat.h"
#include "kernel/units/XkExchangeRateDatabase.h"
#include "kernel/units/XkFakeLocaleModel.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnitTestUnits.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkScenarioVariableDefinition.h"
#include "kernel/variables/XkTimeDimensionInfo.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkRootGui.h"
#include "ui/document/XkDocument.h"
#include "ui/gallery/XkGallery.h"
#include "ui/gallery/XkGalleryEntries.h"
#include "ui/gallery/XkPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QDomDocument>
#include <QGuiApplication>
#include <QLocale>
#include <QMap>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

QByteArray FuzzBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString FuzzText(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The first byte picks a variant of the reading; the rest is the input.
struct FuzzSplit
{
    unsigned selector = 0;
    QByteArray rest;
};

FuzzSplit FuzzSplitFirst(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    return { data[0], QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)) };
}

// --- base-85 texts of reals ------------------------------------------------

template <class Char> void FuzzBase85Forms(const Char* text, qsizetype length)
{
    XkReal value(0.0);
    if (value.GetBase85Long(text, length)) {
        char written[XkReal::c_Base85LongLength];
        value.PutBase85Long(written);
        XkReal again(1.0);
        if (!again.GetBase85Long(written, XkReal::c_Base85LongLength) || again.Bits() != value.Bits())
            XkFuzzFail("base85", "a long base-85 real does not read back as written");
    }
    XkReal shortValue(0.0);
    if (shortValue.GetBase85Short(text, length)) {
        char written[XkReal::c_Base85ShortLength];
        shortValue.PutBase85Short(written);
        XkReal again(1.0);
        if (!again.GetBase85Short(written, XkReal::c_Base85ShortLength) || again.Bits() != shortValue.Bits())
            XkFuzzFail("base85", "a short base-85 real does not read back as written");
    }
}

void FuzzBase85(const std::uint8_t* data, std::size_t size)
{
    // The readers get exactly the input's bytes (a copy, so that a read past
    // the end is seen), and its UTF-16 form.
    std::vector<char> bytes(data, data + size);
    FuzzBase85Forms(bytes.data(), qsizetype(bytes.size()));
    const QString text = FuzzText(data, size);
    std::vector<QChar> chars(text.cbegin(), text.cend());
    FuzzBase85Forms(chars.data(), qsizetype(chars.size()));
}

// --- property XML: a paste from the clipboard and a set-property text ------

void FuzzPropertyXml(const std::uint8_t* data, std::size_t size)
{
    const FuzzSplit split = FuzzSplitFirst(data, size);
    const QString text = QString::fromUtf8(split.rest);
    const auto noWarning = [](const QString&, const QString&) {};
    XkTransaction::c_ShowWarning = noWarning;
    FakeWindow window;
    RecordingOwner owner;
    XkUndoManager manager(window, &owner);
    window.m_MainManager = &manager;
    FakeShape document;
    auto* shape = new FakeShape(&document);
    const auto edit = [&manager](const XkUndoUnit& step) {
        XkTransactionCloser closer(manager);
        auto* transaction = new XkStandardTransaction(manager, "Edit");
        try {
            return transaction->Execute(step);
        } catch (const XkException&) {
            return false;
        }
    };
    try {
        if (split.selector & 1) {
            // References resolve through the live-object registry, with the
            // kind checked: any id is safe to read.
            edit(XkSetPropertyCommand(false, *shape, text));
        } else {
            const XkCopyFragments fragments { { &document, text } };
            XkCopyCreated created;
            edit(XkCopyCommand(&fragments, &created, nullptr, nullptr));
        }
        // Undo takes the text's effects back.
        XkTransactionCloser closer(manager);
        new XkUndoTransaction(manager);
        manager.UndoTo(nullptr);
    } catch (const XkException&) { }
    XkTransaction::c_ShowWarning = nullptr;
}

// --- element XML of the types ----------------------------------------------

void FuzzTypeElementXml(const std::uint8_t* data, std::size_t size)
{
    QDomDocument document;
    if (!document.setContent(FuzzBytes(data, size)))
        return;
    const QDomElement element = document.documentElement();
    static const std::vector<XkConstPtr<XkType>> types = [] {
        std::vector<XkConstPtr<XkType>> all { XkErrorType::NativeBase(), XkMixedType::NativeBase(),
            XkIntegerType::NativeBase(), XkRealType::NativeBase(), XkStringType::NativeBase(),
            XkLogicalType::NativeBase() };
        all.push_back(new XkIntegerType(XkInteger(1), XkInteger(9), XkInteger(2), Fixpoints));
        all.push_back(XkSubsetType<XkInteger>::Create(
            *XkIntegerType::NativeBase(), QVector<XkInteger> { XkInteger(2), XkInteger(3), XkInteger(7) }, Fixpoints));
        all.push_back(XkSubsetType<XkReal>::Create(
            *XkRealType::NativeBase(), QVector<XkReal> { XkReal(0.5), XkReal(1.0), XkReal(4.0) }, Fixpoints));
        all.push_back(XkSubsetType<QString>::Create(
            *XkStringType::NativeBase(), QVector<QString> { QStringLiteral("a"), QStringLiteral("b") }, Fixpoints));
        return all;
    }();
    for (const XkConstPtr<XkType>& type : types) {
        if (!type)
            continue;
        try {
            const XkValueElement read = type->CreateElement(element);
            QDomDocument written;
            written.appendChild(type->AsDomElement(written, read));
        } catch (const XkException&) { }
    }
}

// --- numbers, dates and format codes ---------------------------------------

struct FuzzLanguages
{
    XkFakeLanguages languages;
    XkLocaleInfo& german
        = languages.Add(QStringLiteral("de"), QStringLiteral("DE"), QLocale(QLocale::German, QLocale::Germany));
    XkTestUnits units;
};

void FuzzNumberText(const std::uint8_t* data, std::size_t size)
{
    static FuzzLanguages fixture;
    const FuzzSplit split = FuzzSplitFirst(data, size);
    const QString input = QString::fromUtf8(split.rest);
    // A format code, a line break and a text to read under it.
    const qsizetype lineBreak = input.indexOf(u'\n');
    const QString code = lineBreak < 0 ? input : input.left(lineBreak);
    const QString text = lineBreak < 0 ? input : input.mid(lineBreak + 1);
    const XkLocaleInfo* const languages[]
        = { &fixture.languages.Neutral(), &fixture.languages.English(), &fixture.german };
    const XkLocaleInfo& language = *languages[split.selector % 3];
    try {
        int position = 0;
        const XkReal real = language.ToReal(text, position);
        (void)language.Format(real, language.NumberTemplate());
        position = 0;
        (void)language.ToInteger(text, position);
        const XkLocaleInfo::DateString pattern(code);
        (void)pattern.ExtractFormat(true, true, true, true);

        const XkExcelValueFormat format(code, (split.selector & 4) != 0, QStringLiteral("EUR"), "@_en_day");
        bool ok = false;
        const XkTestUnits& u = fixture.units;
        const XkTime time = format.ScanTime(text, language, u.second, ok);
        if (ok)
            (void)format.Format(language, time, XkReal(0.0));
        const XkTimeSpan span = format.ScanTimeSpan(text, language, u.second.AsNormal(), ok);
        if (ok)
            (void)format.Format(language, span, XkReal(0.0));
        const XkMonth month = format.ScanMonthTime(text, language, u.month, ok);
        if (ok)
            (void)format.Format(language, month, XkReal(0.0));
        const XkMonthSpan months = format.ScanMonthSpan(text, language, u.month.AsNormal(), ok);
        if (ok)
            (void)format.Format(language, months, XkReal(0.0));
        const XkReal scanned = format.ScanReal(text, language, XkUnit::DefaultUnit(), ok);
        (void)format.Format(language, scanned);
        (void)format.Format(language, scanned, u.kilometre);
        (void)format.Format(language, format.ScanInteger(text, language, ok));
    } catch (const XkException&) { }
}

// --- the exchange-rate database file and the central bank's XML -------------

void FuzzRateDatabase(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    XkExchangeRateDatabase database;
    try {
        QDataStream stream(bytes);
        database.Load(stream);
    } catch (const XkException&) {
        return;
    }
    // A database that loaded answers its lookups and writes itself again.
    for (const QString& code : database.Currencies()) {
        if (!database.Dates().isEmpty()) {
            const QDate first = database.Dates().first();
            (void)database.Rate(code, first);
            (void)database.Rate(code, first, first.addDays(40), XkExchangeRateDatabase::AverageValue);
        }
    }
    QByteArray stored;
    QDataStream out(&stored, QIODevice::WriteOnly);
    database.Store(out);
}

void FuzzCentralBankXml(const std::uint8_t* data, std::size_t size)
{
    XkExchangeRateDatabase database;
    try {
        XkCentralBankRates::Load(database, FuzzBytes(data, size));
    } catch (const XkException&) {
        return;
    }
    // What the bank's history gave is stored in the database's file and must
    // read back from it: an exception here escapes as a finding.
    QByteArray stored;
    QDataStream out(&stored, QIODevice::WriteOnly);
    database.Store(out);
    XkExchangeRateDatabase again;
    QDataStream in(stored);
    again.Load(in);
}

// --- the lexer ---------------------------------------------------------------

// A model with a few operators and reserved words in "globals", a German
// language and a submodel "Sales" with the variables "Revenue" and "Profit".
struct FuzzLexerModel
{
    FuzzLexerModel()
    {
        XkLocale::Init();
        for (const char* name : { "+", "-", "*", "/", "<", "<=", "^" })
            m.Make(XkNamedObject::FunctionObject, m.globals, QString::fromLatin1(name));
        m.Make(XkNamedObject::FunctionObject, m.globals, QStringLiteral("="), 0, 114);
        m.Make(XkNamedObject::ReservedWordObject, m.globals, QStringLiteral("("), 0, 0);
        m.Make(XkNamedObject::ReservedWordObject, m.globals, QStringLiteral(")"), 0, 1);
        sales = m.Make(XkNamedObject::SubmodelObject, m.root, QStringLiteral("Sales"));
        m.Variable(sales, QStringLiteral("Revenue"));
        owner = m.Variable(sales, QStringLiteral("Profit"));
        german = m.table.Locales().RawAppend(
            *XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), false);
    }

    XkTestNamedModel m;
    XkNamedObject* sales = nullptr;
    XkNamedObject* owner = nullptr;
    const XkLocaleInfo* german = nullptr;
};

void FuzzLexer(const std::uint8_t* data, std::size_t size)
{
    // Two bytes of hints, one of the language, then the text.
    if (size < 3)
        return;
    const XkParserHints hints = XkParserHints::fromInt(unsigned(data[0]) | unsigned(data[1] & 0x3F) << 8);
    static FuzzLexerModel model;
    // The unknown objects the text made go after it, as they go with the
    // model: every input starts from the same model.
    struct Cleanup
    {
        XkModel& model;
        ~Cleanup() { model.DeleteUnusedUnknownObjects(); }
    } cleanup { model.m.model };
    const XkLocaleInfo& language = (data[2] & 1) ? *model.german : model.m.english;
    const QString text = FuzzText(data + 3, size - 3);
    try {
        if (data[2] & 2) {
            XkParser parser(text, language, model.owner);
            bool namesFound = false;
            bool definitionFollows = false;
            (void)parser.GetNamesBeforeDefinition(namesFound, definitionFollows);
        }
        XkParser parser(text, language, model.owner);
        // Every token moves on or ends the text.
        for (int count = 0;; ++count) {
            if (count > text.size() + 1)
                XkFuzzFail("lexer", "more tokens than characters: the lexer does not move on");
            if (parser.GetToken(hints).Type() == XkToken::EndToken)
                break;
        }
    } catch (const XkException&) { }
}

// --- the serialised definition text ------------------------------------------

struct FuzzSerializedModel
{
    FuzzSerializedModel()
    {
        owner = t.Defined(QStringLiteral("x"));
        other = t.Defined(QStringLiteral("a"));
        for (XkNamedObject* object : { static_cast<XkNamedObject*>(owner), static_cast<XkNamedObject*>(other) })
            object->SetElementId(t.m.model.ElementDirectory().Alloc(*object));
        QVector<XkNamedObject*> functions(XkSymbolTable::c_PredefinedFunctions, nullptr);
        functions[28] = t.plus;
        functions[30] = t.times;
        t.m.table.SetPredefinedFunctions(functions);
    }

    XkDefinitionTestModel t;
    XkDefinedTestObject* owner = nullptr;
    XkDefinedTestObject* other = nullptr;
};

void FuzzSerializedText(const std::uint8_t* data, std::size_t size)
{
    const QString text = FuzzText(data, size);
    static FuzzSerializedModel model;
    try {
        XkTokens tokens(model.owner->Def);
        XkDeserializeContext context;
        XkSerializedText::Deserialize(tokens, text, context);
        if (tokens.List().isEmpty() || tokens.List().last().Type() != XkToken::EndToken)
            XkFuzzFail("serialized_text", "tokens read without an end token");
        // What was read writes itself again.
        QString written;
        for (const XkToken& token : tokens.List())
            written += XkSerializedText::AsSerialized(token, model.owner);
    } catch (const XkException&) { }
    try {
        XkDeserializeContext context;
        XkSerializedText::Deserialize(model.owner->Def, text, context);
    } catch (const XkException&) { }
    model.owner->Def.Forget();
    XkReal real(0.0);
    (void)XkSerializedText::ReadReal(text, real);
    (void)XkSerializedText::ReadInteger(text);
    (void)XkSerializedText::Unescape(text);
    (void)XkSerializedText::FindChildBySerializedNames(*model.t.m.root, text);
    model.t.m.model.ErrorInfo().Clear();
    model.t.m.model.DeleteUnusedUnknownObjects();
}

// --- the flat-equations text -------------------------------------------------

class FuzzEquationCollector : public XkFlatZarnEquationParser
{
public:
    using XkFlatZarnEquationParser::XkFlatZarnEquationParser;

protected:
    void Process(const QString& equation, unsigned int equalsColumn) override
    {
        const qsizetype firstLine = equation.indexOf(u'\n');
        if (equalsColumn >= unsigned(firstLine < 0 ? equation.size() : firstLine)
            || equation.at(qsizetype(equalsColumn)) != u'=')
            XkFuzzFail("flat_equations", "the column of \"=\" is not where the equation has it");
    }
};

void FuzzFlatEquations(const std::uint8_t* data, std::size_t size)
{
    QString text = FuzzText(data, size);
    QTextStream stream(&text, QIODevice::ReadOnly);
    FuzzEquationCollector parser(stream);
    try {
        parser.Parse();
    } catch (const XkException&) { }
}

// --- the built-in names file -------------------------------------------------

// Reserved words 0, 7 and 12 and the function 3; German as a language.
struct FuzzNamesModel
{
    FuzzNamesModel()
    {
        XkLocale::Init();
        german = m.table.Locales().RawAppend(
            *XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), false);
        for (int id : c_Words)
            m.table.PredefinedKeyword(id)
                = m.Make(XkNamedObject::ReservedWordObject, nullptr, QStringLiteral("word%1").arg(id), 0, id);
        QVector<XkNamedObject*> functions(XkSymbolTable::c_PredefinedFunctions, nullptr);
        functions[3] = m.Make(XkNamedObject::FunctionObject, m.globals, QStringLiteral("sum"), 0, 3);
        m.table.SetPredefinedFunctions(functions);
    }
    ~FuzzNamesModel()
    {
        for (int id : c_Words)
            m.table.PredefinedKeyword(id) = nullptr;
        m.table.SetPredefinedFunctions(QVector<XkNamedObject*>(XkSymbolTable::c_PredefinedFunctions, nullptr));
    }

    static constexpr int c_Words[] = { 0, 7, 12 };
    XkTestNamedModel m;
    XkLocaleInfo* german = nullptr;
};

void FuzzBuiltInNames(const std::uint8_t* data, std::size_t size)
{
    // A load replaces every name of the language: inputs do not see each
    // other's names.
    static FuzzNamesModel model;
    QBuffer buffer;
    buffer.setData(FuzzBytes(data, size));
    buffer.open(QIODevice::ReadOnly);
    try {
        model.m.table.Locales().LoadBuiltInNames(buffer, *model.german);
    } catch (const XkException&) { }
}

// --- a gallery entry from a gallery file or the clipboard --------------------

void FuzzGalleryEntry(const std::uint8_t* data, std::size_t size)
{
    // The first byte's lowest bit reads the entry as part of a paste.
    const FuzzSplit split = FuzzSplitFirst(data, size);
    const QString text = QString::fromUtf8(split.rest);
    XkScopedSetting<bool> copy(XkSerializable::c_CopyOperation, (split.selector & 1) != 0);
    XkGallery::DummyOwner owner;
    XkGallery gallery(owner);
    std::unique_ptr<XkGallery::PaletteEntry> entry;
    try {
        entry = gallery.ReadEntry(text);
    } catch (const XkException&) {
        return;
    }
    // What was read is written and read again to the same text.
    const QString written = entry->SerializeToString();
    std::unique_ptr<XkGallery::PaletteEntry> again;
    try {
        again = gallery.ReadEntry(written);
    } catch (const XkException&) {
        XkFuzzFail("gallery_entry", "a written entry does not read back");
    }
    if (again->SerializeToString() != written)
        XkFuzzFail("gallery_entry", "an entry does not read back as written");
}

// --- a whole gallery from a document or a gallery file ---------------------------

// Pictures need a windowing system; without one the picture readers have
// nothing to read into.
bool FuzzCanPaint()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// A load either succeeds, and what it read is written and read again, or it
// refuses the data and leaves the gallery as it was.
void FuzzGalleryXml(const std::uint8_t* data, std::size_t size)
{
    if (!FuzzCanPaint())
        return;
    const QString text = QString::fromUtf8(FuzzBytes(data, size));
    XkGallery::DummyOwner owner;
    XkGallery gallery(owner);
    const QString before = gallery.SerializeToString();
    try {
        gallery.LoadXml(text);
    } catch (const XkUserException&) {
        if (gallery.SerializeToString() != before)
            XkFuzzFail("gallery_xml", "a refused gallery changed");
        return;
    }
    const QString written = gallery.SerializeToString();
    XkGallery again(owner);
    try {
        again.LoadXml(written);
    } catch (const XkException&) {
        XkFuzzFail("gallery_xml", "a written gallery does not read back");
    }
    if (again.Count() != gallery.Count())
        XkFuzzFail("gallery_xml", "a gallery does not read back with its entries");
}

// The picture stream of a document: every whole record is merged, the
// pictures read are written and read back to the same names.
void FuzzPictureStream(const std::uint8_t* data, std::size_t size)
{
    if (!FuzzCanPaint())
        return;
    XkScopedSetting<bool> noUndo(XkSerializable::c_NondiscardingDelete, false);
    XkGallery::DummyOwner owner;
    XkGallery gallery(owner);
    {
        QDataStream stream(FuzzBytes(data, size));
        XkPreparePropertyStream(stream);
        gallery.Pictures().PrepareForLoad();
        stream >> gallery.Pictures();
    }
    const QByteArray written = ObjectToByte(gallery.Pictures());
    XkGallery again(owner);
    QDataStream stream(written);
    XkPreparePropertyStream(stream);
    again.Pictures().PrepareForLoad();
    stream >> again.Pictures();
    if (!again.Pictures().TakeLoadWarnings().isEmpty() || again.Pictures().Names() != gallery.Pictures().Names())
        XkFuzzFail("picture_stream", "written pictures do not read back");
}

// --- zip packages ---------------------------------------------------------------

// Every entry that decodes must decode the same after the package is
// written and read again.
void FuzzZipPackage(const std::uint8_t* data, std::size_t size)
{
    QBuffer input;
    input.setData(FuzzBytes(data, size));
    input.open(QIODevice::ReadOnly);
    std::unique_ptr<XkZip> zip;
    try {
        zip = std::make_unique<XkZip>(input);
    } catch (const XkException&) {
        return;
    }
    QMap<QString, QByteArray> decoded;
    for (const auto& [name, entry] : zip->Entries()) {
        try {
            decoded.insert(name, (*zip)[name]);
        } catch (const XkException&) { }
    }
    QBuffer stored;
    stored.open(QIODevice::WriteOnly);
    try {
        zip->StoreZip(stored);
    } catch (const XkException&) {
        return;
    }
    stored.close();
    stored.open(QIODevice::ReadOnly);
    try {
        const XkZip again(stored);
        for (auto it = decoded.cbegin(); it != decoded.cend(); ++it) {
            if (again[it.key()] != it.value())
                XkFuzzFail("zip_package", "an entry does not decode the same after a store");
        }
    } catch (const XkException&) {
        XkFuzzFail("zip_package", "a stored package does not read back");
    }
}

// --- keys and envelopes ----------------------------------------------------------

// A public-key text, a certificate text or certificate bytes as a user
// pastes or imports them; a certificate that reads must read back from its
// own export.
void FuzzPublicKeyText(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    try {
        XkClCertificate::CheckValidCertificateString(bytes);
    } catch (const XkException&) { }
    QString id;
    QByteArray exported;
    try {
        const XkPtr<XkClCertificate> certificate = new XkClCertificate(bytes);
        if (certificate->Handle() == -1)
            return;
        id = certificate->Id();
        certificate->EmailAddress();
        certificate->ValidToDate();
        certificate->Export(exported);
    } catch (const XkException&) {
        return;
    }
    try {
        const XkPtr<XkClCertificate> again = new XkClCertificate(exported);
        if (again->Id() != id)
            XkFuzzFail("public_key_text", "an exported certificate reads back with another identifier");
    } catch (const XkException&) {
        XkFuzzFail("public_key_text", "an exported certificate does not read back");
    }
}

// A key list or backup: its certificates and private key elements, and the
// keysets of the keys read (their public halves; no password is tried).
void FuzzKeyList(const std::uint8_t* data, std::size_t size)
{
    XkClContexts contexts;
    XkClCertificates certificates;
    try {
        const QDomElement root = XkClKeysDocument::Parse(FuzzBytes(data, size)).documentElement();
        certificates.FromElement(root, {});
        for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            contexts.FromKeyElement(child);
    } catch (const XkException&) { }
    for (const XkPtr<XkClContext>& key : contexts.Contexts()) {
        try {
            key->PubKeyHandle();
        } catch (const XkException&) { }
    }
}

// A key pair of the fuzz process's own for opening envelopes.
struct FuzzEnvelopeKey
{
    FuzzEnvelopeKey()
        : key(EVP_RSA_gen(2048))
        , certificate(new XkClCertificate(key.get()))
    {
        certificate->Sign(key.get());
    }
    XkClPKeyPtr key;
    XkPtr<XkClCertificate> certificate;
};

// An envelope as a package carries it: decrypted with a key, verified
// against a certificate, unwrapped with a password.
void FuzzEnvelope(const std::uint8_t* data, std::size_t size)
{
    static const FuzzEnvelopeKey fixture;
    const QByteArray bytes = FuzzBytes(data, size);
    try {
        QByteArray copy = bytes;
        XkClEnvelope::Decrypt(fixture.key.get(), copy);
        copy = bytes;
        XkPtr<XkClCertificate> signer;
        XkClEnvelope::Verify({ fixture.certificate }, copy, signer);
        copy = bytes;
        XkClEnvelope::PasswordDecrypt("fuzz", copy);
    } catch (const XkException&) { }
}

// --- a document model: the readers of definitions ----------------------------

// A document model as the application makes one (its constructor runs the
// kernel's start-up: every predefined object), its creation ended. It lives
// as long as the process (the entries restore what an input changed); under
// "model" a list type L with the elements p, q and r. It records no undo:
// objects an input leaves unused (unknown names) go at the end of a change,
// and deleting a named object undoably needs the stored-object creators of
// the document storage, which the kernel does not have yet.
struct FuzzDocumentModel
{
    FuzzDocumentModel()
        : model(std::make_unique<XkModel>(owner, directory, true))
    {
        model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
        root = model->SymbolTable().PredefinedSubmodel(XkNamedSubmodel::ModelId);
        auto* named = new XkNamedType(*root, 0, -1);
        named->SetName(English(), QStringLiteral("L"));
        list = XkPtr<XkElementListType>(new XkElementListType(named));
        for (const char* name : { "p", "q", "r" }) {
            auto* element = new XkNamedElement(*named, XkEnumeration::Empty, 0, -1);
            element->SetName(English(), QString::fromLatin1(name));
            list->EditElements().Append(*element);
            element->SetListType(*list);
        }
        named->TypeDefinition().SetType(XkConstPtr<XkType>(list.Get()));
    }

    const XkLocaleInfo& English() const { return *model->SymbolTable().Locales().English(); }
    // A new variable under parent.
    XkNamedVariable& Variable(XkNamedObject& parent, const QString& name)
    {
        auto* variable = new XkNamedVariable(*model, &parent);
        variable->SetName(English(), name);
        return *variable;
    }
    // What an input left: its records and the unknown objects its names made.
    void Tidy()
    {
        model->ErrorInfo().Clear();
        model->DeleteUnusedUnknownObjects();
    }

    XkTestModelOwner owner { false };
    XkElementDirectory directory;
    std::unique_ptr<XkModel> model;
    XkNamedObject* root = nullptr;
    XkPtr<XkElementListType> list;
};

// --- unit definition texts ---------------------------------------------------

// A user unit's text, read in the parsing pass of a change and compiled at
// its end, as a stored or typed text is. A text that gives a unit is written
// back, and that text must give the same unit.
struct FuzzUnitModel : FuzzDocumentModel
{
    FuzzUnitModel()
        : unit(*new XkNamedUnit(*root, model->AcquireUnitID(0), 0, -1))
    {
        unit.SetNames(XkObjectNames(English(), QStringLiteral("widget"), QString(), QString(), QString()));
    }
    void Define(const QString& text)
    {
        XkModel::LocalChange change(*model);
        model->RegisterForParsing(unit);
        unit.Definition().SetUnparsedText(text, English());
        change.End();
    }

    XkNamedUnit& unit;
};

void FuzzUnitText(const std::uint8_t* data, std::size_t size)
{
    static FuzzUnitModel* const fixture = new FuzzUnitModel;
    FuzzUnitModel& m = *fixture;
    const QString text = FuzzText(data, size);
    try {
        m.Define(text);
        const XkPtr<XkUnit::RUnit> first = m.unit.UnitDefinition().UnitPtr();
        if (!first.IsNull()) {
            const QString written = XkDefinitionCommands::InputText(m.unit.Definition(), m.English());
            (void)first->Text(
                XkReal(2.5), m.English(), XkNameFormat::DisplayValueFormat(), m.English().NumberTemplate(), m.unit);
            m.Define(written);
            const XkPtr<XkUnit::RUnit> again = m.unit.UnitDefinition().UnitPtr();
            if (again.IsNull() || again->Scale() != first->Scale() || again->Offset() != first->Offset()
                || again->IsPoint() != first->IsPoint())
                XkFuzzFail("unit_text", "a unit's written text does not read back as the same unit");
        }
    } catch (const XkException&) { }
    // The next input starts from a plain base unit.
    m.Define(QStringLiteral("unit"));
    m.Tidy();
}

// --- scenario-variable texts -------------------------------------------------

// The copy x of a scenario, an input of it, whose stored values run over L
// (as many dimensions as the first byte asks, up to three). The view splits
// the copy's text; a text it accepts is written back, and that text must
// split and write alike.
struct FuzzScenarioModel : FuzzDocumentModel
{
    FuzzScenarioModel()
    {
        scenario = new XkNamedSubmodel(*model, root, XkNamedObject::c_ArchivedModelRoot, -1);
        scenario->SetName(English(), QStringLiteral("Scenario 1"));
        copy = &Variable(*scenario, QStringLiteral("x"));
        copy->SetFlag(XkNamedObject::c_ScenarioObject, true);
        copy->SetRoleInScenario(InputRoleInScenario);
    }
    QString Written(const XkScenarioVariableDefinition& view) const
    {
        XkFormattingTokenlist list(*copy, English(), XkNameFormat::InputDefinitionFormat());
        view.GetTokensDeep(list);
        list.Finalize();
        return list.AsText(copy, copy->Parent());
    }

    XkNamedSubmodel* scenario = nullptr;
    XkNamedVariable* copy = nullptr;
};

void FuzzScenarioVariable(const std::uint8_t* data, std::size_t size)
{
    static FuzzScenarioModel* const fixture = new FuzzScenarioModel;
    FuzzScenarioModel& m = *fixture;
    const FuzzSplit split = FuzzSplitFirst(data, size);
    const QString text = QString::fromUtf8(split.rest);
    const QVector<XkDimension> dimensions(int(split.selector % 4), XkDimension(*m.list));
    m.copy->SetValue(XkIntegerType::NativeBase()->CreateValue(XkDimensions(dimensions)));
    try {
        const XkTokens tokens = XkVariableTestParse(*m.copy, text, m.English());
        const XkScenarioVariableDefinition view(*m.copy, tokens.List());
        const QString written = m.Written(view);
        (void)view.SerializedText();
        const XkTokens again = XkVariableTestParse(*m.copy, written, m.English());
        const XkScenarioVariableDefinition reread(*m.copy, again.List());
        if (m.Written(reread) != written)
            XkFuzzFail("scenario_variable", "a scenario copy's written text does not split and write alike");
    } catch (const XkException&) { }
    m.copy->SetValue(XkValue());
    m.Tidy();
}

// --- the "linkinfo" XML of causal-link properties ----------------------------

// Reads one "linkinfo" element into the model's table. Stored addresses 1, 2
// and 3 stand for the objects a, b and c; every other address maps to
// nothing (a text never reaches an object through a number it made up).
class FuzzLinkInfoReader : public XkRootDeserializer
{
public:
    FuzzLinkInfoReader(XkLinkInfo& table, const std::vector<XkNamedObject*>& objects)
        : m_Table(table)
        , m_Objects(objects)
    { }
    XkDeserializer* CreateElement(const QString& tag, XkDeserializeContext&, const QXmlStreamAttributes&) override
    {
        return tag == XkLinkInfo::c_XkLinkInfoTag ? &m_Table : nullptr;
    }
    XkDeserializer* Map(XkLiveId stored) const override
    {
        return stored >= 1 && stored <= m_Objects.size() ? m_Objects[stored - 1] : nullptr;
    }

private:
    XkLinkInfo& m_Table;
    const std::vector<XkNamedObject*>& m_Objects;
};

struct FuzzLinkModel : FuzzDocumentModel
{
    FuzzLinkModel()
    {
        for (const char* name : { "a", "b", "c" })
            objects.push_back(&Variable(*root, QString::fromLatin1(name)));
    }
    XkLinkInfo& Table() { return *model->LinkProperties(); }
    // Every entry goes, so that the next input starts from none.
    void Clear()
    {
        for (XkNamedObject* tail : objects)
            for (XkNamedObject* head : objects) {
                int polarity = 0;
                unsigned int weight = 0;
                Table().DestroyProperties(*tail, *head, polarity, weight);
            }
    }

    std::vector<XkNamedObject*> objects;
};

void FuzzLinkInfoXml(const std::uint8_t* data, std::size_t size)
{
    static FuzzLinkModel* const fixture = new FuzzLinkModel;
    FuzzLinkModel& m = *fixture;
    try {
        FuzzLinkInfoReader reader(m.Table(), m.objects);
        reader.DeserializeFromString(FuzzText(data, size));
        // Whatever was linked answers and writes itself.
        for (XkNamedObject* tail : m.objects)
            for (XkNamedObject* head : m.objects) {
                (void)m.model->GetLinkPolarity(*tail, *head);
                (void)m.model->GetLinkWeight(*tail, *head);
            }
        (void)m.Table().SerializeToString();
    } catch (const XkException&) { }
    m.Clear();
    if (!m.Table().TailSinks().isEmpty())
        XkFuzzFail("linkinfo_xml", "an entry read from the text is in no pair's place");
    m.Tidy();
}

// --- the equation written back from its parts ---------------------------------

// The variable x next to a and b, over L. The text goes into x's parts and
// is written back from them; that text, distributed again, must write
// itself unchanged.
struct FuzzEquationModel : FuzzDocumentModel
{
    FuzzEquationModel()
    {
        Variable(*root, QStringLiteral("a"));
        Variable(*root, QStringLiteral("b"));
        x = &Variable(*root, QStringLiteral("x"));
    }
    QString Distributed(const QString& text)
    {
        XkVariableTestDistribute(*x, text, English());
        return XkDefinitionCommands::InputText(x->Definition(), English());
    }

    XkNamedVariable* x = nullptr;
};

void FuzzEquationWriteBack(const std::uint8_t* data, std::size_t size)
{
    static FuzzEquationModel* const fixture = new FuzzEquationModel;
    FuzzEquationModel& m = *fixture;
    const FuzzSplit split = FuzzSplitFirst(data, size);
    // Bit 0: x is a data variable; bit 1: a scenario copy.
    m.x->SetFlag(XkNamedObject::c_DataVariable, (split.selector & 1) != 0);
    m.x->SetFlag(XkNamedObject::c_ScenarioObject, (split.selector & 2) != 0);
    try {
        const QString once = m.Distributed(QString::fromUtf8(split.rest));
        const QString twice = m.Distributed(once);
        if (twice != once)
            XkFuzzFail("equation_writeback", "an equation written back from its parts does not write itself again");
    } catch (const XkException&) { }
    m.x->SetFlag(XkNamedObject::c_DataVariable | XkNamedObject::c_ScenarioObject, false);
    try {
        m.Distributed(QStringLiteral("0"));
    } catch (const XkException&) { }
    m.Tidy();
}

// --- definition texts of every kind, as a user types them --------------------

// A document model as the application makes one, edited in design mode the
// way a user edits it: every input is one undoable step (a transaction with
// its model change) that sets an object's text or makes an object from a
// typed line; the step is then undone, so that every input starts from the
// same model. A step the model refuses is rolled back by its transaction.
// The model: a = 3 m, the unit widget = 0.5 m, the list type L = [p, q, r],
// the type Size = 1 to 5, b = 2 widget, x = a * 2 and the component Kit.
struct FuzzEditedModel
{
    FuzzEditedModel()
    {
        owner.mode = DesignMode;
        model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
        root = model->SymbolTable().PredefinedSubmodel(XkNamedSubmodel::ModelId);
        for (const char* line : { "a = 3 m", "widget = unit 0.5 m", "L = [p, q, r]", "Size = 1 to 5", "b = 2 widget",
                 "x = a * 2", "Kit = component" }) {
            XkNamedObject* created = nullptr;
            if (!Step([&] { root->CreateNamedObject(QString::fromLatin1(line), English(), created, false); })
                || !created)
                XkFuzzFail("definition_text", "the model's objects could not be made");
            objects.push_back(created);
        }
        // The steps that made the model are not undone.
        model->UndoManager().DiscardFrom(nullptr);
        for (XkNamedObject* object : objects)
            texts.append(Text(*object));
        children = Children();
    }

    const XkLocaleInfo& English() const { return *model->SymbolTable().Locales().English(); }
    QString Text(const XkNamedObject& object) const
    {
        return XkDefinitionCommands::InputText(object.Definition(), English());
    }
    int Children() const
    {
        int count = 0;
        for (auto it = model->SymbolTable().ChildIndex().Begin(root); !it.AtEnd(); ++it)
            ++count;
        return count;
    }
    // Runs the edit as one step of the document; false when the step failed
    // (and was rolled back).
    bool Step(const std::function<void()>& edit)
    {
        class EditUnit : public XkUndoUnit
        {
        public:
            EditUnit(XkModel& model, const std::function<void()>& edit)
                : m_Model(model)
                , m_Edit(edit)
            { }
            void Do(XkUndoManager&) override
            {
                XkModel::LocalChange change(m_Model, false, true);
                m_Edit();
                change.End();
            }

        private:
            XkModel& m_Model;
            const std::function<void()>& m_Edit;
        };
        XkUndoManager& manager = model->UndoManager();
        XkTransactionCloser closer(manager);
        auto* transaction = new XkStandardTransaction(manager, QStringLiteral("Edit"));
        try {
            transaction->Execute(EditUnit(*model, edit));
        } catch (const XkException&) {
            return false;
        }
        return transaction->Succeeded();
    }
    // Takes the input's step back and forgets it.
    void Restore()
    {
        XkUndoManager& manager = model->UndoManager();
        {
            XkTransactionCloser closer(manager);
            new XkUndoTransaction(manager);
            manager.UndoTo(nullptr);
        }
        manager.DiscardFrom(nullptr);
        model->ErrorInfo().Clear();
        model->DeleteUnusedUnknownObjects();
        owner.created.clear();
        owner.warnings.clear();
        owner.questions.clear();
        owner.questionsWithCancel.clear();
    }

    XkTestModelOwner owner;
    XkElementDirectory directory;
    std::unique_ptr<XkModel> model = std::make_unique<XkModel>(owner, directory, true);
    XkNamedObject* root = nullptr;
    std::vector<XkNamedObject*> objects;
    QStringList texts;
    int children = 0;
};

void FuzzDefinitionText(const std::uint8_t* data, std::size_t size)
{
    static FuzzEditedModel* const fixture = [] {
        XkTransaction::c_ShowWarning = [](const QString&, const QString&) {};
        return new FuzzEditedModel;
    }();
    FuzzEditedModel& m = *fixture;
    const FuzzSplit split = FuzzSplitFirst(data, size);
    const QString text = QString::fromUtf8(split.rest);
    // The first byte picks the object whose text is set, or past the last
    // a typed line that makes (or redefines) an object under "model".
    const std::size_t pick = split.selector % (m.objects.size() + 1);
    try {
        if (pick < m.objects.size()) {
            XkNamedObject& object = *m.objects[pick];
            m.Step([&] {
                m.model->UndoManager().CurrentTransaction()->Execute(
                    XkSetAndParseTextCommand(object, text, m.English()));
            });
        } else {
            XkNamedObject* created = nullptr;
            m.Step([&] { m.root->CreateNamedObject(text, m.English(), created, false); });
        }
        m.Restore();
    } catch (const XkException&) {
        m.Restore();
    }
    if (m.Children() != m.children)
        XkFuzzFail("definition_text", "undo left the model with other objects");
    for (std::size_t index = 0; index < m.objects.size(); ++index) {
        if (m.Text(*m.objects[index]) != m.texts[qsizetype(index)])
            XkFuzzFail("definition_text", "undo did not give an object its text back");
    }
}

// --- serialised texts of the concrete definitions ----------------------------

// Stored definition text read back as a document load or an undo step reads
// it, into the edited model with one more object, v = {i = 1 to 3 | 1, 2, 3}:
// the first byte picks an object's main definition (a variable, unit, list,
// type or component), or v's dimension or its elements; the text is set
// through the serialised-text commands as one step, which is then undone.
struct FuzzSerializedDefinitionModel : FuzzEditedModel
{
    FuzzSerializedDefinitionModel()
    {
        XkNamedObject* created = nullptr;
        if (!Step([&] { root->CreateNamedObject(QStringLiteral("v = {i = 1 to 3 | 1, 2, 3}"), English(), created, false); })
            || !created || created->ObjectType() != XkNamedObject::VariableObject)
            XkFuzzFail("serialized_definition", "the model's objects could not be made");
        model->UndoManager().DiscardFrom(nullptr);
        objects.push_back(created);
        texts.append(Text(*created));
        children = Children();
        XkVariableDefinition& definition = created->CastToVariable().VariableDefinition();
        if (definition.DimensionPart().Definitions().empty() || definition.ElementPart().Definitions().empty())
            XkFuzzFail("serialized_definition", "v has no dimension or element part");
        parts = { definition.DimensionPart().Definitions().front()->Location(),
            definition.ElementPart().Definitions().front()->Location() };
    }

    std::vector<XkDefinitionLocation> parts;
};

void FuzzSerializedDefinition(const std::uint8_t* data, std::size_t size)
{
    static FuzzSerializedDefinitionModel* const fixture = [] {
        XkTransaction::c_ShowWarning = [](const QString&, const QString&) {};
        return new FuzzSerializedDefinitionModel;
    }();
    FuzzSerializedDefinitionModel& m = *fixture;
    const FuzzSplit split = FuzzSplitFirst(data, size);
    const QString text = QString::fromUtf8(split.rest);
    const std::size_t pick = split.selector % (m.objects.size() + m.parts.size());
    try {
        m.Step([&] {
            XkTransaction& transaction = *m.model->UndoManager().CurrentTransaction();
            if (pick < m.objects.size())
                transaction.Execute(XkSetTextCommand(*m.objects[pick], text));
            else
                transaction.Execute(XkSetSubtextCommand(*m.objects.back(), m.parts[pick - m.objects.size()], text));
        });
        m.Restore();
    } catch (const XkException&) {
        m.Restore();
    }
    if (m.Children() != m.children)
        XkFuzzFail("serialized_definition", "undo left the model with other objects");
    for (std::size_t index = 0; index < m.objects.size(); ++index) {
        if (m.Text(*m.objects[index]) != m.texts[qsizetype(index)])
            XkFuzzFail("serialized_definition", "undo did not give an object its text back");
    }
}

// --- typed texts: values, types, names and dimension entries ------------------

// The readers behind the small text fields of the application, on the model
// of the definition texts: a value typed for a variable (of any type, or of
// one asked for), a type expression, a definition text and names set as one
// step of the document (undone after), and a dimension entry analysed as a
// roll of the horizon analyses it.
XkTokens FuzzParseEntry(XkDefinition& definition, const QString& text, const XkLocaleInfo& language)
{
    XkParser parser(text, language, &definition.Owner());
    XkTokens tokens(definition);
    for (;;) {
        const XkToken token = parser.GetToken(XkParserHints(5));
        tokens.Append(token);
        if (token.Type() == XkToken::EndToken)
            break;
    }
    // An index name in front stays unresolved, as the lexer leaves it.
    QList<XkToken>& list = tokens->GetTokens().List();
    for (qsizetype i = 1; i < list.size(); ++i)
        tokens->ResolveUnknownName(list[i], false);
    return tokens;
}

void FuzzTimeDimension(FuzzEditedModel& m, XkNamedVariable& x, const QString& text)
{
    XkNamedObject* horizonType = m.model->SymbolTable().PredefinedType(XkNamedType::HorizonId);
    const XkType* horizon = horizonType ? static_cast<XkNamedType*>(horizonType)->TypePtr() : nullptr;
    XkSerializingTokenlist list(x);
    {
        const XkTokens tokens = FuzzParseEntry(x.VariableDefinition(), text, m.English());
        for (const XkToken& token : tokens.List())
            list.Add(token);
        list.Finalize();
    }
    XkTimeDimensionInfo info(x, list);
    (void)info.StartIsLiteral();
    (void)info.StopIsLiteral();
    if (!horizon || !(info.RefersToHorizon() || info.HasLookup()) || horizon->Cardinality() < 3)
        return;
    const XkConstPtr<XkType> oldType = info.OldDimType(*horizon);
    const unsigned last = unsigned(horizon->Cardinality() - 1);
    const XkConstPtr<XkType> newType
        = info.NewDimType((*horizon)[1], (*horizon)[last / 2], (*horizon)[last], true, true);
    (void)info.NewDimTokens();
    int front = 0;
    int back = 0;
    int offset = 0;
    QVector<int> oldToNew;
    QVector<int> newToOld;
    XkTimeDimensionInfo::ComputeMapping(*oldType, *newType, front, back, offset, oldToNew, newToOld);
}

// --- equations text ---------------------------------------------------------
// The first byte picks where the text goes: a full equations text into the
// whole model, below "model" or below the component Kit, or flat equations
// below Kit. A refused text leaves the model as it was.
void FuzzEquationsText(const std::uint8_t* data, std::size_t size)
{
    static FuzzEditedModel* const fixture = [] {
        XkTransaction::c_ShowWarning = [](const QString&, const QString&) {};
        return new FuzzEditedModel;
    }();
    FuzzEditedModel& m = *fixture;
    const FuzzSplit split = FuzzSplitFirst(data, size);
    QString text = QString::fromUtf8(split.rest);
    XkSymbolTable& table = m.model->SymbolTable();
    XkNamedObject& kit = *m.objects[6];
    try {
        m.Step([&] {
            QTextStream stream(&text, QIODevice::ReadOnly);
            switch (split.selector % 4) {
            case 0:
                XkLoadEquations(table, stream, nullptr);
                break;
            case 1:
                XkLoadEquations(table, stream, m.root);
                break;
            case 2:
                XkLoadEquations(table, stream, &kit);
                break;
            default:
                table.LoadFlatEquations(stream, kit);
                break;
            }
        });
        m.Restore();
    } catch (const XkException&) {
        m.Restore();
    }
    if (m.Children() != m.children)
        XkFuzzFail("equations_text", "undo left the model with other objects");
    for (std::size_t index = 0; index < m.objects.size(); ++index) {
        if (m.Text(*m.objects[index]) != m.texts[qsizetype(index)])
            XkFuzzFail("equations_text", "undo left a definition changed");
    }
}

void FuzzTypedText(const std::uint8_t* data, std::size_t size)
{
    static FuzzEditedModel* const fixture = [] {
        XkTransaction::c_ShowWarning = [](const QString&, const QString&) {};
        return new FuzzEditedModel;
    }();
    FuzzEditedModel& m = *fixture;
    const FuzzSplit split = FuzzSplitFirst(data, size);
    const QString text = QString::fromUtf8(split.rest);
    // The objects a, widget, L, Size, b, x, Kit in that order.
    XkNamedVariable& x = m.objects[5]->CastToVariable();
    const auto& list = static_cast<const XkNamedType&>(*m.objects[2]);
    const auto& range = static_cast<const XkNamedType&>(*m.objects[3]);
    const XkObjectNameList names = x.Names();
    try {
        switch (split.selector % 6) {
        case 0:
            (void)x.CompileScalar(text, m.English());
            break;
        case 1: {
            // A value of a type asked for: a number, a list's element or a
            // subrange's.
            const XkType* types[]
                = { XkRealType::NativeBase(), XkStringType::NativeBase(), list.TypePtr(), range.TypePtr() };
            const XkType* type = types[(split.selector / 6) % 4];
            if (type)
                (void)x.CompileScalar(text, m.English(), *type);
            break;
        }
        case 2:
            (void)x.CompileTypeExpression(text, m.English());
            break;
        case 3:
            // The raw setter that the text commands call: it records no
            // undo of its own, so the old text is set again after it.
            m.Step([&] { x.SetTextInput(text, m.English()); });
            m.Step([&] { x.SetTextInput(m.texts[5], m.English()); });
            break;
        case 4:
            m.Step([&] { x.SetNames(text, m.English()); });
            break;
        default:
            FuzzTimeDimension(m, x, text);
            break;
        }
    } catch (const XkException&) { }
    m.Restore();
    if (x.Names() != names || m.Text(x) != m.texts[5])
        XkFuzzFail("typed_text", "undo did not give the variable its names and text back");
}

// --- key tuples and list elements from XML ------------------------------------

// The types a stored element is read by: the native types, the list type L
// of the edited model, a run of it (q to r) and the subrange Size. What
// reads is written and must read back equal.
struct FuzzElementTypes
{
    FuzzElementTypes()
    {
        const auto& list = static_cast<const XkNamedType&>(*model.objects[2]);
        const auto& range = static_cast<const XkNamedType&>(*model.objects[3]);
        types = { XkIntegerType::NativeBase(), XkRealType::NativeBase(), XkStringType::NativeBase(),
            XkLogicalType::NativeBase(), list.TypePtr(), range.TypePtr() };
        if (const XkListType* listType = list.TypePtr() ? list.TypePtr()->CastToList() : nullptr)
            types.push_back(XkConstPtr<XkType>(new XkListSubrangeType(*listType, 1, 2, nullptr)));
    }

    FuzzEditedModel model;
    std::vector<XkConstPtr<XkType>> types;
};

FuzzElementTypes& FuzzTheElementTypes()
{
    static FuzzElementTypes* const fixture = [] {
        XkTransaction::c_ShowWarning = [](const QString&, const QString&) {};
        return new FuzzElementTypes;
    }();
    return *fixture;
}

// The XML after the first byte, and the type that byte picks from the
// types at first and after; null when the XML does not parse.
const XkType* FuzzElementDocument(const std::uint8_t* data, std::size_t size, std::size_t first, QDomDocument& document)
{
    const std::vector<XkConstPtr<XkType>>& types = FuzzTheElementTypes().types;
    const FuzzSplit split = FuzzSplitFirst(data, size);
    if (!document.setContent(split.rest))
        return nullptr;
    return types[first + split.selector % (types.size() - first)].Get();
}

void FuzzValueElementsXml(const std::uint8_t* data, std::size_t size)
{
    QDomDocument document;
    const XkType* const type = FuzzElementDocument(data, size, 0, document);
    if (!type)
        return;
    try {
        const XkValueElements read(document.documentElement(), *type);
        // A tuple is written once fully set.
        for (const XkValueElement& element : read.Elements()) {
            if (element.IsNull())
                return;
        }
        QDomDocument written;
        written.appendChild(read.AsDomElement(written, *type, QStringLiteral("key")));
        const XkValueElements again(written.documentElement(), *type);
        bool set = again.Count() == read.Count();
        for (const XkValueElement& element : again.Elements())
            set = set && !element.IsNull();
        if (!set || again != read)
            XkFuzzFail("value_elements_xml", "a key tuple does not read back as written");
    } catch (const XkException&) { }
}

void FuzzListTypeXml(const std::uint8_t* data, std::size_t size)
{
    QDomDocument document;
    // The list type, its run and the subrange.
    const XkType* const type = FuzzElementDocument(data, size, 4, document);
    if (!type)
        return;
    try {
        const XkValueElement read = type->CreateElement(document.documentElement());
        QDomDocument written;
        written.appendChild(type->AsDomElement(written, read));
        const XkValueElement again = type->CreateElement(written.documentElement());
        if (read.IsNull() != again.IsNull() || (!read.IsNull() && !(*again == *read)))
            XkFuzzFail("list_type_xml", "a list element does not read back as written");
    } catch (const XkException&) { }
}

// --- the number-template stream -------------------------------------------------

// A template read from a property snapshot's stream is written and must read
// back equal; numbers are formatted with it in each language.
void FuzzNumberTemplate(const std::uint8_t* data, std::size_t size)
{
    static FuzzLanguages fixture;
    QDataStream stream(FuzzBytes(data, size));
    XkNumberTemplate read;
    stream >> read;
    if (stream.status() != QDataStream::Ok)
        return;
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out << read;
    }
    XkNumberTemplate again;
    QDataStream in(written);
    in >> again;
    if (again != read)
        XkFuzzFail("number_template", "a number template does not read back as written");
    const XkLocaleInfo* const languages[]
        = { &fixture.languages.Neutral(), &fixture.languages.English(), &fixture.german };
    try {
        for (const XkLocaleInfo* language : languages) {
            for (const double number : { 0.0, -1234.5678, 1e-300, 6.02e23, 1.0 / 3.0 })
                (void)language->Format(XkReal(number), read);
        }
    } catch (const XkException&) { }
}

// --- document parts ----------------------------------------------------------

// A registry with a root "Model" (attribute "Text"), "Variable" under a super
// context with "Value" and "Other", and "Plain".
struct FuzzPartTags : XkTags
{
    FuzzPartTags()
    {
        Register(2998, "Model", c_NoTag, c_NoTag);
        Register(100, "Text", 2998, c_NoTag);
        Register(16384, "/XkNamedObjectSuperTag/", c_NoTag, c_NoTag);
        Register(100, "Value", 16384, c_NoTag);
        Register(101, "Other", 16384, c_NoTag);
        Register(6, "Variable", c_NoTag, 16384);
        Register(7, "Plain", c_NoTag, c_NoTag);
    }
};

// A generic loader: looks at every attribute of every element and discards
// the element. Bad input must end in a user error; a system error means the
// input reached a case the storage takes for a programming fault.
void FuzzPartLoader(XkInputStorage& storage, const char* entry)
{
    try {
        for (;;) {
            const qint32 token = storage.ReadToken();
            if (token == XkInputStorage::EndDocument)
                return;
            if (token != XkInputStorage::BeginElement)
                continue;
            // The id, the first header value of a binary element.
            storage.GetIdAttribute(XkTags::c_IdTag, 0);
            for (XkInputStorage::AttributeIterator it(storage); !it.AtEnd(); it.Next())
                it.Current()->repr = XkInputStorage::ReprText;
            storage.DiscardUnexpectedElement();
        }
    } catch (const XkSystemException&) {
        XkFuzzFail(entry, "input reached an internal fault");
    }
}

void FuzzXmlPart(const std::uint8_t* data, std::size_t size)
{
    static const FuzzPartTags tags;
    QXmlStreamReader reader(FuzzBytes(data, size));
    XkElementDirectory directory;
    XkDeserializeContext context;
    XkInputStorage::LoadPart parts;
    QStringList warnings;
    try {
        XkXmlInputStorage storage(tags, reader, directory, context, parts, warnings, 99);
        FuzzPartLoader(storage, "xml_part");
    } catch (const XkSystemException&) {
        XkFuzzFail("xml_part", "input reached an internal fault");
    } catch (const XkUserException&) { }
}

void FuzzBinPart(const std::uint8_t* data, std::size_t size)
{
    static const FuzzPartTags tags;
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    XkStorageReader reader(buffer);
    XkElementDirectory directory;
    XkDeserializeContext context;
    XkInputStorage::LoadPart parts;
    QStringList warnings;
    try {
        XkBinInputStorage storage(tags, reader, directory, context, parts, warnings, 99);
        FuzzPartLoader(storage, "bin_part");
    } catch (const XkSystemException&) {
        XkFuzzFail("bin_part", "input reached an internal fault");
    } catch (const XkUserException&) { }
}

// --- diagram elements -------------------------------------------------------------

// The page as property XML, children included.
QString FuzzPageText(XkDiagram& page)
{
    XkScopedSetting<bool> copying(XkSerializable::c_NondiscardingDelete, false);
    return page.Root().SerializeToString();
}

// Pasted elements: a paste goes in, or it is refused as a user error and
// leaves the page as it was.
void FuzzElementXml(const std::uint8_t* data, std::size_t size)
{
    if (!FuzzCanPaint())
        return;
    const QString text = QString::fromUtf8(FuzzBytes(data, size));
    XkDocument document;
    XkDiagram page(document, nullptr);
    const QString before = FuzzPageText(page);
    const XkCopyFragments fragments { { &page.Root(), text } };
    XkCopyCreated created;
    XkUndoManager& manager = document.UndoManager();
    bool pasted = false;
    {
        XkTransactionCloser closer(manager);
        auto* transaction = new XkStandardTransaction(manager, QStringLiteral("Paste"));
        try {
            pasted = transaction->Execute(XkCopyCommand(&fragments, &created, nullptr, nullptr));
        } catch (const XkSystemException&) {
            XkFuzzFail("element_xml", "pasted data reached an internal fault");
        }
    }
    if (!pasted && FuzzPageText(page) != before)
        XkFuzzFail("element_xml", "a refused paste changed the page");
}

const XkFuzzEntry c_FuzzEntries[] = {
    { "base85", FuzzBase85 },
    { "property_xml", FuzzPropertyXml },
    { "type_element_xml", FuzzTypeElementXml },
    { "number_text", FuzzNumberText },
    { "rate_database", FuzzRateDatabase },
    { "central_bank_xml", FuzzCentralBankXml },
    { "lexer", FuzzLexer },
    { "serialized_text", FuzzSerializedText },
    { "flat_equations", FuzzFlatEquations },
    { "equations_text", FuzzEquationsText },
    { "builtin_names", FuzzBuiltInNames },
    { "unit_text", FuzzUnitText },
    { "scenario_variable", FuzzScenarioVariable },
    { "linkinfo_xml", FuzzLinkInfoXml },
    { "equation_writeback", FuzzEquationWriteBack },
    { "definition_text", FuzzDefinitionText },
    { "typed_text", FuzzTypedText },
    { "serialized_definition", FuzzSerializedDefinition },
    { "value_elements_xml", FuzzValueElementsXml },
    { "list_type_xml", FuzzListTypeXml },
    { "number_template", FuzzNumberTemplate },
    { "gallery_entry", FuzzGalleryEntry },
    { "gallery_xml", FuzzGalleryXml },
    { "picture_stream", FuzzPictureStream },
    { "zip_package", FuzzZipPackage },
    { "public_key_text", FuzzPublicKeyText },
    { "key_list", FuzzKeyList },
    { "envelope", FuzzEnvelope },
    { "xml_part", FuzzXmlPart },
    { "bin_part", FuzzBinPart },
    { "element_xml", FuzzElementXml },
    { nullptr, nullptr },
};

} // namespace

const XkFuzzEntry* XkFuzzEntries()
{
    return c_FuzzEntries;
}

const XkFuzzEntry* XkFindFuzzEntry(const char* name)
{
    for (const XkFuzzEntry* entry = c_FuzzEntries; entry->name; ++entry) {
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

void XkFuzzInit()
{
    XkLocale::Init();
}

void XkFuzzFail(const char* entry, const char* message)
{
    std::fprintf(stderr, "%s: %s\n", entry, message);
    std::abort();
}
