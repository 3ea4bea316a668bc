// Renaming with conflicts, dummy and generated names, and qualified names.
#include "XkNamedObjectTestSupport.h"
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <gtest/gtest.h>

namespace {
using K = XkNamedObject;

QString Text(const XkObjectNameAndForm& name)
{
    return name.Text();
}

XkObjectNameAndForm En(const XkTestNamedModel& m, const QString& text, XkNameForm form = NameForm)
{
    return XkObjectNameAndForm(m.english, text, form);
}
} // namespace

TEST(XkRenaming, ConflictsBetweenSiblingsFollowTheHandling)
{
    XkTestNamedModel m;
    XkTestObject* stock = m.Variable(m.root, QStringLiteral("Stock"));
    XkTestObject* flow = m.Variable(m.root, QStringLiteral("Flow"));

    try {
        flow->SetName(En(m, QStringLiteral("Stock")), ReportConflict);
        FAIL() << "no exception";
    } catch (const XkUserException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Name Stock already defined."));
    }
    EXPECT_EQ(flow->NameText(m.english, NameForm), QStringLiteral("Flow"));

    flow->SetName(En(m, QStringLiteral("Stock")), SkipConflict);
    EXPECT_EQ(flow->NameText(m.english, NameForm), QStringLiteral("Flow"));

    flow->SetName(En(m, QStringLiteral("Stock")), AllowConflict);
    EXPECT_EQ(flow->NameText(m.english, NameForm), QStringLiteral("Stock"));
    EXPECT_EQ(stock->NameText(m.english, NameForm), QStringLiteral("Stock"));
}

TEST(XkRenaming, ConflictsAreAllowedWhileRollingBack)
{
    XkTestNamedModel m;
    m.Variable(m.root, QStringLiteral("Stock"));
    XkTestObject* flow = m.Variable(m.root, QStringLiteral("Flow"));
    // Rolled back as a recorded inverse would be: with its name packed (the
    // language as its code), since only normal-mode commands hold language
    // pointers.
    XkNamedObject::SetNameCommand command(*flow, En(m, QStringLiteral("Stock")).Packed(), ReportConflict);
    m.owner.UndoManager().Rollback(command);
    EXPECT_EQ(flow->NameText(m.english, NameForm), QStringLiteral("Stock"));
}

TEST(XkRenaming, NeutralNamesConflictOnlyWhenExactlyEqual)
{
    XkTestNamedModel m;
    XkTestObject* a = m.Make(K::VariableObject, m.root);
    XkTestObject* b = m.Make(K::VariableObject, m.root);
    a->SetName(XkObjectNameAndForm(m.neutral, QStringLiteral("Net Cash"), NameForm), ReportConflict);
    EXPECT_NO_THROW(b->SetName(XkObjectNameAndForm(m.neutral, QStringLiteral("net_cash"), NameForm), ReportConflict));
    EXPECT_EQ(b->NameText(m.neutral, NameForm), QStringLiteral("net_cash"));

    a->SetName(En(m, QStringLiteral("Net Cash")), ReportConflict);
    EXPECT_THROW(b->SetName(En(m, QStringLiteral("net_cash")), ReportConflict), XkUserException);
}

TEST(XkRenaming, SameNameButForIgnoredCharactersIsReplacedInPlace)
{
    XkTestNamedModel m;
    XkTestObject* stock = m.Variable(m.root, QStringLiteral("Stock"));
    XkTestObject* other = m.Variable(m.globals, QStringLiteral("Stock"));
    XkTestNameSink otherSink(*other);
    XkTestNameSink ownSink(*stock);
    stock->SetName(En(m, QStringLiteral("stock")), ReportConflict);
    EXPECT_EQ(ownSink.renamed, 1);
    EXPECT_EQ(otherSink.renamedByOther, 0);
    ASSERT_EQ(stock->Names().size(), 1);
    EXPECT_EQ(Text(stock->Names().first()), QStringLiteral("stock"));
    EXPECT_EQ(m.table.FindChild(m.root, m.English(QStringLiteral("STOCK")), true), stock);
}

TEST(XkRenaming, DeletingTheLastNameGivesADummyNameAndANewNameRemovesIt)
{
    XkTestNamedModel m;
    m.Variable(m.root, QStringLiteral("variable 1"));
    XkTestObject* stock = m.Variable(m.root, QStringLiteral("Stock"));
    stock->SetName(En(m, QString()), SkipConflict);
    ASSERT_EQ(stock->Names().size(), 1);
    EXPECT_EQ(stock->Names().first().Form(), DummyNameForm);
    EXPECT_EQ(Text(stock->Names().first()), QStringLiteral("variable 2"));

    stock->SetName(En(m, QStringLiteral("Flow")), ReportConflict);
    ASSERT_EQ(stock->Names().size(), 1);
    EXPECT_EQ(stock->Names().first().Form(), NameForm);
}

TEST(XkRenaming, UndoRestoresTheFormerName)
{
    XkTestNamedModel m;
    XkTestObject* stock = m.Variable(m.root, QStringLiteral("Stock"));
    stock->SetName(m.english, QStringLiteral("Flow"));
    m.owner.UndoManager().UndoTo(nullptr);
    EXPECT_EQ(stock->NameText(m.english, NameForm), QStringLiteral("Stock"));
    m.owner.UndoManager().RedoTo(nullptr);
    EXPECT_EQ(stock->NameText(m.english, NameForm), QStringLiteral("Flow"));
}

TEST(XkRenaming, ARealObjectTakesOverTheNameOfAnUnknownObject)
{
    XkTestNamedModel m;
    XkNamedObject* unknown = m.table.Acquire(m.English(QStringLiteral("Price")), m.root, false);
    ASSERT_EQ(unknown->ObjectType(), K::UnknownObject);
    XkTestNameSink sink(*unknown);
    XkTestObject* price = m.Make(K::VariableObject, m.root);
    price->SetName(En(m, QStringLiteral("Price")), ReportConflict);
    EXPECT_EQ(sink.Source(), price);
    EXPECT_TRUE(unknown->InDeleteSet());
}

TEST(XkRenaming, AnObjectMadeWithoutNamesGetsAGeneratedNameWhenAnnounced)
{
    XkTestNamedModel m;
    m.model.SetUnderConstruction(false);
    XkTestObject* first = m.Make(K::VariableObject, m.root, QString(), K::c_NeedsGeneratedName);
    XkTestObject* second = m.Make(K::VariableObject, m.root, QString(), K::c_NeedsGeneratedName);
    EXPECT_EQ(first->NameText(m.english, DummyNameForm), QStringLiteral("variable 1"));
    EXPECT_EQ(second->NameText(m.english, DummyNameForm), QStringLiteral("variable 2"));
}

TEST(XkGeneratedNames, RuleOneCountsFromOneAndRuleTwoFromTwo)
{
    XkTestNamedModel m;
    XkTestObject* taken7 = m.Variable(m.root, QStringLiteral("Stock 7"));
    XkTestObject* stock = m.Variable(m.root, QStringLiteral("Stock"));
    EXPECT_EQ(taken7->GenerateName(m.English(QStringLiteral("Stock 7"))).Text(), QStringLiteral("Stock 1"));
    XkTestObject* elsewhere = m.Variable(m.globals, QStringLiteral("x"));
    EXPECT_EQ(elsewhere->GenerateName(m.English(QStringLiteral("Stock")), *stock).Text(), QStringLiteral("Stock 2"));
    EXPECT_EQ(elsewhere->GenerateName(m.English(QStringLiteral("Stock"))).Text(), QStringLiteral("Stock"));
}

TEST(XkGeneratedNames, DiagramsAreNamedDiagramThenNumbered)
{
    XkTestNamedModel m;
    XkTestObject* first = m.Make(K::DiagramObject, m.root);
    EXPECT_EQ(first->GenerateName().Text(), QStringLiteral("diagram"));
    first->SetName(m.english, QStringLiteral("diagram"));
    XkTestObject* second = m.Make(K::DiagramObject, m.root);
    EXPECT_EQ(second->GenerateName().Text(), QStringLiteral("diagram 1"));
}

TEST(XkGeneratedNames, NeutralNamesClashOnlyWhenExactlyEqual)
{
    XkTestNamedModel m;
    XkTestObject* a = m.Make(K::VariableObject, m.root);
    a->SetName(m.neutral, QStringLiteral("Stock 1"));
    XkTestObject* b = m.Make(K::VariableObject, m.root);
    EXPECT_EQ(b->GenerateName(m.Neutral(QStringLiteral("stock %1"))).Text(), QStringLiteral("stock 1"));
    EXPECT_EQ(b->GenerateName(m.Neutral(QStringLiteral("Stock %1"))).Text(), QStringLiteral("Stock 2"));
}

// -- Qualified names --------------------------------------------------------------------------------

TEST(XkQualifiedNames, AmbiguousChildrenOfGlobalsAndModelGetTheirRootPrefix)
{
    XkTestNamedModel m;
    XkTestObject* submodel = m.Make(K::SubmodelObject, m.root, QStringLiteral("Sales"));
    XkTestObject* globalRate = m.Variable(m.globals, QStringLiteral("Rate"));
    XkTestObject* modelRate = m.Variable(m.root, QStringLiteral("Rate"));
    XkTestObject* localRate = m.Variable(submodel, QStringLiteral("Rate"));
    XkTestObject* user = m.Variable(submodel, QStringLiteral("User"));
    const XkNameFormat format = XkNameFormat::InputDefinitionFormat();
    EXPECT_EQ(m.table.Name(*globalRate, m.english, format, user, submodel), QStringLiteral("#Rate"));
    EXPECT_EQ(m.table.Name(*modelRate, m.english, format, user, submodel), QStringLiteral("#.Rate"));
    EXPECT_EQ(m.table.Name(*localRate, m.english, format, user, submodel), QStringLiteral("Rate"));
    EXPECT_EQ(m.table.Name(*user, m.english, format, user, submodel), QStringLiteral("User"));
}

TEST(XkQualifiedNames, ALanguagePrefixMarksANameOfAnotherLanguage)
{
    XkTestNamedModel m;
    XkLocaleInfo* german = m.table.Locales().Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE")));
    XkTestObject* english = m.Variable(m.root, QStringLiteral("Rate"));
    XkTestObject* local = m.Make(K::VariableObject, m.root);
    local->SetName(*german, QStringLiteral("Rate"));
    XkNameFormat format(XkLogical::True, XkLogical::Indefinite, true, true, XkLogical::Indefinite, false);
    EXPECT_EQ(m.table.Name(*english, *german, format, nullptr, m.root), QStringLiteral("_en_Rate"));
    EXPECT_EQ(m.table.Name(*local, *german, format, nullptr, m.root), QStringLiteral("Rate"));
    EXPECT_EQ(english->GetPreferredNames(*german), QStringLiteral("_en_Rate"));
    EXPECT_EQ(local->GetPreferredNames(*german), QStringLiteral("Rate"));
}

TEST(XkQualifiedNames, QuotingDependsOnTheNameAndTheKind)
{
    XkTestNamedModel m;
    XkTestObject* spaced = m.Variable(m.root, QStringLiteral("Net Cash"));
    XkTestObject* plus = m.Make(K::ReservedWordObject, nullptr, QStringLiteral("+"));
    const XkNameFormat input = XkNameFormat::InputDefinitionFormat();
    const XkNameFormat display = XkNameFormat::DisplayNameFormat();
    EXPECT_EQ(m.table.Name(*spaced, m.english, input, nullptr, m.root), QStringLiteral("'Net Cash'"));
    EXPECT_EQ(m.table.Name(*spaced, m.english, display, nullptr, m.root), QStringLiteral("Net Cash"));
    EXPECT_EQ(m.table.Name(*plus, m.english, input, nullptr, nullptr), QStringLiteral("+"));
}

TEST(XkQualifiedNames, MixedPathNames)
{
    XkTestNamedModel m;
    XkTestObject* context = m.Variable(m.root, QStringLiteral("C"));
    XkTestObject* sibling = m.Variable(m.root, QStringLiteral("S"));
    const XkNameFormat format = XkNameFormat::InputDefinitionFormat();
    EXPECT_EQ(m.table.MixedPathName(*context, m.english, format, *context), QStringLiteral("."));
    const QString mixed = m.table.MixedPathName(*sibling, m.english, format, *context);
    EXPECT_TRUE(mixed.startsWith(QStringLiteral("(2,"))) << qPrintable(mixed);
    EXPECT_EQ(mixed, QStringLiteral("(2,2,0,1)..#.S"));
}

TEST(XkQualifiedNames, PreferredNameTakesTheWantedLanguageAndForm)
{
    XkTestNamedModel m;
    XkTestObject* unit = m.Make(K::UnitObject, m.root);
    unit->SetName(m.english, QStringLiteral("metre"));
    unit->SetName(m.english, QStringLiteral("m"), ShortNameForm);
    EXPECT_EQ(m.table.PreferredName(unit->Names(), m.english, ShortNameForm).Text(), QStringLiteral("m"));
    EXPECT_EQ(m.table.PreferredName(unit->Names(), m.english, PluralNameForm).Text(), QStringLiteral("metre"));
    // A neutral name of a strictly better form beats another form in the
    // wanted language.
    XkTestObject* other = m.Make(K::UnitObject, m.root);
    other->SetName(m.english, QStringLiteral("gram"));
    other->SetName(m.neutral, QStringLiteral("g"), ShortNameForm);
    EXPECT_EQ(m.table.PreferredName(other->Names(), m.english, ShortNameForm).Text(), QStringLiteral("g"));
    EXPECT_EQ(m.table.PreferredName(other->Names(), m.english, NameForm).Text(), QStringLiteral("gram"));
    EXPECT_TRUE(m.table.PreferredName(XkObjectNameList(), m.english, NameForm).Text().isEmpty());
}

// -- Name queries ---------------------------------------------------------------------------------

TEST(XkNameQueries, NamesTextSeparatesFormsWithAmpersands)
{
    XkTestNamedModel m;
    XkTestObject* unit = m.Make(K::UnitObject, m.root);
    unit->SetName(m.english, QStringLiteral("metre"));
    unit->SetName(m.english, QStringLiteral("metres"), PluralNameForm);
    EXPECT_EQ(unit->GetNamesText(m.english), QStringLiteral("metre&&metres"));
    unit->SetName(m.english, QStringLiteral("square metre"));
    EXPECT_EQ(unit->GetNamesText(m.english), QStringLiteral("'square metre'&&metres"));
    EXPECT_TRUE(unit->Name(m.english, ShortNameForm).isEmpty());
    const XkObjectNames none = unit->GetNames(m.neutral);
    EXPECT_EQ(none.LanguagePtr(), &m.neutral);
    EXPECT_TRUE(none.PickText().isEmpty());
    EXPECT_TRUE(unit->SupportsNameForm(ShortPluralNameForm));
    EXPECT_FALSE(unit->SupportsNameForm(DummyNameForm));
    EXPECT_FALSE(m.Variable(m.root, QStringLiteral("v"))->SupportsNameForm(PluralNameForm));
}

TEST(XkNameQueries, RenamingAndTranslationPermissions)
{
    XkTestNamedModel m;
    XkTestObject* locked = m.Make(K::VariableObject, m.root, QStringLiteral("Locked"), K::c_AutomaticLock);
    m.owner.mode = AnalysisMode;
    EXPECT_FALSE(locked->CanRename());
    m.owner.mode = DesignMode;
    EXPECT_TRUE(locked->CanRename());
    EXPECT_TRUE(m.root->CanRename()); // the predefined submodel "model"
    XkTestObject* keyword = m.Make(K::ReservedWordObject, nullptr, QStringLiteral("if"), 0, 3);
    EXPECT_FALSE(keyword->CanRename());
    EXPECT_TRUE(keyword->CanTranslate());
    XkTestObject* listSep = m.Make(K::ReservedWordObject, nullptr, QStringLiteral(","), 0, 6);
    EXPECT_FALSE(listSep->CanTranslate());
}

// -- Ambiguity repair, predefined names and language removal ----------------------------------------

namespace {
const XkLocaleInfo& NamesGerman(XkTestNamedModel& m)
{
    return *m.table.Locales().Append(*XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), true);
}

// A unit that is a currency.
class NamesCurrencyUnit : public XkTestObject
{
public:
    using XkTestObject::XkTestObject;
    bool IsCurrency() const override { return true; }
};

// Runs the edit as one undoable step.
template <class Edit> void NamesInTransaction(XkTestNamedModel& m, Edit edit)
{
    XkTransactionCloser closer(m.owner.UndoManager());
    new XkStandardTransaction(m.owner.UndoManager(), QStringLiteral("Edit"));
    edit();
}
} // namespace

TEST(XkAmbiguityRepair, AMovedObjectIsNumberedWhereASiblingHoldsItsName)
{
    const struct
    {
        const char* label;
        QString moved;
        QStringList siblings;
        QString expected;
    } cases[] = {
        { "digits replaced", QStringLiteral("Flow 2"), { QStringLiteral("Flow 2") }, QStringLiteral("Flow 1") },
        { "next free number", QStringLiteral("Flow 2"), { QStringLiteral("Flow 2"), QStringLiteral("flow 1") },
            QStringLiteral("Flow 3") },
        { "first digits only", QStringLiteral("Q2 in 2024"), { QStringLiteral("Q2 in 2024") },
            QStringLiteral("Q1 in 2024") },
        { "number appended", QStringLiteral("Stock"), { QStringLiteral("stock") }, QStringLiteral("Stock 1") },
        { "no clash", QStringLiteral("Stock"), { QStringLiteral("Stock 1") }, QStringLiteral("Stock") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        XkTestNamedModel m;
        for (const QString& sibling : c.siblings)
            m.Variable(m.root, sibling);
        XkTestObject* moved = m.Variable(m.globals, c.moved);
        NamesInTransaction(m, [&] { moved->SetParent(m.root); });
        EXPECT_EQ(moved->NameText(m.english, NameForm), c.expected);
        m.owner.UndoManager().UndoTo(nullptr);
        EXPECT_EQ(moved->Parent(), m.globals);
        EXPECT_EQ(moved->NameText(m.english, NameForm), c.moved);
        m.owner.UndoManager().RedoTo(nullptr);
        EXPECT_EQ(moved->NameText(m.english, NameForm), c.expected);
        // The index holds the new name: a sibling may not take it.
        EXPECT_THROW(
            m.Variable(m.root, QStringLiteral("x"))->SetName(En(m, c.expected), ReportConflict), XkUserException);
    }
}

TEST(XkAmbiguityRepair, OnlySiblingsOfTheSameLanguageCount)
{
    XkTestNamedModel m;
    const XkLocaleInfo& german = NamesGerman(m);
    XkTestObject* other = m.Make(K::VariableObject, m.root);
    other->SetName(german, QStringLiteral("Stock"));
    m.Variable(m.globals, QStringLiteral("Stock"));
    XkTestObject* stock = m.Variable(m.root, QStringLiteral("Stock"));
    stock->SetName(XkObjectNameAndForm(m.neutral, QStringLiteral("stock"), NameForm), AllowConflict);
    m.Make(K::VariableObject, m.root)
        ->SetName(XkObjectNameAndForm(m.neutral, QStringLiteral("Stock"), NameForm), AllowConflict);
    stock->EnsureNonAmbiguousNames();
    EXPECT_EQ(stock->NameText(m.english, NameForm), QStringLiteral("Stock"));
    EXPECT_EQ(stock->NameText(m.neutral, NameForm), QStringLiteral("stock"));
}

TEST(XkPredefinedNames, AUserObjectGivesWayAndADiagramKeepsItsName)
{
    XkTestNamedModel m;
    const XkLocaleInfo& german = NamesGerman(m);
    XkTestObject* user = m.Make(K::VariableObject, m.globals);
    user->SetName(german, QStringLiteral("Summe"));
    XkTestNameSink userSink(*user);
    XkTestObject* sum = m.Make(K::FunctionObject, m.globals, QStringLiteral("sum"), K::c_PredefinedFlags, 3);
    sum->SetName(german, QStringLiteral("Summ"));
    XkTestNameSink sumSink(*sum);

    sum->SetPredefinedNames(XkObjectNames(german, QStringLiteral("Summe"), QString(), QString(), QString()));
    EXPECT_EQ(sum->NameText(german, NameForm), QStringLiteral("Summe"));
    EXPECT_EQ(user->NameText(german, NameForm), QStringLiteral("Summe 1"));
    EXPECT_EQ(userSink.renamed, 1);
    EXPECT_EQ(sumSink.renamed, 1);
    // The replaced text left the index.
    EXPECT_NO_THROW(m.Make(K::VariableObject, m.globals)
                        ->SetName(XkObjectNameAndForm(german, QStringLiteral("Summ"), NameForm), ReportConflict));

    XkTestObject* overview = m.Make(K::DiagramObject, m.root, QString(), K::c_PredefinedFlags, 0);
    overview->SetName(german, QStringLiteral("Übersicht"));
    overview->SetPredefinedNames(XkObjectNames(german, QStringLiteral("Überblick"), QString(), QString(), QString()));
    EXPECT_EQ(overview->NameText(german, NameForm), QStringLiteral("Übersicht"));
}

TEST(XkLanguageRemoval, EnglishNamesStayWhereNothingElseNamesTheObjectOrTheKindKeepsThem)
{
    XkTestNamedModel m;
    const XkLocaleInfo& german = NamesGerman(m);
    auto translated = [&](XkTestObject* object, const QString& text) {
        object->SetName(german, text);
        return object;
    };
    XkTestObject* onlyEnglish = m.Variable(m.root, QStringLiteral("Stock"));
    XkTestObject* flow = translated(m.Variable(m.root, QStringLiteral("Flow")), QStringLiteral("Fluss"));
    XkTestObject* sum = translated(
        m.Make(K::FunctionObject, m.globals, QStringLiteral("sum"), K::c_PredefinedFlags, 3), QStringLiteral("Summe"));
    XkTestObject* word
        = translated(m.Make(K::ReservedWordObject, m.globals, QStringLiteral("if"), K::c_PredefinedFlags, 7),
            QStringLiteral("wenn"));
    XkTestObject* mile = translated(m.Make(K::UnitObject, m.root, QStringLiteral("mile")), QStringLiteral("Meile"));
    m.objects.push_back(std::make_unique<NamesCurrencyUnit>(m.model, K::UnitObject, m.root));
    XkTestObject* dollar = translated(m.objects.back().get(), QStringLiteral("Dollar"));
    dollar->SetName(m.english, QStringLiteral("dollar"));

    NamesInTransaction(m, [&] { m.table.DeleteNames(m.english); });
    EXPECT_EQ(onlyEnglish->NameText(m.english, NameForm), QStringLiteral("Stock"));
    EXPECT_EQ(flow->NameText(m.english, NameForm), QString());
    EXPECT_EQ(mile->NameText(m.english, NameForm), QString());
    EXPECT_EQ(sum->NameText(m.english, NameForm), QStringLiteral("sum"));
    EXPECT_EQ(word->NameText(m.english, NameForm), QStringLiteral("if"));
    EXPECT_EQ(dollar->NameText(m.english, NameForm), QStringLiteral("dollar"));

    m.owner.UndoManager().UndoTo(nullptr);
    EXPECT_EQ(flow->NameText(m.english, NameForm), QStringLiteral("Flow"));
    EXPECT_EQ(mile->NameText(m.english, NameForm), QStringLiteral("mile"));
}

TEST(XkLanguageRemoval, EveryGermanNameGoesIncludingThoseOfDimensionIndexes)
{
    XkTestNamedModel m;
    const XkLocaleInfo& german = NamesGerman(m);
    XkTestObject* flow = m.Variable(m.root, QStringLiteral("Flow"));
    flow->SetName(german, QStringLiteral("Fluss"));
    flow->SetName(XkObjectNameAndForm(german, QStringLiteral("Fl"), ShortNameForm), ReportConflict);
    XkTestObject* sum = m.Make(K::FunctionObject, m.globals, QStringLiteral("sum"), K::c_PredefinedFlags, 3);
    sum->SetName(german, QStringLiteral("Summe"));
    XkTestObject* index = m.Make(K::IndexObject, flow);
    index->SetName(german, QStringLiteral("j"));

    NamesInTransaction(m, [&] { m.table.DeleteNames(german); });
    for (const XkTestObject* object : { flow, sum, index })
        EXPECT_FALSE(object->HasNames(german)) << qPrintable(object->DebugName());
    EXPECT_EQ(flow->NameText(m.english, NameForm), QStringLiteral("Flow"));

    m.owner.UndoManager().UndoTo(nullptr);
    EXPECT_EQ(flow->NameText(german, ShortNameForm), QStringLiteral("Fl"));
    EXPECT_EQ(index->NameText(german, NameForm), QStringLiteral("j"));
}

TEST(XkLanguageRemoval, ALanguageDeletedWithItsNamesIsUndoneAndRedone)
{
    XkTestNamedModel m;
    const XkLocaleInfo& german = NamesGerman(m);
    const XkLocaleId id = german.Locale().Id();
    XkTestObject* flow = m.Variable(m.root, QStringLiteral("Flow"));
    flow->SetName(german, QStringLiteral("Fluss"));
    const auto germanName = [&]() -> QString {
        const XkLocaleInfo* language = m.table.Locales().Find(id, false);
        return language ? flow->NameText(*language, NameForm) : QStringLiteral("(no language)");
    };

    NamesInTransaction(m, [&] { m.table.Locales().Remove(german.Locale()); });
    EXPECT_EQ(germanName(), QStringLiteral("(no language)"));
    m.owner.UndoManager().UndoTo(nullptr);
    EXPECT_EQ(germanName(), QStringLiteral("Fluss"));
    m.owner.UndoManager().RedoTo(nullptr);
    EXPECT_EQ(germanName(), QStringLiteral("(no language)"));
    m.owner.UndoManager().UndoTo(nullptr);
    EXPECT_EQ(germanName(), QStringLiteral("Fluss"));
    EXPECT_EQ(flow->NameText(m.english, NameForm), QStringLiteral("Flow"));
}

TEST(XkLanguageRemoval, NamesDeletedWhileRollingBackKeepTheirLanguage)
{
    // Outside normal editing the rename commands read a packed language:
    // one built with the language's address would send the name elsewhere.
    XkTestNamedModel m;
    const XkLocaleInfo& german = NamesGerman(m);
    XkTestObject* flow = m.Variable(m.root, QStringLiteral("Flow"));
    flow->SetName(german, QStringLiteral("Fluss"));
    flow->SetName(XkObjectNameAndForm(german, QStringLiteral("Fl"), ShortNameForm), ReportConflict);
    class DeleteGermanNames : public XkUndoUnit
    {
    public:
        DeleteGermanNames(XkSymbolTable& table, const XkLocaleInfo& language)
            : m_Table(table)
            , m_Language(language)
        { }
        void Do(XkUndoManager&) override { m_Table.DeleteNames(m_Language); }

    private:
        XkSymbolTable& m_Table;
        const XkLocaleInfo& m_Language;
    } unit(m.table, german);
    m.owner.UndoManager().Rollback(unit);
    EXPECT_FALSE(flow->HasNames(german));
    EXPECT_EQ(flow->NameText(m.english, NameForm), QStringLiteral("Flow"));
}

namespace {
// One summand inside a component that is no clone, with its consolidated sum.
class NamesTotalsServices : public XkNamedObjectServices
{
public:
    bool HasConsolidation(const XkNamedObject& object) const override { return &object == summand; }
    XkNamedObject* EnclosingComponent(const XkNamedObject&) const override { return component; }
    XkNamedObject* AcquireSum(XkNamedObject& object) const override { return &object == summand ? sum : nullptr; }

    XkNamedObject* summand = nullptr;
    XkNamedObject* component = nullptr;
    XkNamedObject* sum = nullptr;
};
} // namespace

TEST(XkAmbiguityRepair, TheSumOfASummandTakesItsRepairedNames)
{
    XkTestNamedModel m;
    NamesTotalsServices services;
    m.table.SetServices(&services);
    services.component = m.Make(K::ComponentObject, m.root, QStringLiteral("C"));
    m.Variable(services.component, QStringLiteral("Flow 2"));
    services.summand = m.Make(K::VariableObject, services.component);
    services.summand->SetName(En(m, QStringLiteral("flow 2")), AllowConflict);
    services.sum = m.Variable(m.globals, QStringLiteral("Flow 2"));

    services.summand->EnsureNonAmbiguousNames();
    EXPECT_EQ(services.summand->NameText(m.english, NameForm), QStringLiteral("flow 1"));
    EXPECT_EQ(services.sum->NameText(m.english, NameForm), QStringLiteral("flow 1"));
    m.table.SetServices(nullptr);
}
