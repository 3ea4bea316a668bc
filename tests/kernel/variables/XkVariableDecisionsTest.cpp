// Decision inputs of networked games and the interactive input of an
// analysis.
#include "kernel/variables/XkVariableDecisions.h"

#include "foundation/XkTransaction.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The data variable x holding the reals 1 ... 3, a role list of three
// roles and another list of three.
class XkVariableDecisionsTest : public ::testing::Test
{
protected:
    XkVariableDecisionsTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        XkVariableTestRealType(*root, t.English());
        roles = XkVariableTestIntegerType(*root, t.English(), QStringLiteral("Roles"), 3);
        single = XkVariableTestIntegerType(*root, t.English(), QStringLiteral("Solo"), 1);
        other = XkVariableTestIntegerType(*root, t.English(), QStringLiteral("Other"), 3);
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
        XkVariableTestDistribute(*x, QStringLiteral("0"), t.English());
        SetValues({ 1, 2, 3 }, roles);
        x->SetFlag(XkNamedObject::c_DataVariable, true);
    }
    ~XkVariableDecisionsTest() override
    {
        x->SetFlag(XkNamedObject::c_DataVariable, false);
        XkVariableTestDistribute(*x, QStringLiteral("0"), t.English());
        t.model->ErrorInfo().Clear();
        t.model->DeleteUnusedUnknownObjects();
    }

    XkVariableDefinition& Def() { return x->VariableDefinition(); }
    XkUndoManager& Manager() { return t.model->UndoManager(); }

    // A value over one dimension along the type (named by the named type
    // when given).
    void SetValues(std::initializer_list<double> numbers, const XkNamedType* along)
    {
        XkValue value;
        if (numbers.size() == 1) {
            value = XkRealType::NativeBase()->CreateValue(XkDimensions::c_ScalarDimensions);
        } else {
            const XkType& type = along ? *along->ListTypePtr() : *XkIntegerType::Create(1, 1, int(numbers.size()));
            value = XkRealType::NativeBase()->CreateValue(
                XkDimensions(QVector<XkDimension> { XkDimension(type, along) }));
        }
        unsigned int i = 0;
        for (double number : numbers)
            value->AssignElement(i++, XkReal(number));
        x->SetValue(value);
    }

    // Writes straight into the current value, as a running analysis does.
    void Type(unsigned int index, double number) { x->CurrentValue()->AssignElement(index, XkReal(number)); }

    QString Values() const
    {
        QStringList texts;
        const XkValue& value = x->FirstValue();
        for (int i = 0; i < value->CompactElementCount(); ++i)
            texts.append(QString::number(double(value->ValueElement(unsigned(i))->Real())));
        return texts.join(QLatin1Char(' '));
    }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedType* roles = nullptr;
    XkNamedType* single = nullptr;
    XkNamedType* other = nullptr;
    XkNamedVariable* x = nullptr;
};

} // namespace

TEST_F(XkVariableDecisionsTest, ValidityOfADecisionInput)
{
    struct Case
    {
        const char* name;
        bool noValue;
        uint32_t propertyBits;
        bool scalar;
        bool explicitDimensions;
        const char* along; // "Roles", "Other" or nullptr
        const char* roleList; // "Roles" or "Solo"
        XkNetworkGameType game;
        int decisionMaker;
        const char* reason; // empty when valid
    };
    const Case cases[] = {
        { "no value", true, 0, true, false, nullptr, "Roles", AsymmetricNetworkGame, 0, "Input x not welldefined." },
        { "dynamic", false, 0x1, true, false, nullptr, "Roles", AsymmetricNetworkGame, 0, "Input x must be static." },
        { "symmetric with a role", false, 0, true, false, nullptr, "Roles", SymmetricNetworkGame, 1,
            "Input x must be controlled by all players in symmetric game." },
        { "single role counts as 0", false, 0, false, true, "Roles", "Solo", SymmetricNetworkGame, 2,
            "Input array x is controlled by more than one decision-maker, and must have dimension Solo." },
        { "array without explicit dimensions", false, 0, false, false, "Roles", "Roles", AsymmetricNetworkGame, 1,
            "Input x must be scalar or array with explicit dimensions." },
        { "array of one role's decisions", false, 0, false, true, "Other", "Roles", AsymmetricNetworkGame, 1, "" },
        { "array for all players along the roles", false, 0, false, true, "Roles", "Roles", AsymmetricNetworkGame, -1,
            "" },
        { "array for all players along another list", false, 0, false, true, "Other", "Roles", AsymmetricNetworkGame,
            -1, "Input array x is controlled by more than one decision-maker, and must have dimension Roles." },
        { "static scalar, asymmetric", false, 0, true, false, nullptr, "Roles", AsymmetricNetworkGame, -1, "" },
        { "static scalar, no game", false, 0, true, false, nullptr, "Roles", NoNetworkGame, 2, "" },
        { "scalar in a symmetric game", false, 0, true, false, nullptr, "Roles", SymmetricNetworkGame, -1,
            "Input x to symmetric game must have dimension Roles." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto named = [&](const char* name) {
            return QLatin1String(name) == QLatin1String("Roles") ? roles
                : QLatin1String(name) == QLatin1String("Solo")   ? single
                                                                 : other;
        };
        XkVariableTestDistribute(
            *x, c.explicitDimensions ? QStringLiteral("{Roles | 1, 2, 3}") : QStringLiteral("0"), t.English());
        if (c.noValue)
            x->SetValue(XkValue());
        else if (c.scalar)
            SetValues({ 1 }, nullptr);
        else
            SetValues({ 1, 2, 3 }, named(c.along));
        Def().SetPropertyBits(c.propertyBits);
        QString reason;
        const bool valid = Def().IsValidDecision(*named(c.roleList), c.game, c.decisionMaker, reason);
        EXPECT_EQ(valid, QLatin1String(c.reason).isEmpty());
        EXPECT_EQ(reason, QLatin1String(c.reason));
    }
    Def().SetPropertyBits(0);
}

TEST_F(XkVariableDecisionsTest, DecisionMakerChangesAreUndoableAndFollowReorderedRoles)
{
    const qsizetype before = Manager().UndoList().size();
    Def().SetDecisionMaker(-1);
    EXPECT_EQ(Manager().UndoList().size(), before) << "unchanged: no command";
    Def().SetDecisionMaker(1);
    EXPECT_EQ(Def().DecisionMaker(), 1);
    EXPECT_EQ(Manager().UndoList().size(), before + 1);
    Manager().UndoTo(nullptr);
    EXPECT_EQ(Def().DecisionMaker(), -1);
    Manager().RedoTo(nullptr);
    EXPECT_EQ(Def().DecisionMaker(), 1);

    struct Case
    {
        const char* name;
        int decisionMaker;
        QVector<int> oldIndexOf;
        int expected;
    };
    const Case cases[] = {
        { "all players stay all players", -1, { 2, 0, 1 }, -1 },
        { "the role moves to its new place", 1, { 2, 0, 1 }, 2 },
        { "the role stays in place", 0, { 0, 2, 1 }, 0 },
        { "the role was removed", 1, { 0, 2 }, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Def().RawSetDecisionMaker(c.decisionMaker);
        Def().OnRoleListReordered(c.oldIndexOf);
        EXPECT_EQ(Def().DecisionMaker(), c.expected);
    }
    for (XkNetworkGameType game : { NoNetworkGame, SymmetricNetworkGame, AsymmetricNetworkGame }) {
        Def().RawSetDecisionMaker(-1);
        EXPECT_EQ(Def().DecideByAll(game), game != NoNetworkGame);
        Def().RawSetDecisionMaker(0);
        EXPECT_EQ(Def().DecideByAll(game), game == SymmetricNetworkGame);
    }
}

TEST_F(XkVariableDecisionsTest, SavedValueIsTakenOnceAndDiscardingPutsItBack)
{
    Def().SaveCompleteValue();
    Type(0, 10);
    Def().SaveCompleteValue();
    Def().SetSetInteractiveInput();
    EXPECT_TRUE(t.model->HasInteractiveInput());
    ASSERT_FALSE(Def().SavedCompleteValue().IsNull());
    EXPECT_EQ(double(Def().SavedCompleteValue()->ValueElement(0u)->Real()), 1.0)
        << "the second change keeps the first saved value";

    const qsizetype before = Manager().UndoList().size();
    t.owner.answers = { XkModelOwner::No };
    EXPECT_TRUE(t.model->ClearInteractiveInputIfUserPermits(false));
    EXPECT_EQ(t.owner.questions,
        QStringList({ QStringLiteral("Values are modified during analysis.\nApply changes to equations?") }));
    EXPECT_EQ(Values(), QStringLiteral("1 2 3"));
    EXPECT_TRUE(Def().SavedCompleteValue().IsNull());
    EXPECT_FALSE(Def().InteractiveInput());
    EXPECT_EQ(Manager().UndoList().size(), before);
}

TEST_F(XkVariableDecisionsTest, ApplyingInteractiveInputIsOneUndoableDataEdit)
{
    Def().SaveCompleteValue();
    Type(1, 20);
    Type(2, 30);
    Def().SetSetInteractiveInput();
    const qsizetype before = Manager().UndoList().size();
    t.owner.answers = { XkModelOwner::Yes };
    EXPECT_TRUE(t.model->ClearInteractiveInputIfUserPermits(true));
    EXPECT_EQ(t.owner.questionsWithCancel, QList<bool>({ true }));
    EXPECT_EQ(Values(), QStringLiteral("1 20 30"));
    EXPECT_EQ(Manager().UndoList().size(), before + 1);
    EXPECT_EQ(Manager().GetLastUndoDescription(), QStringLiteral("Apply value changes to equations."));
    EXPECT_FALSE(Def().InteractiveInput());
    Manager().UndoTo(nullptr);
    EXPECT_EQ(Values(), QStringLiteral("1 2 3"));

    // Values typed and then typed back change nothing.
    Def().SaveCompleteValue();
    Type(0, 5);
    Type(0, 1);
    Def().SetSetInteractiveInput();
    const qsizetype now = Manager().UndoList().size();
    t.owner.answers = { XkModelOwner::Yes };
    EXPECT_TRUE(t.model->ClearInteractiveInputIfUserPermits(false));
    EXPECT_EQ(Manager().UndoList().size(), now);
}

TEST_F(XkVariableDecisionsTest, DiscardingInputOfElementDefinitionsLeavesThemAsTheyAre)
{
    x->SetFlag(XkNamedObject::c_DataVariable, false);
    XkVariableTestDistribute(*x, QStringLiteral("7"), t.English());
    SetValues({ 1, 2, 3 }, roles);
    const QString before = Def().ElementPart().At(0).Text(
        t.English(), XkNameFormat::InputDefinitionFormat(), t.English().NumberTemplate(), false);
    Def().SaveCompleteValue();
    Type(0, 9);
    Def().SetSetInteractiveInput();
    Def().ClearInteractiveInput(false);
    EXPECT_TRUE(Def().SavedCompleteValue().IsNull());
    EXPECT_FALSE(Def().InteractiveInput());
    EXPECT_EQ(Def().ElementPart().At(0).Text(
                  t.English(), XkNameFormat::InputDefinitionFormat(), t.English().NumberTemplate(), false),
        before);
}

TEST_F(XkVariableDecisionsTest, ApplyingInputOfAnElementDefinitionRewritesItsText)
{
    x->SetFlag(XkNamedObject::c_DataVariable, false);
    XkVariableTestDistribute(*x, QStringLiteral("7"), t.English());
    XkValue value = XkIntegerType::NativeBase()->CreateValue(XkDimensions::c_ScalarDimensions);
    value->AssignElement(0u, XkInteger(7));
    x->SetValue(value);
    auto text = [&] {
        return Def().ElementPart().At(0).Text(
            t.English(), XkNameFormat::InputDefinitionFormat(), t.English().NumberTemplate(), false);
    };

    // An unchanged value writes nothing.
    Def().SaveCompleteValue();
    Def().SetSetInteractiveInput();
    const qsizetype before = Manager().UndoList().size();
    t.owner.answers = { XkModelOwner::Yes };
    EXPECT_TRUE(t.model->ClearInteractiveInputIfUserPermits(false));
    EXPECT_EQ(Manager().UndoList().size(), before);

    Def().SaveCompleteValue();
    x->CurrentValue()->AssignElement(0u, XkInteger(9));
    Def().SetSetInteractiveInput();
    t.owner.answers = { XkModelOwner::Yes };
    EXPECT_TRUE(t.model->ClearInteractiveInputIfUserPermits(false));
    EXPECT_EQ(Manager().UndoList().size(), before + 1);
    EXPECT_EQ(text().trimmed(), QStringLiteral("9"));
    EXPECT_TRUE(Def().SavedCompleteValue().IsNull());
    Manager().UndoTo(nullptr);
    EXPECT_EQ(text().trimmed(), QStringLiteral("7"));
}

TEST_F(XkVariableDecisionsTest, IgnoringARunTimeRecordIgnoresItsCategoryOnTheVariable)
{
    XkErrorInfo& errors = t.model->ErrorInfo();
    XkDefinition& definition = x->VariableDefinition();
    XkDefinition& elements = x->VariableDefinition().ElementPart();
    errors.Add(x, XkDefinitionErrorInfo(&definition, QStringLiteral("subscript"), {},
                      XkDefinitionErrorInfo::SubscriptError, 2));
    errors.Add(x, XkDefinitionErrorInfo(&elements, QStringLiteral("domain"), {},
                      XkDefinitionErrorInfo::ValueOutsideDomain, 2));
    XkDefinitionErrorInfo& subscript = *errors.Find(x)->Find(&definition);
    const XkDefinitionErrorInfo& domain = *errors.Find(x)->Find(&elements);
    ASSERT_TRUE(subscript.CanIgnore());
    EXPECT_FALSE(subscript.Ignore());

    subscript.SetIgnore(true);
    EXPECT_TRUE(subscript.Ignore());
    EXPECT_FALSE(domain.Ignore());
    EXPECT_EQ(x->VariableDefinition().ErrorIgnoreFlags(), 1u << XkDefinitionErrorInfo::SubscriptError);
    // Ignored records are left out of the status and the first message
    // unless asked for.
    XkObjectStatus status;
    errors.GetStatus(x, status, {}, false);
    EXPECT_FALSE(status.SubscriptError);
    EXPECT_TRUE(status.ValueOutsideDomain);
    EXPECT_EQ(errors.FirstErrorMessage(x, { int(XkDefinitionErrorInfo::ValueOutsideDomain) }, false), QString());
    EXPECT_EQ(errors.FirstErrorMessage(x, { int(XkDefinitionErrorInfo::ValueOutsideDomain) }, true),
        QStringLiteral("subscript"));

    // A new record of the category is ignored too; clearing brings it back.
    errors.Remove(x, &definition);
    errors.Add(x, XkDefinitionErrorInfo(&definition, QStringLiteral("again"), {},
                      XkDefinitionErrorInfo::SubscriptError, 3));
    XkDefinitionErrorInfo& again = *errors.Find(x)->Find(&definition);
    EXPECT_TRUE(again.Ignore());
    again.SetIgnore(false);
    EXPECT_FALSE(again.Ignore());
    EXPECT_EQ(x->VariableDefinition().ErrorIgnoreFlags(), 0);

    // A compile-time record cannot be ignored: setting changes nothing.
    errors.Remove(x, &definition);
    errors.Add(x, XkDefinitionErrorInfo(&definition, QStringLiteral("compile"), {}, false));
    XkDefinitionErrorInfo& compile = *errors.Find(x)->Find(&definition);
    EXPECT_FALSE(compile.CanIgnore());
    compile.SetIgnore(true);
    EXPECT_FALSE(compile.Ignore());
    EXPECT_EQ(x->VariableDefinition().ErrorIgnoreFlags(), 0);
    errors.Clear();
}
