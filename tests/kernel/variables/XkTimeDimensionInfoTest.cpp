// The analysis of a dimension entry for a roll of the horizon: what the
// scan expands and records, its failures, the type before and after a roll
// with and without cutting literal limits, and the element mapping.
#include "kernel/variables/XkTimeDimensionInfo.h"

#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkValueTestSupport.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// A yearly horizon 2000 to 2010 with "start time", "stop time" and "start
// future" (2000, 2010, 2005), the variable y = 2004, the type Years defined
// as "2000 to 'stop time' step 1", and the variable x whose entries are
// analysed.
class XkTimeDimensionInfoTest : public ::testing::Test
{
protected:
    XkTimeDimensionInfoTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        horizon = static_cast<XkNamedType*>(t.Table().PredefinedType(XkNamedType::HorizonId));
        horizon->TypeDefinition().SetType(XkIntegerType::Create(2000, 1, 11));
        startTime = TimeVariable(12, "start time", 2000);
        stopTime = TimeVariable(13, "stop time", 2010);
        startFuture = TimeVariable(18, "start future", 2005);
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
        y = new XkNamedVariable(*t.model, root);
        y->SetName(t.English(), QStringLiteral("y"));
        XkVariableTestDistribute(*y, QStringLiteral("2004"), t.English());
        years = new XkNamedType(*root, 0, -1);
        years->SetName(t.English(), QStringLiteral("Years"));
        years->TypeDefinition().SetTokens(Parse(years->TypeDefinition(), QStringLiteral("2000 to 'stop time' step 1")));
    }
    ~XkTimeDimensionInfoTest() override
    {
        years->TypeDefinition().SetType(XkConstPtr<XkType>());
        y->VariableDefinition().ClearTokens();
        t.model->ErrorInfo().Clear();
        for (XkNamedVariable* variable : { x, y })
            t.model->UnregisterFromObjectLists(*variable);
    }

    // The built-in time variable, named as given, holding the value.
    XkNamedVariable* TimeVariable(int id, const char* name, int value)
    {
        auto* variable = &t.Table().PredefinedVariable(id)->CastToVariable();
        EXPECT_EQ(variable->NameText(t.English(), NameForm), QString::fromUtf8(name));
        variable->SetValue(XkTestInteger(value));
        return variable;
    }
    XkTokens Parse(XkDefinition& definition, const QString& text)
    {
        XkParser parser(text, t.English(), &definition.Owner());
        XkTokens tokens(definition);
        for (;;) {
            const XkToken token = parser.GetToken(XkParserHints(5));
            tokens.Append(token);
            if (token.Type() == XkToken::EndToken)
                break;
        }
        // An index name in front stays unresolved, as the lexer leaves it.
        QList<XkToken>& list = tokens->GetTokens().List();
        for (int i = text.startsWith(QLatin1String("i ")) ? 1 : 0; i < list.size(); ++i)
            tokens->ResolveUnknownName(list[i], false);
        return tokens;
    }
    // The entry's tokens in a serialising list, as the roll hands them over.
    std::unique_ptr<XkSerializingTokenlist> Entry(const QString& text)
    {
        auto list = std::make_unique<XkSerializingTokenlist>(*x);
        const XkTokens tokens = Parse(x->VariableDefinition(), text);
        for (const XkToken& token : tokens.List())
            list->Add(token);
        list->Finalize();
        return list;
    }
    QString Text(const QList<XkToken>& tokens)
    {
        XkTokens sequence(x->VariableDefinition());
        for (const XkToken& token : tokens)
            sequence.Append(token);
        return sequence->AsText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed();
    }
    static QString TypeText(const XkType& type)
    {
        return QStringLiteral("%1..%2 (%3)")
            .arg(int(type[0]->Integer()))
            .arg(int(type[unsigned(type.Cardinality() - 1)]->Integer()))
            .arg(type.Cardinality());
    }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedType* horizon = nullptr;
    XkNamedType* years = nullptr;
    XkNamedVariable* startTime = nullptr;
    XkNamedVariable* stopTime = nullptr;
    XkNamedVariable* startFuture = nullptr;
    XkNamedVariable* x = nullptr;
    XkNamedVariable* y = nullptr;
};
} // namespace

TEST_F(XkTimeDimensionInfoTest, TheScanExpandsDefinitionsAndFindsTheLiteralLimits)
{
    struct Row
    {
        const char* entry;
        const char* expanded;
        bool refersToHorizon;
        bool lookup;
        bool startLiteral;
        bool stopLiteral;
    };
    const Row rows[] = {
        { "i = 2000 to 'stop time' step 1", "2000 to 'stop time' step 1", true, false, true, false },
        { "'start time' to 'stop time' step 1", "'start time' to 'stop time' step 1", true, false, false, false },
        { "2000 to y step 1", "2000 to(2004) step 1", false, false, true, true },
        // A type's definition is expanded without parentheses; its "to" is
        // not written in the entry, so no limit counts as literal.
        { "Years", "2000 to 'stop time' step 1", true, false, false, false },
        { "i = ~ horizon", "horizon", true, true, false, false },
        { "(2000 to 2003)", "(2000 to 2003)", false, false, false, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        const auto list = Entry(QString::fromUtf8(row.entry));
        const XkTimeDimensionInfo info(*x, *list);
        EXPECT_EQ(Text(info.ExpandedTokens()), QString::fromUtf8(row.expanded));
        EXPECT_EQ(info.ExpandedTokens().last().Type(), XkToken::EndToken);
        EXPECT_EQ(info.RefersToHorizon(), row.refersToHorizon);
        EXPECT_EQ(info.HasLookup(), row.lookup);
        EXPECT_EQ(info.StartIsLiteral(), row.startLiteral);
        EXPECT_EQ(info.StopIsLiteral(), row.stopLiteral);
    }
}

TEST_F(XkTimeDimensionInfoTest, TheScanRejectsMisplacedTokens)
{
    const std::pair<const char*, const char*> rows[] = {
        { "i ~ horizon", "Unexpected token" },
        { "i = == horizon", "Unexpected token" },
        { "2000 to (2010", "Unexpected end" },
        { "2000 to 2010)", "Unexpected end parenthesis" },
        { "2000 to 2010 default", "Uncepected token" },
    };
    for (const auto& [entry, message] : rows) {
        SCOPED_TRACE(entry);
        const auto list = Entry(QString::fromUtf8(entry));
        try {
            XkTimeDimensionInfo info(*x, *list);
            ADD_FAILURE() << "no exception";
        } catch (const XkTimeDimensionException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(message));
        }
    }
}

TEST_F(XkTimeDimensionInfoTest, ALiteralStartIsCutOnlyWhenDataBeforeTheHorizonAreCleared)
{
    const XkValue start = XkTestInteger(2002);
    const XkValue future = XkTestInteger(2007);
    const XkValue stop = XkTestInteger(2012);
    const XkType* oldHorizon = horizon->TypePtr();
    for (const bool clearBefore : { true, false }) {
        SCOPED_TRACE(clearBefore);
        const auto list = Entry(QStringLiteral("i = 2000 to 'stop time' step 1"));
        XkTimeDimensionInfo info(*x, *list);
        EXPECT_EQ(TypeText(*info.OldDimType(*oldHorizon)), QStringLiteral("2000..2010 (11)"));
        const XkConstPtr<XkType> type = info.NewDimType(start, future, stop, clearBefore, false);
        EXPECT_EQ(TypeText(*type), clearBefore ? QStringLiteral("2002..2012 (11)") : QStringLiteral("2000..2012 (13)"));
        EXPECT_EQ(Text(info.NewDimTokens()),
            clearBefore ? QStringLiteral("i = 2002 to 'stop time' step 1")
                        : QStringLiteral("i = 2000 to 'stop time' step 1"));
        // The model is as it was.
        EXPECT_EQ(horizon->TypePtr(), oldHorizon);
        EXPECT_EQ(int(stopTime->CurrentValue()->Integer()), 2010);
        EXPECT_EQ(int(startFuture->CurrentValue()->Integer()), 2005);
    }
}

TEST_F(XkTimeDimensionInfoTest, ALiteralStopIsCutWhenDataAfterTheHorizonAreCleared)
{
    const auto list = Entry(QStringLiteral("'start time' to 2010 step 1"));
    XkTimeDimensionInfo info(*x, *list);
    const XkConstPtr<XkType> type
        = info.NewDimType(XkTestInteger(1998), XkTestInteger(2003), XkTestInteger(2008), false, true);
    EXPECT_EQ(TypeText(*type), QStringLiteral("1998..2008 (11)"));
    EXPECT_EQ(Text(info.NewDimTokens()), QStringLiteral("'start time' to 2008 step 1"));
}

TEST_F(XkTimeDimensionInfoTest, RangesOverPredefinedLimitsOnlyFollowTheHorizon)
{
    const auto list = Entry(QStringLiteral("'start time' to 'stop time' step 1"));
    XkTimeDimensionInfo info(*x, *list);
    const XkConstPtr<XkType> type
        = info.NewDimType(XkTestInteger(2002), XkTestInteger(2004), XkTestInteger(2012), true, true);
    EXPECT_EQ(TypeText(*type), QStringLiteral("2002..2012 (11)"));
    EXPECT_EQ(Text(info.NewDimTokens()), QStringLiteral("'start time' to 'stop time' step 1"));
}

TEST_F(XkTimeDimensionInfoTest, FailuresOfTheTypeAfterTheRoll)
{
    const auto list = Entry(QStringLiteral("i = 1 to 3"));
    XkTimeDimensionInfo info(*x, *list);
    // A range outside the horizon's family.
    const XkConstPtr<XkType> real = XkTestRealType(XkUnit());
    EXPECT_THROW(info.OldDimType(*real), XkTimeDimensionException);
    // A horizon that is no subrange: nothing can be rolled.
    horizon->TypeDefinition().SetType(XkConstPtr<XkType>(XkIntegerType::NativeBase()));
    try {
        info.NewDimType(XkTestInteger(2002), XkTestInteger(2004), XkTestInteger(2012), false, false);
        ADD_FAILURE() << "no exception";
    } catch (const XkTimeDimensionException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Horizon must be subrange"));
    }
}

TEST_F(XkTimeDimensionInfoTest, TheMappingKeepsTheCommonElements)
{
    struct Row
    {
        const char* name;
        int newFirst;
        int newCount;
        int front;
        int back;
        int offset;
        QVector<int> oldToNew;
        QVector<int> newToOld;
    };
    const Row rows[] = {
        { "later", 2002, 11, 2, 2, 2, { -1, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8 }, { 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -1 } },
        { "earlier", 1998, 11, -2, -2, -2, { 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -1 },
            { -1, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "longer", 2000, 13, 0, 2, 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 },
            { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -1 } },
        { "disjoint", 2020, 3, 11, 3, 20, QVector<int>(11, -1), QVector<int>(3, -1) },
    };
    const XkConstPtr<XkType> old = XkIntegerType::Create(2000, 1, 11);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const XkConstPtr<XkType> now = XkIntegerType::Create(row.newFirst, 1, row.newCount);
        int front = 99;
        int back = 99;
        int offset = 99;
        QVector<int> oldToNew;
        QVector<int> newToOld;
        XkTimeDimensionInfo::ComputeMapping(*old, *now, front, back, offset, oldToNew, newToOld);
        EXPECT_EQ(front, row.front);
        EXPECT_EQ(back, row.back);
        EXPECT_EQ(offset, row.offset);
        EXPECT_EQ(oldToNew, row.oldToNew);
        EXPECT_EQ(newToOld, row.newToOld);
    }
}
