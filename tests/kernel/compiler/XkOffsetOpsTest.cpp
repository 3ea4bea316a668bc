#include "kernel/compiler/XkOffsetOps.h"

#include "XkCompilerTestSupport.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/typedefs/XkListTypeTestSupport.h"
#include "kernel/types/XkSubsetType.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Lookup modes: the in-range rule in bits 0-2, below in 4-5, above in 6-7.
constexpr uint8_t c_OffsetOpsTestInterpolate = 0x01;
constexpr uint8_t c_OffsetOpsTestForwardExtrapolated = 0x43; // the ">" subscript

class XkOffsetOpsTest : public ::testing::Test
{
protected:
    XkOffsetOpsTest() { definition = owner.DefinitionPtr(); }
    ~XkOffsetOpsTest() override { lists.fixture.model.ErrorInfo().Clear(); }

    // Pushes a subscript, then runs one offset entry: the operation, the
    // type, the mode when given (0 or more), the distance when not 0 (the
    // Dist1 forms take none). A second literal after the entry shows that
    // the entry's size is the one the operation answers.
    void Run(double subscript, XkFunction::Operation operation, const XkType& type, int mode, int32_t distance)
    {
        XkFunction::OpCodes code;
        code += &LiteralValOp<XkReal>;
        code += subscript;
        Entry(code, operation, type, mode, distance);
        Finish(code);
    }
    void RunOrdinal(int32_t ordinal, XkFunction::Operation operation, const XkType& type, int32_t distance)
    {
        XkFunction::OpCodes code;
        code += &LiteralValOp<XkEnumeration>;
        code += ordinal;
        Entry(code, operation, type, -1, distance);
        Finish(code);
    }

    int32_t PopOffset() { return context.integerStack.Pop(); }
    double PopRealOffset() { return context.realStack.Pop(); }

    // The runtime records on the definition, cleared for the next case.
    QStringList TakeRecords()
    {
        QStringList messages;
        XkErrorInfo& info = lists.fixture.model.ErrorInfo();
        if (const XkNamedObjectErrorInfo* records = info.Find(&owner)) {
            for (const auto& [source, record] : *records)
                messages.append(record.Message());
        }
        info.Clear();
        definition->SetFlag(XkDefinition::HasErrorInfo, false);
        return messages;
    }

    XkListTestModel lists { QStringLiteral("a b c") };
    XkListTestNode& owner = *lists.Node(XkNamedObject::VariableObject, lists.fixture.root, QStringLiteral("v"), 0);
    XkDefinition* definition = nullptr;
    XkFunction::RuntimeContext context { lists.fixture.model };
    // The real subset {1, 2, 5}.
    XkConstPtr<XkType> reals { new XkSubsetType<XkReal>(
        *XkRealType::NativeBase(), QVector<XkReal> { XkReal(1.0), XkReal(2.0), XkReal(5.0) }, Fixpoints, nullptr) };

private:
    static void Entry(
        XkFunction::OpCodes& code, XkFunction::Operation operation, const XkType& type, int mode, int32_t distance)
    {
        code += operation;
        code.AddPointer(&type);
        if (mode >= 0) {
            const uint8_t byte = uint8_t(mode);
            code.Append(&byte, 1);
        }
        if (distance != 0)
            code += distance;
    }
    void Finish(XkFunction::OpCodes& code)
    {
        code += &LiteralValOp<XkEnumeration>;
        code += int32_t(77);
        code.End();
        context.Execute(definition, nullptr, code);
        EXPECT_EQ(context.integerStack.Pop(), 77);
    }
};

} // namespace

TEST_F(XkOffsetOpsTest, ExactPositionsOfAListDimension)
{
    // Distance 4: the general form multiplies; distance 1: the Dist1 form.
    for (int ordinal = 0; ordinal < 3; ++ordinal) {
        RunOrdinal(ordinal, &SubscriptToOffsetOp<XkEnumeration>, *lists.list, 4);
        EXPECT_EQ(PopOffset(), 4 * ordinal);
        RunOrdinal(ordinal, &SubscriptToOffsetDist1Op<XkEnumeration>, *lists.list, 0);
        EXPECT_EQ(PopOffset(), ordinal);
    }
    EXPECT_TRUE(TakeRecords().isEmpty());

    // No element: -1 and a single record however often it happens.
    RunOrdinal(7, &SubscriptToOffsetOp<XkEnumeration>, *lists.list, 4);
    EXPECT_EQ(PopOffset(), -1);
    RunOrdinal(XkElementCode::Empty, &SubscriptToOffsetDist1Op<XkEnumeration>, *lists.list, 0);
    EXPECT_EQ(PopOffset(), -1);
    EXPECT_EQ(TakeRecords(), QStringList { QStringLiteral("Subscript out of range.") });
}

TEST_F(XkOffsetOpsTest, WholePositionsUnderALookupMode)
{
    struct Case
    {
        const char* name;
        XkFunction::Operation dist1;
        XkFunction::Operation general;
        int mode; // -1: the backward forms, which carry none
        double subscript;
        int32_t position; // -1: none, with the subscript error
    };
    const Case cases[] = {
        { "backward between 2 and 5", &SubscriptToOffsetLBDist1Op<XkReal>, &SubscriptToOffsetLBOp<XkReal>, -1, 4.7, 1 },
        { "backward before the first", &SubscriptToOffsetLBDist1Op<XkReal>, &SubscriptToOffsetLBOp<XkReal>, -1, 0.5,
            -1 },
        { "backward past the last", &SubscriptToOffsetLBDist1Op<XkReal>, &SubscriptToOffsetLBOp<XkReal>, -1, 7.0, 2 },
        // 3.8 lies at 1.6 between 2 and 5: truncated to 1.
        { "interpolated and truncated", &SubscriptToOffsetInterpolateDist1Op<XkReal>,
            &SubscriptToOffsetInterpolateOp<XkReal>, c_OffsetOpsTestInterpolate, 3.8, 1 },
        { "empty", &SubscriptToOffsetInterpolateDist1Op<XkReal>, &SubscriptToOffsetInterpolateOp<XkReal>,
            c_OffsetOpsTestInterpolate, XkReal::NativeEmpty, -1 },
        // Extrapolated forward, 20 lies at position 7 of three elements: no
        // element to read there.
        { "finite position past the type", &SubscriptToOffsetInterpolateDist1Op<XkReal>,
            &SubscriptToOffsetInterpolateOp<XkReal>, c_OffsetOpsTestForwardExtrapolated, 20.0, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.subscript, c.dist1, *reals, c.mode, 0);
        EXPECT_EQ(PopOffset(), c.position);
        Run(c.subscript, c.general, *reals, c.mode, 3);
        EXPECT_EQ(PopOffset(), c.position < 0 ? -1 : 3 * c.position);
        const QStringList expected
            = c.position < 0 ? QStringList { QStringLiteral("Subscript out of range.") } : QStringList();
        EXPECT_EQ(TakeRecords(), expected);
    }
}

TEST_F(XkOffsetOpsTest, RealPositionsPassOnScaledByTheDistance)
{
    // 3.5 lies at 1.5 between 2 and 5.
    Run(3.5, &SubscriptToRealOffsetDist1Op<XkReal>, *reals, c_OffsetOpsTestInterpolate, 0);
    EXPECT_EQ(PopRealOffset(), 1.5);
    Run(3.5, &SubscriptToRealOffsetOp<XkReal>, *reals, c_OffsetOpsTestInterpolate, 3);
    EXPECT_EQ(PopRealOffset(), 4.5);
    EXPECT_TRUE(TakeRecords().isEmpty());

    // An extrapolated position outside the elements is the interpolating
    // read's to handle: it passes unchanged.
    Run(20.0, &SubscriptToRealOffsetDist1Op<XkReal>, *reals, c_OffsetOpsTestForwardExtrapolated, 0);
    const double outside = PopRealOffset();
    EXPECT_TRUE(std::isfinite(outside));
    EXPECT_GT(outside, 2.0);
    EXPECT_TRUE(TakeRecords().isEmpty());

    // An empty position stays empty (not indefinite) through the distance
    // and records the subscript error.
    Run(XkReal::NativeEmpty, &SubscriptToRealOffsetOp<XkReal>, *reals, c_OffsetOpsTestInterpolate, 3);
    EXPECT_TRUE(XkReal::IsEmptyCoded(PopRealOffset()));
    EXPECT_EQ(TakeRecords(), QStringList { QStringLiteral("Subscript out of range.") });
}
