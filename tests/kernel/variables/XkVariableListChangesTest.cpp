// A variable following the list type of a dimension: the data of a data
// variable widened, narrowed and rotated, element definitions rearranged,
// each change one undoable unit, and nothing recorded when the kind of the
// dimension needs no change.
#include "kernel/variables/XkVariableListChanges.h"

#include "foundation/XkTransaction.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {
using VD = XkVariableDefinition;

// A list change: the variable is told as lists tell their clients, then
// the named type takes the new type. Recorded as the opposite change, which
// tells the variable again when it is undone.
class VariableListChangesTypeCommand : public XkCommand
{
public:
    // newToOld: for each new position the old one, -1 for a new element.
    VariableListChangesTypeCommand(
        XkNamedVariable& variable, XkNamedType& list, QVector<int> newToOld, XkConstPtr<XkType> to)
        : m_Variable(variable)
        , m_List(list)
        , m_NewToOld(std::move(newToOld))
        , m_To(std::move(to))
    { }
    void Do(XkUndoManager& manager) override
    {
        const XkConstPtr<XkType> from = m_List.TypeDefinition().Type();
        QVector<int> oldToNew(from->Cardinality(), -1);
        for (int i = 0; i < m_NewToOld.size(); ++i)
            if (m_NewToOld.at(i) >= 0)
                oldToNew[m_NewToOld.at(i)] = i;
        XkTypeClientNotification notification(m_NewToOld, oldToNew, *from, m_To.Get(), XkLogical::False, true);
        m_Variable.OnTypeChanging(notification);
        manager.Add(XkPtr<XkUndoUnit>(new VariableListChangesTypeCommand(m_Variable, m_List, oldToNew, from)));
        m_List.TypeDefinition().SetType(m_To);
    }

private:
    XkNamedVariable& m_Variable;
    XkNamedType& m_List;
    QVector<int> m_NewToOld;
    XkConstPtr<XkType> m_To;
};

// A table showing the variable: logs the cells it is told shifted.
class VariableListChangesCells : public XkNamedObjectSink
{
public:
    explicit VariableListChangesCells(XkNamedObject& source)
        : XkNamedObjectSink(source)
    { }
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnCellsShifted(XkUndoManager&, int dimension, const int* positions, const int* shifts, bool insert) override
    {
        log.append(QStringLiteral("%1 %2,%3 %4,%5 %6")
                       .arg(dimension)
                       .arg(positions[0])
                       .arg(positions[1])
                       .arg(shifts[0])
                       .arg(shifts[1])
                       .arg(insert ? QStringLiteral("insert") : QStringLiteral("delete")));
    }
    QStringList log;
};

// A model with the named types real and Region (1 .. 4) and the variable x
// whose equation the tests set; a list change is told as the list types
// tell it, with the maps from new to old positions.
class XkVariableListChangesTest : public ::testing::Test
{
protected:
    XkVariableListChangesTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        XkVariableTestRealType(*root, t.English());
        region = XkVariableTestIntegerType(*root, t.English(), QStringLiteral("Region"), 4);
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
    }
    ~XkVariableListChangesTest() override
    {
        XkModel::c_HandledTypeChange.clear();
        x->SetFlag(XkNamedObject::c_DataVariable, false);
        XkVariableTestDistribute(*x, QStringLiteral("0"), t.English());
        t.model->ErrorInfo().Clear();
        t.model->DeleteUnusedUnknownObjects();
    }

    VD& Def() { return x->VariableDefinition(); }
    VD::DimensionDefinition& Dim(int i) { return *Def().DimensionPart().Definitions()[size_t(i)]; }
    XkUndoManager& Manager() { return t.model->UndoManager(); }

    // The equation as a user sets it: the end of the change compiles it.
    void Set(const QString& equation)
    {
        t.model->BeginChange();
        Def().SetText(equation, t.English(), ParseInput);
        t.model->EndChange(true);
        ASSERT_TRUE(XkVariableTestErrors(*t.model, *x).isEmpty())
            << qPrintable(XkVariableTestErrors(*t.model, *x).join(QLatin1Char('\n')));
        ASSERT_FALSE(Def().DimensionPart().Definitions().empty());
        ASSERT_TRUE(Dim(0).NotifiedType());
    }

    // A data variable over Region holding 1 .. n.
    void Data(const QString& equation)
    {
        Set(equation);
        const XkValue& value = Def().Value();
        ASSERT_FALSE(value.IsNull());
        for (int i = 0; i < value->CompactElementCount(); ++i)
            value->AssignElement(unsigned(i), XkReal(double(i + 1)));
    }

    // The list of dimension 0 changes: newToOld gives, for each new position,
    // the old one (-1 for a new element). True when the edit was recorded.
    bool Change(const QVector<int>& newToOld)
    {
        const qsizetype before = Manager().UndoList().size();
        {
            XkPtr<XkUndoUnit> step(new VariableListChangesTypeCommand(
                *x, *region, newToOld, XkIntegerType::Create(1, 1, int(newToOld.size()))));
            XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("List")));
            transaction.Execute(*step);
        }
        return Manager().UndoList().size() > before;
    }
    void Undo() { Manager().UndoTo(nullptr); }
    void Redo() { Manager().RedoTo(nullptr); }

    // The elements of the value as text, "-" for an empty one.
    QString Values() const
    {
        const XkValue& value = x->VariableDefinition().Value();
        if (value.IsNull())
            return QStringLiteral("none");
        QStringList texts;
        for (int i = 0; i < value->CompactElementCount(); ++i) {
            const XkValueElement element = value->ValueElement(unsigned(i));
            texts.append(element.IsNull() || element->IsEmpty() ? QStringLiteral("-")
                                                                : QString::number(double(element->Real())));
        }
        return texts.join(QLatin1Char(' '));
    }
    // The texts of the element definitions, serialised.
    QStringList Texts()
    {
        QStringList texts;
        for (const auto& element : x->VariableDefinition().ElementPart().Definitions()) {
            XkTokenlist list(*x, true, false);
            element->GetTokensDeep(list);
            list.Finalize();
            texts.append(XkTokens(list)->AsText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed());
        }
        return texts;
    }
    // The newest history entry's inverses, newest first, one level down.
    QList<XkPtr<XkUndoUnit>> Recorded() const
    {
        QList<XkPtr<XkUndoUnit>> units;
        const XkPtr<XkUndoUnit>& entry = t.model->UndoManager().UndoList().front();
        QList<XkPtr<XkUndoUnit>> pending = { entry };
        while (!pending.isEmpty()) {
            const XkPtr<XkUndoUnit> unit = pending.takeFirst();
            if (XkParentUndoUnit* parent = unit->CastToParent())
                pending = parent->Children() + pending;
            else
                units.append(unit);
        }
        return units;
    }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedType* region = nullptr;
    XkNamedVariable* x = nullptr;
};
} // namespace

TEST_F(XkVariableListChangesTest, InsertedPositionsCopyTheirNeighbourTakeTheDefaultOrStayEmpty)
{
    struct Case
    {
        const char* name;
        const char* equation;
        QVector<int> newToOld;
        bool growByCopying;
        const char* values;
    };
    const Case cases[] = {
        { "two at the front, growing by copying", "data {Region | 1, 2, 3, 4} as real", { -1, -1, 0, 1, 2, 3 }, true,
            "1 1 1 2 3 4" },
        { "one at the end, growing by copying", "data {Region | 1, 2, 3, 4} as real", { 0, 1, 2, 3, -1 }, true,
            "1 2 3 4 4" },
        { "two at the front with a default", "data {Region | 1, 2, 3, 4} as real default 7", { -1, -1, 0, 1, 2, 3 },
            false, "7 7 1 2 3 4" },
        { "two in the middle without a default", "data {Region | 1, 2, 3, 4} as real", { 0, 1, -1, -1, 2, 3 }, false,
            "1 2 - - 3 4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data(QString::fromUtf8(c.equation));
        ASSERT_EQ(Values(), QStringLiteral("1 2 3 4"));
        const bool growing = std::exchange(VD::s_RollingForecastGrowByCopying, c.growByCopying);
        EXPECT_TRUE(Change(c.newToOld));
        VD::s_RollingForecastGrowByCopying = growing;
        EXPECT_EQ(Values(), QString::fromUtf8(c.values));
        EXPECT_EQ(Dim(0).LastValidCardinality(), c.newToOld.size());
        Undo();
        EXPECT_EQ(Values(), QStringLiteral("1 2 3 4"));
        EXPECT_EQ(Dim(0).LastValidCardinality(), 4);
    }
}

TEST_F(XkVariableListChangesTest, DeletedPositionsComeBackWithTheirValuesOnUndo)
{
    Data(QStringLiteral("data {Region | 1, 2, 3, 4} as real"));
    // Positions 1 and 2 go.
    EXPECT_TRUE(Change({ 0, 3 }));
    EXPECT_EQ(Values(), QStringLiteral("1 4"));
    EXPECT_EQ(Dim(0).LastValidCardinality(), 2);
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4"));
    EXPECT_EQ(Dim(0).LastValidCardinality(), 4);
    EXPECT_EQ(Dim(0).NotifiedType()->Cardinality(), 4);
    Redo();
    EXPECT_EQ(Values(), QStringLiteral("1 4"));
    EXPECT_EQ(Dim(0).LastValidCardinality(), 2);
}

TEST_F(XkVariableListChangesTest, AMoveRotatesTheDataAndRecordsTheInverseMove)
{
    Data(QStringLiteral("data {Region | 1, 2, 3, 4} as real"));
    // The element at 3 comes first.
    EXPECT_TRUE(Change({ 3, 0, 1, 2 }));
    EXPECT_EQ(Values(), QStringLiteral("4 1 2 3"));
    const XkMoveValueElementCommand* inverse = nullptr;
    for (const XkPtr<XkUndoUnit>& unit : Recorded())
        if (const auto* move = dynamic_cast<const XkMoveValueElementCommand*>(unit.Get()))
            inverse = move;
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->To(), 0);
    EXPECT_EQ(inverse->From(), 1);
    EXPECT_EQ(inverse->Count(), 3);
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4"));
}

TEST_F(XkVariableListChangesTest, EveryRowOfATwoDimensionalVariableFollowsTheList)
{
    XkVariableTestIntegerType(*root, t.English(), QStringLiteral("Pair"), 2);
    Data(QStringLiteral("data {Region, Pair | 1, 2, 3, 4, 5, 6, 7, 8} as real"));
    EXPECT_TRUE(Change({ 0, -1, 1, 2, 3 }));
    EXPECT_EQ(Values(), QStringLiteral("1 2 - - 3 4 5 6 7 8"));
    Undo();
    EXPECT_TRUE(Change({ 3, 0, 1, 2 }));
    EXPECT_EQ(Values(), QStringLiteral("7 8 1 2 3 4 5 6"));
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4 5 6 7 8"));
}

TEST_F(XkVariableListChangesTest, AKindThatNeedsNoChangeRecordsNothing)
{
    Set(QStringLiteral("{== Region | 5}"));
    ASSERT_TRUE(Change({ -1, 0, 1, 2, 3 }));
    // Only the list's own change is recorded: the cardinality parent of the
    // dimension had no children.
    const QList<XkPtr<XkUndoUnit>> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_NE(dynamic_cast<const VariableListChangesTypeCommand*>(recorded.front().Get()), nullptr);
    EXPECT_EQ(Dim(0).NotifiedType()->Cardinality(), 5);
}

TEST_F(XkVariableListChangesTest, ElementDefinitionsFollowTheListAndComeBackOnUndo)
{
    Set(QStringLiteral("{Region | 1, 2, 3, 4}"));
    const QStringList before = Texts();
    ASSERT_EQ(before, QStringList({ "1", "2", "3", "4" }));
    // In the middle nothing is copied, even while growing by copying.
    const bool growing = std::exchange(VD::s_RollingForecastGrowByCopying, true);
    EXPECT_TRUE(Change({ 0, 1, -1, 2, 3 }));
    VD::s_RollingForecastGrowByCopying = growing;
    const QStringList inserted = Texts();
    ASSERT_EQ(inserted.size(), 5);
    EXPECT_NE(inserted.at(2), QStringLiteral("2"));
    EXPECT_NE(inserted.at(2), QStringLiteral("3"));
    Undo();
    EXPECT_EQ(Texts(), before);

    EXPECT_TRUE(Change({ 0, 3 }));
    EXPECT_EQ(Texts(), QStringList({ "1", "4" }));
    Undo();
    EXPECT_EQ(Texts(), before);
}

// Sparse element definitions wait for their keys; once matched they
// compile like dense ones, and a list change moves whole rows with the
// stored tuples.
TEST_F(XkVariableListChangesTest, SparseRowsFollowTheirKeys)
{
    Set(QStringLiteral("{r <= Region | 2 => 20, 4 => 40} as real"));
    ASSERT_FALSE(Def().Value().IsNull());
    EXPECT_EQ(Def().Value()->CompactElementCount(), 2);
    for (const auto& element : Def().ElementPart().Definitions())
        EXPECT_TRUE(element->CompiledType() && element->CompiledType()->Family() == RealFamily);
    const QStringList texts = Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0).endsWith(QStringLiteral("20")) && texts.at(1).endsWith(QStringLiteral("40")))
        << qPrintable(texts.join(QLatin1Char('|')));
    // The keys as list positions, in stored order.
    const auto keys = [&] {
        QVector<int> found;
        const XkDimensions& dimensions = Def().DimensionPart().ValueDimensions();
        if (!dimensions.Get() || !dimensions->IsSparse())
            return found;
        for (int offset = 0; offset < dimensions->Offsets()->Count(); ++offset)
            found.append(int(double(dimensions->Offsets()->TupleAt(offset).At(0)->Real())));
        return found;
    };
    ASSERT_EQ(keys(), QVector<int>({ 2, 4 }));

    // The list loses its second element: the tuple and its row go.
    EXPECT_TRUE(Change({ 0, 2, 3 }));
    EXPECT_EQ(Texts(), QStringList({ texts.at(1) }));
    EXPECT_EQ(keys(), QVector<int>({ 3 }));
    Undo();
    EXPECT_EQ(Texts(), texts);
    EXPECT_EQ(keys(), QVector<int>({ 2, 4 }));

    // The last element comes first: so does its row.
    EXPECT_TRUE(Change({ 3, 0, 1, 2 }));
    EXPECT_EQ(Texts(), QStringList({ texts.at(1), texts.at(0) }));
    EXPECT_EQ(keys(), QVector<int>({ 1, 3 }));
    Undo();
    EXPECT_EQ(Texts(), texts);
    EXPECT_EQ(keys(), QVector<int>({ 2, 4 }));

    // An element in front: the keys move up, the rows stay.
    EXPECT_TRUE(Change({ -1, 0, 1, 2, 3 }));
    EXPECT_EQ(Texts(), texts);
    EXPECT_EQ(keys(), QVector<int>({ 3, 5 }));
}

TEST_F(XkVariableListChangesTest, AGridTellsItsTablesWhichCellsShiftedFirst)
{
    XkVariableTestIntegerType(*root, t.English(), QStringLiteral("Pair"), 2);
    Set(QStringLiteral("grid {Region, Pair | 1, 2 || 3, 4 || 5, 6 || 7, 8} as real"));
    ASSERT_TRUE(x->Grid());
    VariableListChangesCells cells(*x);
    EXPECT_TRUE(Change({ 0, -1, 1, 2, 3 }));
    // The last element goes: the cells of its row go with it.
    EXPECT_TRUE(Change({ 0, 1, 2, 3 }));
    EXPECT_EQ(cells.log, QStringList({ "0 1,0 1,2147483646 insert", "0 4,0 1,2147483646 delete" }));
}
