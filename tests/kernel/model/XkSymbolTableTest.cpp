// The symbol table: built-in time span types, the name and child indexes and
// the lookups under the scope rules; and the model's settings.
#include "kernel/model/XkSymbolTable.h"

#include "XkNamedObjectTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkUnit.h"

#include <gtest/gtest.h>

TEST(XkSymbolTable, TimeSpanTypesAreUnboundedRealsInDaysAndMonths)
{
    XkModel model;
    const XkSymbolTable& table = model.SymbolTable();
    const XkType& days = table.DayTimeSpanType();
    EXPECT_EQ(&days, &table.DayTimeSpanType());
    EXPECT_EQ(days.Family(), RealFamily);
    EXPECT_FALSE(days.Countable());
    EXPECT_EQ(days.Unit()->Scale(), 86400.0);
    EXPECT_TRUE(days.Unit()->Compatible(XkUnit::c_SecondId, false));
    EXPECT_TRUE(table.MonthTimeSpanType().Unit()->Compatible(XkUnit::c_MonthId, false));
}

TEST(XkModelSettings, IntervalNamingDefaultsToFromTo)
{
    XkModel model;
    EXPECT_EQ(model.IntervalNamingStepOne(), FromToNaming);
    EXPECT_EQ(model.IntervalNamingOtherSteps(), FromToNaming);
    EXPECT_TRUE(XkNameFormat::InputDefinitionFormat().IsInputFormat());
    EXPECT_FALSE(XkNameFormat::DisplayValueFormat().IsInputFormat());
    EXPECT_EQ(XkNameFormat::InputValueFormat().Word(), 0x40222u);
}

// -- Name index, child index and lookups ------------------------------------------

namespace {
using K = XkNamedObject;

class XkSymbolTableLookup : public ::testing::Test
{
protected:
    XkTestNamedModel m;
};
} // namespace

TEST_F(XkSymbolTableLookup, NamesMatchRegardlessOfCaseSpacesAndUnderscores)
{
    XkTestObject* rate = m.Variable(m.root, QStringLiteral("Birth rate"));
    for (const char* text : { "Birth rate", "birth_rate", "BIRTHRATE", "birth\u00ADrate" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(m.table.Find(m.English(QString::fromUtf8(text)), m.root, false), rate);
    }
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("birth")), m.root, false), nullptr);
}

TEST_F(XkSymbolTableLookup, NewestEntryComesFirstInItsRun)
{
    XkTestObject* older = m.Variable(m.root, QStringLiteral("stock"));
    XkTestObject* newer = m.Variable(m.globals, QStringLiteral("STOCK"));
    auto it = m.table.NameIndex().Find(QStringLiteral("Stock"));
    ASSERT_NE(it, m.table.NameIndex().end());
    EXPECT_EQ(it->second.object, newer);
    EXPECT_EQ(std::next(it)->second.object, older);
}

TEST_F(XkSymbolTableLookup, TheRunStaysFoundAsItsEntriesComeAndGo)
{
    // Three entries of one name; the newest leads the run, and when the
    // leading one goes the next leads, until none is left.
    XkTestObject* first = m.Variable(m.root, QStringLiteral("unit cost"));
    XkTestObject* second = m.Variable(m.globals, QStringLiteral("Unit_Cost"));
    XkTestObject* third = m.Variable(m.root, QStringLiteral("UNITCOST"));
    // A name that shares the whole text but its last letter stays apart.
    XkTestObject* other = m.Variable(m.root, QStringLiteral("unit costs"));
    const auto& index = m.table.NameIndex();
    const auto leader = [&](const char* text) -> XkNamedObject* {
        const auto it = index.Find(QString::fromUtf8(text));
        return it == index.end() ? nullptr : it->second.object;
    };
    EXPECT_EQ(leader("unitCost"), third);
    third->SetName(m.english, QStringLiteral("third"));
    EXPECT_EQ(leader("unitCost"), second);
    // An entry that does not lead goes: the leader stays.
    first->SetName(m.english, QStringLiteral("first"));
    EXPECT_EQ(leader("unitCost"), second);
    second->SetName(m.english, QStringLiteral("second"));
    EXPECT_EQ(leader("unitCost"), nullptr);
    EXPECT_EQ(leader("Unit Costs"), other);
    other->SetName(m.english, QStringLiteral("unit cost"));
    EXPECT_EQ(leader("unitCost"), other);
    EXPECT_EQ(leader("Unit Costs"), nullptr);
    EXPECT_EQ(leader("FIRST"), first);
}

TEST_F(XkSymbolTableLookup, ScopeRulesDecideBetweenSameNamedObjects)
{
    XkTestObject* north = m.Make(K::SubmodelObject, m.root, QStringLiteral("north"));
    XkTestObject* south = m.Make(K::SubmodelObject, m.root, QStringLiteral("south"));
    XkTestObject* east = m.Make(K::SubmodelObject, m.root, QStringLiteral("east"));
    XkTestObject* northX = m.Variable(north, QStringLiteral("x"));
    m.Variable(south, QStringLiteral("x"));
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("x")), east, false), nullptr);
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("x")), north, false), northX);
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("x")), nullptr, false), nullptr);

    // A child of "globals" gives way to the same name elsewhere.
    m.Variable(m.globals, QStringLiteral("g"));
    XkTestObject* elsewhere = m.Variable(north, QStringLiteral("g"));
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("g")), east, false), elsewhere);
    // A child of "model" comes before both.
    XkTestObject* top = m.Variable(m.root, QStringLiteral("g"));
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("g")), east, false), top);
}

TEST_F(XkSymbolTableLookup, ObjectsInTheDeleteSetAreNeverFound)
{
    XkTestObject* sector = m.Make(K::SubmodelObject, m.root, QStringLiteral("sector"));
    m.Variable(sector, QStringLiteral("x"));
    sector->CollectForDeletion();
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("x")), sector, false), nullptr);
    EXPECT_EQ(m.table.FindChild(sector, m.English(QStringLiteral("x")), false), nullptr);
    EXPECT_EQ(m.table.FindDescendant(m.root, m.English(QStringLiteral("x")), false), nullptr);
    sector->ClearInDeleteSetRecursive();
}

TEST_F(XkSymbolTableLookup, OtherLanguagesAndTheNeutralLanguage)
{
    XkTestObject* gdp = m.Make(K::VariableObject, m.root);
    gdp->SetName(m.neutral, QStringLiteral("GDP"));
    // Found from English through the neutral pass; never with own language
    // only.
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("GDP")), m.root, false), gdp);
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("GDP")), m.root, true), nullptr);
    // A neutral name that matches only loosely is the last resort ...
    EXPECT_EQ(m.table.Find(m.Neutral(QStringLiteral("gdp")), m.root, false), gdp);
    // ... and gives way to any other candidate.
    XkTestObject* english = m.Variable(m.root, QStringLiteral("gdp"));
    EXPECT_EQ(m.table.Find(m.Neutral(QStringLiteral("gdp")), m.root, false), english);

    XkTestObject* north = m.Make(K::SubmodelObject, m.root, QStringLiteral("north"));
    XkTestObject* south = m.Make(K::SubmodelObject, m.root, QStringLiteral("south"));
    m.Make(K::VariableObject, north)->SetName(m.neutral, QStringLiteral("k"));
    m.Make(K::VariableObject, south)->SetName(m.neutral, QStringLiteral("k"));
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("k")), m.root, false), nullptr);
}

TEST_F(XkSymbolTableLookup, ObjectsInsideComponentFunctionsAndTemplatesStayInside)
{
    XkTestObject* function = m.Make(K::ComponentObject, m.root, QStringLiteral("f"), K::c_ComponentFunction);
    XkTestObject* inner = m.Variable(function, QStringLiteral("inner"));
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("inner")), m.root, false), nullptr);
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("inner")), function, false), inner);
    // The function is found by name, so typed calls reach it; an instance
    // made for a call is not.
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("f")), m.root, false), function);
    XkTestObject* caller = m.Variable(m.root, QStringLiteral("caller"));
    XkTestObject* instance = m.Make(K::ComponentObject, caller, QStringLiteral("f 1"), K::c_ComponentFunction);
    instance->componentSource = function;
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("f 1")), m.root, false), nullptr);

    XkTestObject* blueprint = m.Make(K::ComponentObject, m.root, QStringLiteral("t"), K::c_Template);
    XkTestObject* part = m.Variable(blueprint, QStringLiteral("part"));
    EXPECT_TRUE(part->TestFlag(K::c_TemplateChild));
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("part")), m.root, false), nullptr);
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("part")), part, false), part);
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("t")), m.root, false), blueprint);
}

TEST_F(XkSymbolTableLookup, FindDescendantPrefersTheNearest)
{
    XkTestObject* a = m.Make(K::SubmodelObject, m.root, QStringLiteral("a"));
    XkTestObject* b = m.Make(K::SubmodelObject, a, QStringLiteral("b"));
    XkTestObject* c = m.Make(K::SubmodelObject, b, QStringLiteral("c"));
    m.Variable(c, QStringLiteral("x")); // great-grandchild of a
    XkTestObject* grandchild = m.Variable(b, QStringLiteral("x"));
    EXPECT_EQ(m.table.FindDescendant(a, m.English(QStringLiteral("x")), false), grandchild);
    XkTestObject* b2 = m.Make(K::SubmodelObject, a, QStringLiteral("b2"));
    m.Variable(b2, QStringLiteral("x"));
    EXPECT_EQ(m.table.FindDescendant(a, m.English(QStringLiteral("x")), false), nullptr);
    XkTestObject* child = m.Variable(a, QStringLiteral("x"));
    EXPECT_EQ(m.table.FindDescendant(a, m.English(QStringLiteral("x")), false), child);
}

TEST_F(XkSymbolTableLookup, FindChildByNameListWithAKind)
{
    XkTestObject* unit = m.Make(K::UnitObject, m.globals, QStringLiteral("m"));
    XkTestObject* variable = m.Variable(m.globals, QStringLiteral("metre"));
    const XkObjectNameList names { XkObjectNameAndForm(m.english, QStringLiteral("m"), NameForm),
        XkObjectNameAndForm(m.english, QStringLiteral("metre"), NameForm) };
    EXPECT_EQ(m.table.FindChild(m.globals, names), unit);
    EXPECT_EQ(m.table.FindChild(m.globals, names, K::UnitObject), unit);
    // The first child found decides; "metre" is not tried.
    EXPECT_EQ(m.table.FindChild(m.globals, names, K::VariableObject), nullptr);
    EXPECT_EQ(m.table.FindChild(m.globals, XkObjectNameList { names.last() }, K::VariableObject), variable);

    XkNamedObject* found = nullptr;
    EXPECT_EQ(m.table.FindSpecial(QStringLiteral("metr"), QChar(u'e'), m.english, true, found), 2);
    EXPECT_EQ(found, variable);
    EXPECT_EQ(m.table.FindSpecial(QStringLiteral("m"), QChar(u' '), m.english, true, found), 1);
    EXPECT_EQ(found, unit);
}

TEST_F(XkSymbolTableLookup, AcquireMakesUnknownObjectsForNewNames)
{
    XkTestObject* x = m.Variable(m.root, QStringLiteral("x"));
    EXPECT_EQ(m.table.Acquire(m.English(QStringLiteral("x")), m.root, false), x);
    XkNamedObject* unknown = m.table.Acquire(m.English(QStringLiteral("later")), m.root, false);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->ObjectType(), K::UnknownObject);
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("later")), m.root, false), unknown);

    EXPECT_EQ(m.table.Find(XkObjectNameList(), m.root, false), nullptr);
    XkNamedObject* nameless = m.table.Acquire(XkObjectNameList(), m.root, false);
    ASSERT_NE(nameless, nullptr);
    EXPECT_TRUE(nameless->Names().isEmpty());
}

TEST_F(XkSymbolTableLookup, ChildIndexTellsParentsOfTheirFirstAndLastChild)
{
    class ChildSink : public XkNamedObjectSink
    {
    public:
        using XkNamedObjectSink::XkNamedObjectSink;
        void OnSourceDestroyed() override { LeaveSource(); }
        void OnGetFirstChild() override { ++first; }
        void OnLoseLastChild() override { ++last; }
        int first = 0;
        int last = 0;
    };
    XkTestObject* a = m.Make(K::SubmodelObject, m.root, QStringLiteral("a"));
    XkTestObject* b = m.Make(K::SubmodelObject, m.root, QStringLiteral("b"));
    ChildSink aSink(*a);
    ChildSink bSink(*b);
    XkTestObject* x = m.Variable(a, QStringLiteral("x"));
    EXPECT_EQ(aSink.first, 1);
    m.Variable(a, QStringLiteral("y"));
    EXPECT_EQ(aSink.first, 1);
    EXPECT_EQ(m.table.ChildIndex().First(a)->Name(), QStringLiteral("y"));

    XkTestObject* z = m.Variable(b, QStringLiteral("z"));
    m.table.ChildIndex().SetParent(*z, a);
    z->DerivedSetParent(a);
    EXPECT_EQ(bSink.last, 1);
    m.table.ChildIndex().SetParent(*x, b);
    x->DerivedSetParent(b);
    EXPECT_EQ(bSink.first, 2);
    EXPECT_EQ(aSink.last, 0);
}

TEST_F(XkSymbolTableLookup, KindListsHoldTheNewestFirst)
{
    XkTestObject* first = m.Variable(m.root, QStringLiteral("a"));
    XkTestObject* second = m.Variable(m.root, QStringLiteral("b"));
    EXPECT_EQ(m.table.FirstOfKind(K::VariableObject), second);
    EXPECT_EQ(second->NextOfKind(), first);
    EXPECT_EQ(m.table.FirstOfKind(K::SubmodelObject), m.globals);
    EXPECT_EQ(XkSymbolTable::OfLanguage(m.english), &m.table);
    EXPECT_EQ(m.table.Locales().Find(XkLocaleId(QStringLiteral("en"), QString()), true), &m.english);
    EXPECT_EQ(m.table.Locales().Find(XkLocaleId(QStringLiteral("en"), QString()), false), nullptr);
    EXPECT_EQ(m.table.Locales().Find(XkLocaleId(QString(), QString()), false), &m.neutral);
}

// -- Languages of a model ----------------------------------------------------------------------

namespace {
// Sets process-wide language priorities for one test and puts them back.
class PriorityScope
{
public:
    void Set(XkLocale& language, qint32 priority)
    {
        m_Saved.append({ &language, language.Priority() });
        language.SetPriority(priority);
    }
    ~PriorityScope()
    {
        for (const auto& [language, priority] : m_Saved)
            language->SetPriority(priority);
    }

private:
    QList<QPair<XkLocale*, qint32>> m_Saved;
};

XkLocale& Registered(const QString& language, const QString& country)
{
    return *XkLocale::Acquire(XkLocaleId(language, country));
}
} // namespace

TEST(XkLocaleCollection, FindFallsBackToBuiltInEnglishOnlyWhenAsked)
{
    XkTestNamedModel m;
    XkSymbolTable::LocaleCollection& locales = m.table.Locales();
    const XkLocaleId english(QStringLiteral("en"), QStringLiteral("GB"));
    EXPECT_EQ(locales.Find(english, true), locales.English());
    EXPECT_EQ(locales.Find(english, false), nullptr);
    EXPECT_EQ(locales.Find(XkLocaleId(QString(), QString()), false), locales.Neutral());

    XkLocaleInfo* german = locales.Append(Registered(QStringLiteral("de"), QStringLiteral("DE")), true);
    // Find matches by language code alone.
    EXPECT_EQ(locales.Find(XkLocaleId(QStringLiteral("de"), QStringLiteral("CH")), false), german);
}

TEST(XkLocaleCollection, AddingAnotherEnglishSwitchesTheBuiltInEntryIntoTheList)
{
    XkTestNamedModel m;
    XkSymbolTable::LocaleCollection& locales = m.table.Locales();
    XkLocaleInfo* english = locales.English();
    // The process may know only one English; whichever it gives is taken.
    XkLocale& american = Registered(QStringLiteral("en"), QStringLiteral("US"));
    XkLocaleInfo* added = locales.Append(american, true);
    EXPECT_EQ(added, english);
    EXPECT_EQ(&english->Locale(), &american);
    EXPECT_TRUE(locales.Entries().contains(english));
    // The neutral language is never added.
    EXPECT_EQ(locales.RawAppend(Registered(QString(), QString()), true), locales.Neutral());
    EXPECT_EQ(locales.Entries().size(), 1);

    // Removing English keeps the entry; adding it again reuses it.
    locales.Remove(english->Locale());
    EXPECT_TRUE(locales.Entries().isEmpty());
    EXPECT_EQ(locales.Append(Registered(QStringLiteral("en"), QStringLiteral("US")), true), english);
}

TEST(XkLocaleCollection, RemovingTheCurrentLanguageSelectsTheSmallestPriorityNumber)
{
    XkTestNamedModel m;
    XkSymbolTable::LocaleCollection& locales = m.table.Locales();
    XkLocale& german = Registered(QStringLiteral("de"), QStringLiteral("DE"));
    XkLocale& french = Registered(QStringLiteral("fr"), QStringLiteral("FR"));
    XkLocale& italian = Registered(QStringLiteral("it"), QStringLiteral("IT"));
    PriorityScope priorities;
    priorities.Set(german, 0);
    priorities.Set(french, 2);
    priorities.Set(italian, 1);
    XkLocaleInfo* de = locales.Append(german, true);
    XkLocaleInfo* fr = locales.Append(french, true);
    XkLocaleInfo* it = locales.Append(italian, true);
    locales.SetCurrentLocale(german);
    EXPECT_EQ(locales.Current(), de);

    locales.Remove(german);
    EXPECT_EQ(locales.Current(), it);
    EXPECT_EQ(locales.PreferredLocale(), it);

    priorities.Set(french, XkLocale::c_DefaultPriority);
    locales.SetCurrentLocale(french);
    locales.Remove(italian);
    locales.Remove(french);
    Q_UNUSED(fr);
    // With no listed language left, the built-in English entry is current.
    EXPECT_EQ(locales.Current(), locales.English());
}

TEST(XkLocaleCollection, SetCurrentLocaleOfAnUnknownLanguageRaisesAnInternalError)
{
    XkTestNamedModel m;
    XkSymbolTable::LocaleCollection& locales = m.table.Locales();
    try {
        locales.SetCurrentLocale(Registered(QStringLiteral("fi"), QStringLiteral("FI")));
        FAIL() << "no exception";
    } catch (const XkSystemException& e) {
        EXPECT_TRUE(e.Message().contains(
            QStringLiteral("XkSymbolTable::LocaleCollection::SetCurrentLocale(): Locale does not exist in document.")))
            << qPrintable(e.Message());
    }
    EXPECT_EQ(locales.Current(), locales.English());
    locales.SetCurrentLocale(Registered(QString(), QString()));
    EXPECT_EQ(locales.Current(), locales.Neutral());
}

TEST(XkLocaleCollection, RemovingALanguageDeletesItsNamesAndUndoAddsItBack)
{
    XkTestNamedModel m;
    XkSymbolTable::LocaleCollection& locales = m.table.Locales();
    XkLocale& german = Registered(QStringLiteral("de"), QStringLiteral("DE"));
    XkLocaleInfo* de = locales.Append(german, true);
    XkTestObject* sales = m.Variable(m.root, QStringLiteral("Sales"));
    sales->SetName(*de, QStringLiteral("Umsatz"));
    XkUndoManager& manager = m.owner.UndoManager();
    XkPtr<XkParentCommand> step(new XkParentCommand(QStringLiteral("remove")));
    manager.Open(*step);
    locales.Remove(german);
    manager.Close(*step, true);
    EXPECT_EQ(sales->Names().size(), 1);
    EXPECT_EQ(locales.Find(german.Id(), false), nullptr);

    manager.UndoTo(nullptr);
    XkLocaleInfo* again = locales.Find(german.Id(), false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(sales->NameText(*again, NameForm), QStringLiteral("Umsatz"));
}

TEST(XkLocaleCollection, AnUndoneAcquisitionIsReleasedWhenTheChangeEnds)
{
    XkTestNamedModel m;
    XkSymbolTable::LocaleCollection& locales = m.table.Locales();
    XkUndoManager& manager = m.owner.UndoManager();
    const XkLocaleId finnish(QStringLiteral("fi"), QStringLiteral("FI"));
    ASSERT_NE(m.table.AcquireLocale(finnish), nullptr);
    EXPECT_TRUE(m.owner.localesInserted.contains(QStringLiteral("fi")));

    m.model.BeginChange();
    manager.UndoTo(nullptr);
    EXPECT_NE(locales.Find(finnish, false), nullptr);
    m.model.EndChange(true);
    EXPECT_EQ(locales.Find(finnish, false), nullptr);
    EXPECT_TRUE(m.owner.localesRemoved.contains(QStringLiteral("fi")));

    // The release recorded the acquisition again.
    manager.UndoTo(nullptr);
    EXPECT_NE(locales.Find(finnish, false), nullptr);
}
