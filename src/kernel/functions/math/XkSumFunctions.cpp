// The compile steps of "sum", "sum squared" and "product". A constant call
// folds with the rule of the operation it would emit (XkSumRules), so a
// constant and a computed call give the same result.
#include "kernel/functions/math/XkSumFunctions.h"

#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/functions/math/XkSumProductOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QVector>

using namespace XkMathCompile;

namespace {
enum class SumKind
{
    Sum,
    SumSquared,
    Product,
};

// The predefined variable of the exchange rates.
constexpr int c_SumExchangeRateId = 17;

SumKind SumKindOf(int id)
{
    return id == XkModFun::SumFun::c_Id ? SumKind::Sum
        : id == XkModFun::SumSqFun::c_Id ? SumKind::SumSquared
                                         : SumKind::Product;
}

// A sum of money in several currencies converts them while it runs: the
// definition then depends on the exchange rates, whose definition registers
// its value sources on the node.
void SumDependOnRates(XkDefinition& definition, ArithParameter& node)
{
    XkModel* model = definition.Owner().Model();
    XkNamedObject* rates = model ? model->SymbolTable().PredefinedVariable(c_SumExchangeRateId) : nullptr;
    if (!rates)
        return;
    if (XkDefinition* source = rates->DefinitionPtr())
        definition.AddSourceRestartIfDirty(*source);
    if (const auto* variable = dynamic_cast<const XkNamedVariable*>(rates))
        variable->VariableDefinition().RegisterValueSources(*node);
}

bool SumDependsOnCurrency(const ArithParameter& p)
{
    return (p->PropertyBits & ArithParameter::RParameter::DependsOnCurrency) != 0;
}

// The stored elements of an array value; none for a null value.
template <class Stored> const Stored* SumElements(const XkValue& value, int32_t n)
{
    return value.IsNull() || n <= 0 ? nullptr : static_cast<const Stored*>(value->AddressCompact());
}

// A mixed result: no value is the mixed type's empty value; a computed
// call's prototype is a mixed value.
XkValue SumMixedResult(const XkValue& fold, bool computed)
{
    if (fold.IsNull())
        return XkMixedType::NativeBase()->CreateValue();
    if (computed && fold->Type().Family() != MixedFamily)
        return XkMixedType::NativeBase()->CreateValue(fold);
    return fold;
}

// The array operation with the element count after it.
ArithParameter SumArrayNode(
    const XkSourceLocation& location, const ArithParameter& array, const XkValue& result, ArithOperation op, int32_t n)
{
    return ArithGenerate(location, { &array }, result, op, 0, [n](ArithCodes& code) { code += n; });
}

template <class T> QVector<T> SumConstants(const XkFunction::Parameters& parameters);
template <> QVector<double> SumConstants(const XkFunction::Parameters& parameters)
{
    QVector<double> values;
    for (const ArithParameter& p : parameters)
        values.append(double(ArithRealOf(p)));
    return values;
}
template <> QVector<int> SumConstants(const XkFunction::Parameters& parameters)
{
    QVector<int> values;
    for (const ArithParameter& p : parameters)
        values.append(int(ArithIntegerOf(p)));
    return values;
}

// The first argument's unit must be normal ("sum squared").
void SumVerifyFirstNormal(const ArithParameter& p)
{
    if (ArithIsPoint(p))
        ThrowNormalUnitExpected(p->Location);
}
} // namespace

XkFunction::Parameter XkModFun::SumFunBase::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    if (parameters.size() != 1)
        return XkFunction::CompileFromNode(dims, definition, location, parameters);
    parameters[0].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::SumFunBase::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const SumKind kind = SumKindOf(FunctionIdentifier());
    // Every function but "product" ends where its last argument does.
    const XkSourceLocation span = kind == SumKind::Product ? location : ArithSpan(location, parameters.back());
    Parameter& first = parameters[0];
    if (kind == SumKind::SumSquared)
        SumVerifyFirstNormal(first);
    const int family = ArithFamily(first);

    // ---- One array over all its dimensions ----
    if (parameters.size() == 1 && !first->ConstValue.IsNull() && first->ConstValue->DimensionCount() > 0) {
        const XkValue& array = first->ConstValue;
        const int32_t n = SumProductElementCount({ &array });
        switch (family) {
        case IntegerFamily: {
            const int* x = SumElements<int>(array, n);
            const auto rule = kind == SumKind::Sum ? XkSumRules::SumIntegers
                : kind == SumKind::SumSquared      ? XkSumRules::SumSquaresOfIntegers
                                                   : XkSumRules::ProductOfIntegers;
            const Operation op = kind == SumKind::Sum ? SumIntegerArrayOp
                : kind == SumKind::SumSquared         ? SumSqIntegerArrayOp
                                                      : ProductIntegerArrayOp;
            return SumArrayNode(span, first, ArithPlainInteger(x ? rule(x, n) : XkInteger::Empty), op, n);
        }
        case RealFamily: {
            const double* x = SumElements<double>(array, n);
            XkConstPtr<XkType> type(&array->Type());
            if (kind == SumKind::Sum && ArithIsPoint(first))
                ThrowNormalUnitExpected(first->Location);
            if (kind == SumKind::SumSquared)
                type = (*type) ^ 2;
            if (kind == SumKind::Product) {
                first->VerifyUnity();
                type = XkConstPtr<XkType>(XkRealType::NativeBase());
            }
            const auto rule = kind == SumKind::Sum ? XkSumRules::SumReals
                : kind == SumKind::SumSquared      ? XkSumRules::SumSquaresOfReals
                                                   : XkSumRules::ProductOfReals;
            const Operation op = kind == SumKind::Sum ? SumRealArrayOp
                : kind == SumKind::SumSquared         ? SumSqRealArrayOp
                                                      : ProductRealArrayOp;
            return SumArrayNode(span, first, type->CreateValueFromReal(x ? rule(x, n) : XkReal::NativeEmpty), op, n);
        }
        case StringFamily:
            if (kind != SumKind::Sum)
                break;
            return SumArrayNode(span, first, ArithPlainText(XkSumRules::JoinTexts(SumElements<QString>(array, n), n)),
                SumStringArrayOp, n);
        case MixedFamily: {
            if (kind == SumKind::Product)
                break;
            const XkValue* x = SumElements<XkValue>(array, n);
            const XkValue fold
                = kind == SumKind::Sum ? XkSumRules::SumValues(x, n) : XkSumRules::SumSquaresOfValues(x, n);
            Parameter node = SumArrayNode(span, first, SumMixedResult(fold, !first->IsConstant()),
                kind == SumKind::Sum ? SumMixedArrayOp : SumSqMixedArrayOp, n);
            if (SumDependsOnCurrency(first))
                SumDependOnRates(definition, node);
            return node;
        }
        default:
            break;
        }
        if (kind == SumKind::Sum)
            ThrowArgumentTypeUnsupported(first->Location, *this, family, &definition.Owner());
        ThrowRealOrIntegerExpected(first->Location);
    }

    // ---- The arguments as scalars ----
    const XkType* realType = nullptr;
    bool mixed = false;
    for (const Parameter& p : parameters) {
        switch (ArithFamily(p)) {
        case ErrorFamily:
            if (kind == SumKind::Sum)
                break;
            ThrowRealOrIntegerExpected(p->Location);
        case MixedFamily:
            if (kind != SumKind::Sum)
                ThrowRealOrIntegerExpected(p->Location);
            mixed = true;
            break;
        case IntegerFamily:
            break;
        case RealFamily:
            if (!realType)
                realType = p->TypeEx();
            break;
        default:
            ThrowRealOrIntegerExpected(p->Location);
        }
    }
    if (mixed) {
        bool currency = false;
        QVector<XkValue> values;
        for (Parameter& p : parameters) {
            currency = currency || SumDependsOnCurrency(p);
            p->PromoteToMixedScalar();
            values.append(p->ConstValue);
        }
        const XkValue fold = XkSumRules::SumValues(values.constData(), int32_t(values.size()));
        Parameter node = ArithGenerateCounted(span, parameters, SumMixedResult(fold, true), SumMixedOp);
        if (currency)
            SumDependOnRates(definition, node);
        return node;
    }
    if (kind == SumKind::Product) {
        if (!realType) {
            const QVector<int> x = SumConstants<int>(parameters);
            return ArithGenerateCounted(span, parameters,
                ArithPlainInteger(XkSumRules::ProductOfIntegerFactors(x.constData(), int32_t(x.size()))),
                ProductIntegersOp);
        }
        for (Parameter& p : parameters)
            p->HarmonizeAndVerifyCompatibleScalar(definition, *XkRealType::NativeBase(), false, false, false);
        const QVector<double> x = SumConstants<double>(parameters);
        return ArithGenerateCounted(span, parameters,
            ArithPlainReal(XkSumRules::ProductOfRealFactors(x.constData(), int32_t(x.size()))), ProductRealsOp);
    }
    if (realType) {
        const XkConstPtr<XkType> type(realType);
        for (Parameter& p : parameters) {
            if (ArithFamily(p) == IntegerFamily)
                p->PromoteToRealScalar();
            p->HarmonizeAndVerifyCompatible(definition, *type, true, true, false);
        }
        const QVector<double> x = SumConstants<double>(parameters);
        const auto size = int32_t(x.size());
        if (kind == SumKind::Sum)
            return ArithGenerateCounted(
                span, parameters, type->CreateValueFromReal(XkSumRules::SumReals(x.constData(), size)), SumRealOp);
        return ArithGenerateCounted(span, parameters,
            ((*type) ^ 2)->CreateValueFromReal(XkSumRules::SumSquaresOfReals(x.constData(), size)), SumSqRealOp);
    }
    for (Parameter& p : parameters) {
        if (ArithFamily(p) == ErrorFamily)
            p->HarmonizeAndVerifyCompatible(definition, *XkIntegerType::NativeBase(), false, false, false);
    }
    const QVector<int> x = SumConstants<int>(parameters);
    const auto size = int32_t(x.size());
    if (kind == SumKind::Sum)
        return ArithGenerateCounted(
            span, parameters, ArithPlainInteger(XkSumRules::SumIntegers(x.constData(), size)), SumIntegerOp);
    return ArithGenerateCounted(span, parameters,
        ArithPlainInteger(XkSumRules::SumSquaresOfIntegers(x.constData(), size)), SumSqIntegerOp);
}
