// The readers of outside input behind byte entries; see XkFuzzEntries.h.
// Readers that keep state between texts (a model, a symbol table) get a
// fresh fixture per input, so that a finding reproduces from its file alone.
#include "XkFuzzEntries.h"

#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkSerializableFakes.h"
#include "foundation/XkSimpleType.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkUndoFakes.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/language/XkFlatZarnEquationParser.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/storage/XkZip.h"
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
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnitTestUnits.h"
#include "kernel/values/XkValueElement.h"
#include "ui/gallery/XkGallery.h"
#include "ui/gallery/XkGalleryEntries.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QDomDocument>
#include <QLocale>
#include <QMap>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
            // Set-property texts are this process's own snapshots and carry
            // live addresses; only the properties without one are read.
            if (text.contains(QLatin1String("Ref")))
                return;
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
    { "builtin_names", FuzzBuiltInNames },
    { "gallery_entry", FuzzGalleryEntry },
    { "zip_package", FuzzZipPackage },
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
