// Error records: location texts, circles, first messages, value bounds.
#include "kernel/model/XkErrorStatus.h"

#include "XkModelTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace XkModelTest;

TEST(XkDefinitionLocation, Texts)
{
    const struct
    {
        XkDefinitionLocation location;
        const char* text;
    } cases[] = {
        { XkDefinitionLocation(4, 2, 1, 3), "flow 2 dimension 3" },
        { XkDefinitionLocation(4, 2, 2, 0), "flow 2 elements" },
        { XkDefinitionLocation(4, 0, 0, 0), "flows" },
        { XkDefinitionLocation(4, 2, 3, 0), "?" },
        { XkDefinitionLocation(6, 0, 0, 0), "?" },
        { XkDefinitionLocation(0, 0, 0, 0), "definition" },
        { XkDefinitionLocation(1, 0, 0, 2), "dimension 2" },
        { XkDefinitionLocation(5, 0, 0, 7), "key 7" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.location.Text(), QString::fromUtf8(c.text));
    }
}

TEST(XkDefinitionLocation, Sublocations)
{
    const XkDefinitionLocation dimension2(1, 0, 0, 2);
    EXPECT_TRUE(dimension2.IsSublocationOf(XkDefinitionLocation()));
    EXPECT_TRUE(dimension2.IsSublocationOf(dimension2));
    EXPECT_FALSE(dimension2.IsSublocationOf(XkDefinitionLocation(1, 0, 0, 3)));
    EXPECT_TRUE(XkDefinitionLocation(2, 0, 0, 1).CanBeAbundant());
    EXPECT_FALSE(XkDefinitionLocation(1, 0, 0, 1).CanBeAbundant());
}

TEST(XkErrorInfo, MutuallyReferringCircularRecordsFormNumberedCircles)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject a(model, "a"), b(model, "b"), c(model, "c"), d(model, "d"), e(model, "e");
    for (TestObject* object : { &a, &b, &c, &d, &e })
        object->Def.Tokens = false;
    a.Def.AddSource(b.Def);
    b.Def.AddSource(a.Def);
    c.Def.AddSource(d.Def);
    d.Def.AddSource(c.Def);
    XkErrorInfo& errors = model.ErrorInfo();
    for (TestObject* object : { &a, &b, &c, &d })
        errors.Add(object, XkDefinitionErrorInfo::CircularDefinition(&object->Def, {}));
    errors.Add(&e, XkDefinitionErrorInfo(&e.Def, "plain", {}, true));
    errors.DetectCircles();
    const auto circle = [&](TestObject& object) { return errors.Find(&object)->Find(&object.Def)->Circle(); };
    EXPECT_EQ(circle(a), circle(b));
    EXPECT_EQ(circle(c), circle(d));
    EXPECT_NE(circle(a), circle(c));
    EXPECT_EQ(qMin(circle(a), circle(c)), 1);
    EXPECT_EQ(qMax(circle(a), circle(c)), 2);
    EXPECT_EQ(circle(e), 0);
    EXPECT_TRUE(errors.BelongsToSameCircle(&a, &b));
    EXPECT_FALSE(errors.BelongsToSameCircle(&a, &c));
    EXPECT_FALSE(errors.BelongsToSameCircle(&e, &e));
    EXPECT_EQ(errors.FirstErrorMessage(&a, {}, false), QStringLiteral("Circular definition"));
    errors.Clear();
}

TEST(XkErrorInfo, FirstErrorMessagePrefersErrorsAndDefinitionLocations)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject a(model, "a");
    CountingDefinition warning(a), flowError(a), definitionError(a);
    flowError.LocationValue = XkDefinitionLocation(4, 1, 0, 0);
    XkNamedObjectErrorInfo& records = model.ErrorInfo().Acquire(&a);
    records.Add(XkDefinitionErrorInfo(&warning, "warning", {}, true));
    records.Add(XkDefinitionErrorInfo(&flowError, "flow error", {}, false));
    EXPECT_EQ(model.ErrorInfo().FirstErrorMessage(&a, {}, false), QStringLiteral("flow error"));
    records.Add(XkDefinitionErrorInfo(&definitionError, "definition error", {}, false));
    EXPECT_EQ(model.ErrorInfo().FirstErrorMessage(&a, {}, false), QStringLiteral("definition error"));
    // One record per definition.
    EXPECT_FALSE(records.Add(XkDefinitionErrorInfo(&warning, "again", {}, true)));
    XkObjectStatus status;
    model.ErrorInfo().GetStatus(&a, status, {}, false);
    EXPECT_TRUE(status.FlowError);
    EXPECT_TRUE(status.DefinitionError);
    EXPECT_TRUE(status.DefinitionWarning);
    model.ErrorInfo().Clear();
}

namespace {
class OutsideDomain : public XkModelVariablesSeam
{
public:
    explicit OutsideDomain(XkNamedObject& variable)
        : m_Variable(variable)
    { }
    void CollectValueBoundVariables(QList<XkNamedObject*>& constant, QList<XkNamedObject*>&) const override
    {
        constant.append(&m_Variable);
    }
    QList<XkValue> ValuesOutsideDomain(XkNamedObject&) const override { return { XkValue() }; }

private:
    XkNamedObject& m_Variable;
};
} // namespace

TEST(XkErrorInfo, DomainCheckModeTwoRecordsNothing)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject v(model, "v");
    model.Seams().Variables = std::make_unique<OutsideDomain>(v);
    model.BeginChange();
    model.SetDomainCheckMode(2);
    model.CheckValueBounds(true);
    EXPECT_EQ(model.ErrorInfo().Find(&v), nullptr);
    EXPECT_FALSE(model.ValueDomainErrorsPresent());
    model.SetDomainCheckMode(0);
    model.CheckValueBounds(false);
    EXPECT_TRUE(model.ValueDomainErrorsPresent());
    ASSERT_NE(model.ErrorInfo().Find(&v), nullptr);
    EXPECT_EQ(model.ErrorInfo().FirstErrorMessage(&v, {}, false), QStringLiteral("Value outside domain"));
    model.ErrorInfo().Clear();
    model.EndChange(true);
}

// A record's location may name another object; when that object dies its
// tokens must no longer reach it, while the record itself stays.
TEST(XkErrorInfo, ADyingObjectIsForgottenByTheLocationsThatNameIt)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject user(model, "user");
    auto named = std::make_unique<TestObject>(model, "named");
    XkErrorInfo& errors = model.ErrorInfo();
    {
        const XkToken name(XkToken::WhiteSpaceAndAttrib(), *named, false);
        ASSERT_EQ(name.ObjectPtr(), named.get());
        errors.Add(&user, XkDefinitionErrorInfo(&user.Def, "uses named", XkSourceLocation(name), false));
    }
    errors.Remove(named.get(), true);
    named.reset();

    const XkDefinitionErrorInfo* record = errors.Find(&user)->Find(&user.Def);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Message(), QStringLiteral("uses named"));
    for (const XkToken* end : { &record->SourceLocation().From(), &record->SourceLocation().To() }) {
        EXPECT_EQ(end->ObjectPtr(), nullptr);
        EXPECT_EQ(end->Type(), XkToken::UnknownNameToken);
    }
    errors.Clear();
}
