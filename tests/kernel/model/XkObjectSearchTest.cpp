// The object searches: the text search of the search window and the
// searches by kind of the model browser.
#include "kernel/model/XkObjectSearch.h"

#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkSearchOptions.h"
#include "kernel/model/XkSymbolTable.h"

#include <gtest/gtest.h>

namespace {

// A small model for the text search: two rates under the model, a template
// holding a third, and options that admit everything the user made.
class ObjectSearchTextFixture : public ::testing::Test
{
protected:
    ObjectSearchTextFixture()
    {
        birth = f.Variable(f.root, QStringLiteral("Birth_Rate"));
        death = f.Variable(f.root, QStringLiteral("Death rate"));
        pattern = f.Make(XkNamedObject::ComponentObject, f.root, QStringLiteral("Template"), XkNamedObject::c_Template);
        inner = f.Variable(pattern, QStringLiteral("Inner rate"));
        options.languages = { &f.english };
        options.AdmitAllUsers(4);
    }

    QSet<XkNamedObject*> Found(const QString& text) const { return f.root->Find(options, text); }

    XkTestNamedModel f;
    XkTestObject* birth = nullptr;
    XkTestObject* death = nullptr;
    XkTestObject* pattern = nullptr;
    XkTestObject* inner = nullptr;
    XkSearchOptions options;
};

TEST(XkObjectSearch, StripLeavesOutWhiteSpaceUnderscoresAndSoftHyphens)
{
    EXPECT_EQ(XkStripIgnoreInName(QStringLiteral(" birth_\trate\u00ADx ")), QStringLiteral("birthratex"));
    EXPECT_EQ(XkStripIgnoreInName(QString()), QString());
}

TEST_F(ObjectSearchTextFixture, NamesMatchByContainmentOrAsAWhole)
{
    struct Case
    {
        const char* text;
        bool whole;
        QSet<XkNamedObject*> expected;
    };
    const Case cases[] = {
        { "birth rate", false, { birth } },
        { "birth rate", true, { birth } },
        { "BIRTHRATE", true, { birth } },
        { "rth ra", false, { birth } },
        { "rate", false, { birth, death } },
        { "rate", true, {} },
        { "nothing", false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        options.wholeNameOnly = c.whole;
        EXPECT_EQ(Found(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST_F(ObjectSearchTextFixture, OnlyTheListedLanguagesAreSearched)
{
    f.Variable(f.root, QString())->SetName(f.neutral, QStringLiteral("neutral rate"));
    options.languages.clear();
    EXPECT_TRUE(Found(QStringLiteral("rate")).isEmpty());
    options.languages = { &f.english };
    EXPECT_EQ(Found(QStringLiteral("neutral")), QSet<XkNamedObject*>());
    options.languages = { &f.neutral };
    EXPECT_EQ(Found(QStringLiteral("neutral")).size(), 1);
}

TEST_F(ObjectSearchTextFixture, EmptyTextListsEveryQualifyingObjectUnlessWholeNameIsAsked)
{
    // The predefined submodels qualify only on request.
    EXPECT_EQ(Found(QString()), QSet<XkNamedObject*>({ birth, death, pattern }));
    options.includePredefined = true;
    EXPECT_EQ(Found(QString()), QSet<XkNamedObject*>({ f.root, f.globals, birth, death, pattern }));
    options.wholeNameOnly = true;
    EXPECT_TRUE(Found(QString()).isEmpty());
}

TEST_F(ObjectSearchTextFixture, TemplatesAreListedAndSearchedOnlyWhenAsked)
{
    // The template is listed (templates admitted) but not searched inside.
    EXPECT_EQ(Found(QString()), QSet<XkNamedObject*>({ birth, death, pattern }));
    options.templates = false;
    EXPECT_EQ(Found(QString()), QSet<XkNamedObject*>({ birth, death }));
    options.searchInsideTemplates = true;
    EXPECT_EQ(Found(QString()), QSet<XkNamedObject*>({ birth, death, inner }));
    // Starting at the template searches inside it whatever the option says.
    options.searchInsideTemplates = false;
    EXPECT_EQ(pattern->Find(options, QStringLiteral("inner")), QSet<XkNamedObject*>({ inner }));
    // Scope "All" starts at the model and makes no such adjustment.
    options.scope = XkSearchOptions::AllScope;
    EXPECT_TRUE(pattern->Find(options, QStringLiteral("inner")).isEmpty());
}

TEST_F(ObjectSearchTextFixture, ScopeChoosesWhereTheSearchStarts)
{
    XkTestObject* sub = f.Make(XkNamedObject::SubmodelObject, f.root, QStringLiteral("Sub"));
    XkTestObject* nested = f.Variable(sub, QStringLiteral("Nested rate"));
    options.scope = XkSearchOptions::CurrentScope;
    EXPECT_EQ(sub->Find(options, QStringLiteral("rate")), QSet<XkNamedObject*>({ nested }));
    options.scope = XkSearchOptions::ModelScope;
    EXPECT_EQ(sub->Find(options, QStringLiteral("rate")), QSet<XkNamedObject*>({ birth, death, nested }));
    // Without a component around it, the component scope is the object.
    options.scope = XkSearchOptions::ComponentScope;
    EXPECT_EQ(nested->Find(options, QStringLiteral("rate")), QSet<XkNamedObject*>({ nested }));
}

TEST_F(ObjectSearchTextFixture, KindsAndKindsOfVariableRestrictTheMatches)
{
    XkTestObject* function = f.Make(XkNamedObject::FunctionObject, f.root, QStringLiteral("rate function"));
    XkTestObject* unit = f.Make(XkNamedObject::UnitObject, f.root, QStringLiteral("rate unit"));
    XkTestObject* word = f.Make(XkNamedObject::ReservedWordObject, f.root, QStringLiteral("rate word"));
    XkTestObject* flow = f.Variable(f.root, QStringLiteral("Flow rate"));
    flow->SetFlag(XkNamedObject::c_TreatAsFlow, true);
    (void)function;
    (void)word;

    // A function that is no script function and a reserved word never match.
    const QSet<XkNamedObject*> all { birth, death, unit, flow };
    EXPECT_EQ(Found(QStringLiteral("rate")), all);
    options.kinds = 1u << XkNamedObject::UnitObject;
    EXPECT_EQ(Found(QStringLiteral("rate")), QSet<XkNamedObject*>({ unit }));
    options.kinds = 0xFFFFFFFFu;
    options.flows = false;
    EXPECT_EQ(Found(QStringLiteral("rate")), all - QSet<XkNamedObject*>({ flow }));
    options.flows = true;
    options.constants = false;
    EXPECT_EQ(Found(QStringLiteral("rate")), QSet<XkNamedObject*>({ unit, flow }));
}

TEST_F(ObjectSearchTextFixture, StampsAndUsersRestrictTheMatches)
{
    const quint32 savedTime = XkTransaction::c_CreatedTimeT;
    XkTransaction::c_CreatedTimeT = 5000;
    birth->SetCreationTime();
    death->SetCreationTime();
    death->SetModificationTime();
    XkTransaction::c_CreatedTimeT = savedTime;
    // Naming may have stamped it in an earlier test's transaction time.
    birth->SetModificationTime(f.model.UndoManager(), 0);

    options.createdAfter = 4000;
    options.createdBefore = 5000;
    EXPECT_EQ(Found(QStringLiteral("rate")), QSet<XkNamedObject*>({ birth, death }));
    // Bounds are inclusive; an object never modified passes the modifiers.
    options.modifiedAfter = 5000;
    EXPECT_EQ(Found(QStringLiteral("rate")), QSet<XkNamedObject*>({ death }));
    options.modifiedAfter = 0;
    options.modifiers.fill(false);
    EXPECT_EQ(Found(QStringLiteral("rate")), QSet<XkNamedObject*>({ birth }));
    options.creators.fill(false);
    EXPECT_TRUE(Found(QStringLiteral("rate")).isEmpty());
}

// Definitions naming objects: x = a + b, y = x, z = z.
class ObjectSearchGraphFixture : public ::testing::Test
{
protected:
    ObjectSearchGraphFixture()
    {
        a = t.Defined(QStringLiteral("a"));
        b = t.Defined(QStringLiteral("b"));
        x = t.Defined(QStringLiteral("x"));
        y = t.Defined(QStringLiteral("y"));
        z = t.Defined(QStringLiteral("z"));
        Define(x, { a, t.plus, b });
        Define(y, { x });
        Define(z, { z });
    }

    void Define(XkDefinedTestObject* owner, std::initializer_list<XkNamedObject*> objects)
    {
        using Space = XkToken::WhiteSpaceAndAttrib;
        XkTokens tokens(owner->Def);
        for (XkNamedObject* object : objects)
            tokens.Append(XkToken(Space::NoSpace(), *object, false));
        tokens.Append(XkToken::CreateEnd(Space::NoSpace()));
        owner->Def.SetTokens(tokens);
    }

    XkDefinitionTestModel t;
    XkDefinedTestObject* a = nullptr;
    XkDefinedTestObject* b = nullptr;
    XkDefinedTestObject* x = nullptr;
    XkDefinedTestObject* y = nullptr;
    XkDefinedTestObject* z = nullptr;
};

using ObjectSearchSet = QSet<XkNamedObject*>;

TEST_F(ObjectSearchGraphFixture, DirectSinksAndSourcesFollowTheTermsOfDefinitions)
{
    EXPECT_EQ(a->DirectSinks(), ObjectSearchSet({ x }));
    EXPECT_EQ(x->DirectSinks(), ObjectSearchSet({ y }));
    EXPECT_EQ(x->DirectSources(), ObjectSearchSet({ a, b }));
    EXPECT_EQ(y->DirectSources(), ObjectSearchSet({ x }));
    // A definition naming its own object makes it its own sink and source.
    EXPECT_EQ(z->DirectSinks(), ObjectSearchSet({ z }));
    EXPECT_EQ(z->DirectSources(), ObjectSearchSet({ z }));
    // Every traversal leaves the visit marks cleared.
    for (XkNamedObject* object : { a, b, x, y, z })
        EXPECT_EQ(object->VisitState(), 0);
}

TEST_F(ObjectSearchGraphFixture, ConnectedObjectsSplitTheModel)
{
    EXPECT_EQ(a->ConnectedObjects(), ObjectSearchSet({ a, b, x, y }));
    // The predefined submodels are not of the visited kinds, and nothing
    // predefined is listed for a user's object.
    EXPECT_EQ(a->UnconnectedObjects(), ObjectSearchSet({ z }));
    EXPECT_EQ(z->ConnectedObjects(), ObjectSearchSet({ z }));
}

TEST_F(ObjectSearchGraphFixture, UnusedAndIndependentObjectsAreFoundFromTheRoot)
{
    EXPECT_EQ(t.m.root->Search(XkNamedObject::UnusedSearch), ObjectSearchSet({ y }));
    // z names itself, so it depends on a variable.
    EXPECT_EQ(t.m.root->Search(XkNamedObject::IndependentSearch), ObjectSearchSet({ a, b }));
    EXPECT_TRUE(t.m.root->SearchTypeSupported(XkNamedObject::UnusedSearch));
    EXPECT_FALSE(x->SearchTypeSupported(XkNamedObject::UnusedSearch));
    EXPECT_FALSE(x->SearchTypeSupported(XkNamedObject::IndependentSearch));
    EXPECT_EQ(x->VisitState(), 0);
}

TEST(XkObjectSearch, NameBrothersShareANameByTheNameRule)
{
    XkTestNamedModel f;
    XkTestObject* first = f.Variable(f.root, QStringLiteral("Birth rate"));
    XkTestObject* sub = f.Make(XkNamedObject::SubmodelObject, f.root, QStringLiteral("Sub"));
    XkTestObject* second = f.Variable(sub, QStringLiteral("birth_rate"));
    XkTestObject* lonely = f.Variable(f.root, QStringLiteral("Death rate"));
    EXPECT_EQ(first->Search(XkNamedObject::NameBrothersSearch), ObjectSearchSet({ first, second }));
    EXPECT_EQ(second->NameBrothers(), ObjectSearchSet({ first, second }));
    EXPECT_TRUE(lonely->NameBrothers().isEmpty());
    EXPECT_FALSE(lonely->SearchTypeSupported(XkNamedObject::NameBrothersSearch));
}

TEST(XkObjectSearch, ChildrenSearchesUseWindowsBeforeTheTransactionTime)
{
    XkTestNamedModel f;
    XkTestObject* sub = f.Make(XkNamedObject::SubmodelObject, f.root, QStringLiteral("Sub"));
    XkTestObject* deep = f.Variable(sub, QStringLiteral("deep"));
    const quint32 savedTime = XkTransaction::c_CreatedTimeT;
    const quint32 now = 10'000'000;
    struct Case
    {
        const char* name;
        quint32 age;
        XkNamedObject::SearchType kind;
        bool found;
    };
    const Case cases[] = {
        { "hour, just inside", 3599, XkNamedObject::CreatedLastHourSearch, true },
        { "hour, at its end", 3600, XkNamedObject::CreatedLastHourSearch, false },
        { "day", 86399, XkNamedObject::CreatedLastDaySearch, true },
        { "day, at its end", 86400, XkNamedObject::CreatedLastDaySearch, false },
        { "week", 604799, XkNamedObject::ModifiedLastWeekSearch, true },
        { "week, at its end", 604800, XkNamedObject::ModifiedLastWeekSearch, false },
        { "modified hour", 100, XkNamedObject::ModifiedLastHourSearch, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the deep child carries a recent stamp; the submodel above it
        // is old, so the match shows at any depth.
        XkTransaction::c_CreatedTimeT = 1;
        sub->SetCreationTime();
        sub->SetModificationTime();
        XkTransaction::c_CreatedTimeT = now - c.age;
        deep->SetCreationTime();
        deep->SetModificationTime();
        XkTransaction::c_CreatedTimeT = now;
        const ObjectSearchSet found = f.root->Search(c.kind);
        EXPECT_EQ(found.contains(deep), c.found);
        EXPECT_FALSE(found.contains(sub));
        EXPECT_FALSE(found.contains(f.root));
    }
    XkTransaction::c_CreatedTimeT = savedTime;
}

TEST(XkObjectSearch, RolesAreSearchedFromTheModelRootAndLabelsWithoutSymbols)
{
    XkTestNamedModel f;
    XkTestObject* sub = f.Make(XkNamedObject::SubmodelObject, f.root, QStringLiteral("Sub"));
    XkTestObject* input = f.Variable(sub, QStringLiteral("input"));
    input->SetRoleInScenario(InputRoleInScenario);
    XkTestObject* label = f.Make(XkNamedObject::LabelObject, sub, QStringLiteral("note"));
    EXPECT_EQ(sub->Search(XkNamedObject::InputRoleSearch), ObjectSearchSet({ input }));
    EXPECT_TRUE(sub->Search(XkNamedObject::OutputRoleSearch).isEmpty());
    EXPECT_EQ(f.root->Search(XkNamedObject::UnvisualizedLabelsSearch), ObjectSearchSet({ label }));
    EXPECT_EQ(input->Search(XkNamedObject::LocateSearch), ObjectSearchSet({ input }));
    EXPECT_TRUE(input->Search(XkNamedObject::SearchType(31)).isEmpty());
}

TEST(XkObjectSearch, NothingButOrphansIsOfferedOnStoredRuns)
{
    XkTestNamedModel f;
    XkTestObject* scenarios = f.Make(XkNamedObject::SubmodelObject, f.root, QStringLiteral("scenarios"),
        XkNamedObject::c_PredefinedFlags, XkSymbolTable::c_ScenariosSubmodel);
    f.table.PredefinedSubmodel(XkSymbolTable::c_ScenariosSubmodel) = scenarios;
    XkTestObject* copy = f.Variable(scenarios, QStringLiteral("copy"));
    copy->SetFlag(XkNamedObject::c_ScenarioObject, true);
    for (const XkNamedObject* object : { static_cast<XkNamedObject*>(scenarios), static_cast<XkNamedObject*>(copy) }) {
        for (int kind = 0; kind < XkNamedObject::c_SearchTypeCount; ++kind)
            EXPECT_FALSE(object->SearchTypeSupported(XkNamedObject::SearchType(kind))) << kind;
    }
    EXPECT_TRUE(f.root->SearchTypeSupported(XkNamedObject::LocateSearch));
}

TEST(XkObjectSearch, SearchTypeNamesEndWithAQuestionMarkBeyondTheList)
{
    EXPECT_EQ(XkNamedObject::SearchTypeName(XkNamedObject::NameBrothersSearch), QStringLiteral("Name brothers"));
    EXPECT_EQ(
        XkNamedObject::SearchTypeName(XkNamedObject::UnvisualizedLabelsSearch), QStringLiteral("Unvisualized labels"));
    EXPECT_EQ(XkNamedObject::SearchTypeName(XkNamedObject::SearchType(31)), QStringLiteral("?"));
}

TEST(XkObjectSearch, MutatedAndMissingChildrenCompareTwoTrees)
{
    XkTestNamedModel f;
    XkTestObject* source = f.Make(XkNamedObject::ComponentObject, f.root, QStringLiteral("Source"));
    XkTestObject* clone = f.Make(XkNamedObject::ComponentObject, f.root, QStringLiteral("Clone"));
    clone->componentSource = source;
    XkTestObject* kept = f.Variable(source, QStringLiteral("kept"));
    XkTestObject* removed = f.Variable(source, QStringLiteral("removed"));
    XkTestObject* keptCopy = f.Variable(clone, QStringLiteral("kept"));
    XkTestObject* extra = f.Variable(clone, QStringLiteral("extra"));
    keptCopy->SetMutated(true);
    (void)kept;
    EXPECT_EQ(clone->Search(XkNamedObject::RemovedFromCloneSearch), ObjectSearchSet({ removed }));
    EXPECT_EQ(clone->Search(XkNamedObject::ExtraInCloneSearch), ObjectSearchSet({ extra }));
    EXPECT_EQ(clone->Search(XkNamedObject::MutatedInCloneSearch), ObjectSearchSet({ keptCopy }));
}

} // namespace
