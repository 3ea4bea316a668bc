// The arithmetic operators: their checks of kinds and units, constant
// folding and the choice of the typed operation.
#include "kernel/functions/math/XkArithmeticFunctions.h"

#include "foundation/XkException.h"
#include "foundation/XkSpecialFunctions.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/math/XkArithmeticOps.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/functions/math/XkScalarOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkFactorial.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueArithmetic_impl.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// ---------------------------------------------------------------------------
// The shared compile scheme
// ---------------------------------------------------------------------------
namespace {
using namespace XkMathCompile;

bool ArithIsArray(unsigned mask, int index)
{
    return ((mask >> index) & 1u) != 0;
}

bool ArithHasFactors(const XkUnit& unit)
{
    return !unit.IsNull() && !unit->GetFactors().isEmpty();
}

void ArithVerifyNormal(const ArithParameter& p, bool array)
{
    if (array)
        p->VerifyNormalUnitArray();
    else
        p->VerifyNormalUnit();
}

void ArithVerifyUnity(const ArithParameter& p, bool array)
{
    if (array)
        p->VerifyUnityArray();
    else
        p->VerifyUnity();
}

// A constant scalar integer that is 0 or empty.
bool ArithZeroOrEmptyInteger(const ArithParameter& p, bool array)
{
    if (array || !p->IsConstant())
        return false;
    const XkValue& value = p->ConstValue;
    if (value.IsNull())
        return true;
    const int n = int(value->Integer());
    return n == 0 || n == int(XkInteger::Empty);
}

// A constant scalar real that is zero (subnormals included) or empty.
bool ArithZeroOrEmptyReal(const ArithParameter& p, bool array)
{
    if (array || !p->IsConstant())
        return false;
    const XkValue& value = p->ConstValue;
    if (value.IsNull())
        return true;
    const double x = double(value->Real());
    return XkReal::IsZeroLike(x) || XkReal::IsEmptyCoded(x);
}

// An integer constant that meets a real operand, as the real literal it
// stands for (in literal): converted here once instead of on every run or
// for every element. The real rules read an integer element as its real,
// so the real row gives the same bits. The literal keeps the operand's
// property bits and sources.
bool ArithRealLiteral(const ArithParameter& p, bool array, ArithParameter& literal)
{
    if (array || !p->IsConstant() || p->ConstValue.IsNull() || p->ConstValue->DimensionCount() != 0
        || ArithFamily(p) != IntegerFamily)
        return false;
    literal = ArithParameter(p->Location, XkValueArithmetic::Detail::AsReal(p->ConstValue->Integer()));
    literal->PropertyBits = p->PropertyBits;
    literal->SourceChunks = p->SourceChunks;
    return true;
}

// A constant operand of the mixed family that holds no value of its own.
bool ArithEmptyMixed(const ArithParameter& p)
{
    if (!p->IsConstant() || ArithFamily(p) != MixedFamily)
        return false;
    return p->ConstValue.IsNull() || p->ConstValue->SpecificEx().IsNull();
}

XkValue ArithSpecific(const ArithParameter& p)
{
    return p->ConstValue.IsNull() ? XkValue() : p->ConstValue->SpecificEx();
}

// Demotes both operands from mixed when both can be, else promotes both
// to mixed; true when they end up mixed.
bool ArithSettleMixed(ArithParameters& parameters, unsigned mask, int count)
{
    bool canDemote = true;
    for (int i = 0; i < count; ++i) {
        if (ArithFamily(parameters[i]) != MixedFamily)
            continue;
        canDemote = canDemote
            && (ArithIsArray(mask, i) ? parameters[i]->CanDemoteFromMixedArray()
                                      : parameters[i]->CanDemoteFromMixedScalar());
    }
    for (int i = 0; i < count; ++i) {
        ArithParameter& p = parameters[i];
        const bool array = ArithIsArray(mask, i);
        if (canDemote) {
            if (ArithFamily(p) != MixedFamily)
                continue;
            if (array)
                p->DemoteFromMixedArray();
            else
                p->DemoteFromMixedScalar();
        } else if (array) {
            p->PromoteToMixedArray();
        } else {
            p->PromoteToMixedScalar();
        }
    }
    return !canDemote;
}

// A result value that value arithmetic refused although the checks passed
// is an internal mismatch of kinds or units.
const XkValue& ArithChecked(const XkSourceLocation& location, const XkValue& result, const ArithParameters& operands)
{
    if (!result.IsNull() && result->DimensionCount() == 0 && result->Type().Family() == ErrorFamily) {
        bool brought = false;
        for (const ArithParameter& operand : operands)
            brought = brought || ArithFamily(operand) == ErrorFamily;
        if (!brought)
            ThrowTypeMismatch(location);
    }
    return result;
}

[[noreturn]] void ArithInvalidCase()
{
    XK_INVALID_CASE(QStringLiteral("Compile"));
}

// ---- Sums, differences and products --------------------------------------------------
enum class ArithKind
{
    Add,
    Sub,
    Mul
};

XkValue ArithCombine(ArithKind kind, const XkValue& left, const XkValue& right)
{
    switch (kind) {
    case ArithKind::Add:
        return XkValueArithmetic::Add(left, right);
    case ArithKind::Sub:
        return XkValueArithmetic::Sub(left, right);
    case ArithKind::Mul:
        break;
    }
    return XkValueArithmetic::Mul(left, right);
}

// The row of an addition after its checks and conversions.
const XkArithmeticRow& ArithAddRow(XkDefinition& definition, ArithParameter& left, ArithParameter& right, unsigned mask)
{
    const bool leftArray = ArithIsArray(mask, 0);
    const bool rightArray = ArithIsArray(mask, 1);
    const int second = ArithFamily(right);
    switch (ArithFamily(left)) {
    case ErrorFamily:
        switch (second) {
        case ErrorFamily:
            return AddRow<XkError, XkError, XkError>;
        case IntegerFamily:
            return AddRow<XkError, XkInteger, XkInteger>;
        case RealFamily:
            ArithVerifyNormal(right, rightArray);
            return AddRow<XkError, XkReal, XkReal>;
        case StringFamily:
            return AddRow<XkError, QString, QString>;
        default:
            ThrowCannotAddError(left->Location);
        }
    case IntegerFamily:
        switch (second) {
        case ErrorFamily:
            return AddRow<XkInteger, XkError, XkInteger>;
        case IntegerFamily:
            return AddRow<XkInteger, XkInteger, XkInteger>;
        case RealFamily:
            right->HarmonizeAndVerifyCompatible(definition, *XkRealType::NativeBase(), false, false, false);
            return AddRow<XkInteger, XkReal, XkReal>;
        default:
            ThrowRealOrIntegerExpected(right->Location);
        }
    case RealFamily:
        switch (second) {
        case ErrorFamily:
            return AddRow<XkReal, XkError, XkReal>;
        case IntegerFamily:
            if (ArithZeroOrEmptyInteger(right, rightArray))
                ArithVerifyNormal(left, leftArray);
            else
                ArithVerifyUnity(left, leftArray);
            return AddRow<XkReal, XkInteger, XkReal>;
        case RealFamily:
            if (!ArithIsPoint(left)) {
                if (ArithIsPoint(right))
                    ThrowNormalUnitExpected(right->Location);
                right->HarmonizeAndVerifyCompatible(definition, *left->TypeEx(), true, true, false);
                return AddRow<XkReal, XkReal, XkReal>;
            }
            if (!ArithIsPoint(right) && right->TypeEx()->CompatibleNormal(*left->TypeEx()))
                return AddRow<XkReal, XkReal, XkReal>;
            if (ArithIsBaseUnit(left, XkUnit::c_SecondId, true) && ArithIsBaseUnit(right, XkUnit::c_MonthId, false))
                return AddRow<XkTime, XkMonthSpan, XkTime>;
            if (ArithIsBaseUnit(left, XkUnit::c_MonthId, true) && ArithIsBaseUnit(right, XkUnit::c_SecondId, false))
                return AddRow<XkMonth, XkTimeSpan, XkMonth>;
            ThrowTypeMismatch(right->Location);
        default:
            ThrowRealOrIntegerExpected(right->Location);
        }
    case StringFamily:
        if (second == ErrorFamily)
            return AddRow<QString, XkError, QString>;
        if (second == StringFamily)
            return AddRow<QString, QString, QString>;
        ThrowStringExpected(right->Location);
    case LogicalFamily:
        ThrowCannotAddLogical(left->Location);
    case EnumerationFamily:
        if (second == ErrorFamily)
            return AddRow<XkEnumeration, XkError, XkEnumeration>;
        if (second == IntegerFamily)
            return AddRow<XkEnumeration, XkInteger, XkEnumeration>;
        ThrowIntegerExpected(right->Location);
    default:
        ArithInvalidCase();
    }
}

const XkArithmeticRow& ArithSubRow(XkDefinition& definition, ArithParameter& left, ArithParameter& right, unsigned mask)
{
    const bool leftArray = ArithIsArray(mask, 0);
    const bool rightArray = ArithIsArray(mask, 1);
    const int second = ArithFamily(right);
    switch (ArithFamily(left)) {
    case ErrorFamily:
        switch (second) {
        case ErrorFamily:
            return SubRow<XkError, XkError, XkError>;
        case IntegerFamily:
            return SubRow<XkError, XkInteger, XkInteger>;
        case RealFamily:
            return SubRow<XkError, XkReal, XkReal>;
        default:
            ThrowCannotSubtractError(left->Location);
        }
    case IntegerFamily:
        switch (second) {
        case ErrorFamily:
            return SubRow<XkInteger, XkError, XkInteger>;
        case IntegerFamily:
            return SubRow<XkInteger, XkInteger, XkInteger>;
        case RealFamily:
            right->HarmonizeAndVerifyCompatible(definition, *XkRealType::NativeBase(), false, false, false);
            return SubRow<XkInteger, XkReal, XkReal>;
        default:
            ThrowRealOrIntegerExpected(right->Location);
        }
    case RealFamily:
        switch (second) {
        case ErrorFamily:
            return SubRow<XkReal, XkError, XkReal>;
        case IntegerFamily:
            if (ArithZeroOrEmptyInteger(right, rightArray)) {
                right->HarmonizeAndVerifyCompatible(definition, *left->TypeEx(), true, true, false);
                return SubRow<XkReal, XkReal, XkReal>;
            }
            ArithVerifyUnity(left, leftArray);
            return SubRow<XkReal, XkInteger, XkReal>;
        case RealFamily:
            if (ArithIsPoint(right)) {
                right->HarmonizeAndVerifyCompatible(definition, *left->TypeEx(), false, false, false);
                return SubRow<XkReal, XkReal, XkReal>;
            }
            if (!ArithIsPoint(left)) {
                right->HarmonizeAndVerifyCompatible(definition, *left->TypeEx(), true, true, false);
                return SubRow<XkReal, XkReal, XkReal>;
            }
            if (right->TypeEx()->CompatibleNormal(*left->TypeEx()))
                return SubRow<XkReal, XkReal, XkReal>;
            if (ArithIsBaseUnit(left, XkUnit::c_SecondId, true) && ArithIsBaseUnit(right, XkUnit::c_MonthId, false))
                return SubRow<XkTime, XkMonthSpan, XkTime>;
            if (ArithIsBaseUnit(left, XkUnit::c_MonthId, true) && ArithIsBaseUnit(right, XkUnit::c_SecondId, false))
                return SubRow<XkMonth, XkTimeSpan, XkMonth>;
            if (ArithZeroOrEmptyReal(right, rightArray)) {
                right->HarmonizeAndVerifyCompatible(definition, *left->TypeEx(), true, true, false);
                return SubRow<XkReal, XkReal, XkReal>;
            }
            ThrowTypeMismatch(right->Location);
        default:
            ThrowRealOrIntegerExpected(right->Location);
        }
    case StringFamily:
        ThrowCannotSubtractString(left->Location);
    case LogicalFamily:
        ThrowCannotSubtractLogical(left->Location);
    case EnumerationFamily:
        switch (second) {
        case ErrorFamily:
            return SubRow<XkEnumeration, XkError, XkEnumeration>;
        case EnumerationFamily:
            right->VerifyCompatible(*left->TypeEx());
            return SubRow<XkEnumeration, XkEnumeration, XkInteger>;
        case IntegerFamily:
            return SubRow<XkEnumeration, XkInteger, XkEnumeration>;
        default:
            ThrowIntegerExpected(right->Location);
        }
    default:
        ArithInvalidCase();
    }
}

const XkArithmeticRow& ArithMulRow(XkDefinition& definition, ArithParameter& left, ArithParameter& right, unsigned mask)
{
    const bool leftArray = ArithIsArray(mask, 0);
    const bool rightArray = ArithIsArray(mask, 1);
    const int first = ArithFamily(left);
    const int second = ArithFamily(right);
    if (first == StringFamily)
        ThrowCannotMultiplyString(left->Location);
    if (first == LogicalFamily)
        ThrowCannotMultiplyLogical(left->Location);
    if (first == EnumerationFamily)
        ThrowCannotMultiplyElement(left->Location);
    if (first != ErrorFamily && first != IntegerFamily && first != RealFamily)
        ArithInvalidCase();
    if (second != ErrorFamily && second != IntegerFamily && second != RealFamily) {
        if (second == MixedFamily || second < 0 || second > EnumerationFamily)
            ArithInvalidCase();
        ThrowRealOrIntegerExpected(right->Location);
    }
    if (first == RealFamily && second != ErrorFamily)
        ArithVerifyNormal(left, leftArray);
    if (second == RealFamily && first != RealFamily)
        ArithVerifyNormal(right, rightArray);
    if (first == RealFamily && second == RealFamily)
        right->VerifyAndHarmonizeNormalUnit(definition, *left->TypeEx());
    switch (first * 8 + second) {
    case ErrorFamily * 8 + ErrorFamily:
        return MulRow<XkError, XkError, XkError>;
    case ErrorFamily * 8 + IntegerFamily:
        return MulRow<XkError, XkInteger, XkInteger>;
    case ErrorFamily * 8 + RealFamily:
        return MulRow<XkError, XkReal, XkReal>;
    case IntegerFamily * 8 + ErrorFamily:
        return MulRow<XkInteger, XkError, XkInteger>;
    case IntegerFamily * 8 + IntegerFamily:
        return MulRow<XkInteger, XkInteger, XkInteger>;
    case IntegerFamily * 8 + RealFamily:
        return MulRow<XkInteger, XkReal, XkReal>;
    case RealFamily * 8 + ErrorFamily:
        return MulRow<XkReal, XkError, XkReal>;
    case RealFamily * 8 + IntegerFamily:
        return MulRow<XkReal, XkInteger, XkReal>;
    default:
        return MulRow<XkReal, XkReal, XkReal>;
    }
}

// A product of a plain number and a number in numeric units (a percentage)
// computed at run time is a plain number.
void ArithRetypePlainProduct(ArithParameter& result, const ArithParameter& left, const ArithParameter& right)
{
    if (result->ConstValue.IsNull() || result->IsConstant() || ArithFamily(result) != RealFamily)
        return;
    const XkUnit unit = ArithUnit(result);
    if (unit.IsNull() || ArithHasFactors(unit) || unit->GetTerms().isEmpty() || !unit->GetTerms().IsAllNumeric())
        return;
    const auto plain = [](const XkUnit& u) { return u.IsNull() || u->GetTerms().isEmpty(); };
    const auto numeric = [](const XkUnit& u) {
        return !u.IsNull() && !ArithHasFactors(u) && !u->GetTerms().isEmpty() && u->GetTerms().IsAllNumeric();
    };
    const XkUnit a = ArithUnit(left);
    const XkUnit b = ArithUnit(right);
    if ((plain(a) && numeric(b)) || (numeric(a) && plain(b))) {
        result->ConstValue = result->ConstValue->UnsharedValue();
        result->ConstValue.ChangeType(*XkRealType::NativeBase());
    }
}

// Unary minus.
ArithParameter ArithNegate(const XkSourceLocation& location, ArithParameters& parameters, unsigned mask)
{
    ArithParameter& operand = parameters[0];
    const bool array = ArithIsArray(mask, 0);
    const XkSourceLocation span(location.From(), operand->Location.To());
    switch (ArithFamily(operand)) {
    case ErrorFamily:
        operand->Location = span;
        return operand;
    case MixedFamily:
        if (mask == 0 && operand->IsConstant())
            return ArithParameter(span, XkValueArithmetic::Negate(ArithSpecific(operand)));
        return ArithGenerate(span, { &operand }, XkValueArithmetic::Negate(operand->ConstValue),
            NegateRow<XkValue>[array ? 1 : 0], mask);
    case IntegerFamily:
        return ArithGenerate(span, { &operand }, XkValueArithmetic::Negate(operand->ConstValue),
            NegateRow<XkInteger>[array ? 1 : 0], mask);
    case RealFamily:
        ArithVerifyNormal(operand, array);
        return ArithGenerate(
            span, { &operand }, XkValueArithmetic::Negate(operand->ConstValue), NegateRow<XkReal>[array ? 1 : 0], mask);
    case StringFamily:
    case LogicalFamily:
    case EnumerationFamily:
        ThrowRealOrIntegerExpected(operand->Location);
    default:
        ArithInvalidCase();
    }
}

// "+", "-", "*" and the juxtaposition with two operands.
ArithParameter ArithBinary(ArithKind kind, XkDefinition& definition, ArithParameters& parameters, unsigned mask)
{
    ArithParameter& left = parameters[0];
    ArithParameter& right = parameters[1];
    const XkSourceLocation location = ArithSpan(left, right);
    if (ArithFamily(left) == MixedFamily || ArithFamily(right) == MixedFamily) {
        if (mask == 0) {
            // An empty mixed constant stands for a missing operand.
            const bool leftMissing = ArithEmptyMixed(left);
            const bool rightMissing = ArithEmptyMixed(right);
            if (leftMissing || rightMissing) {
                ArithParameter empty(location);
                empty->SetValueAndCodeToEmptyMixed();
                if (kind == ArithKind::Mul || (leftMissing && rightMissing))
                    return empty;
                if (rightMissing)
                    return left;
                if (kind == ArithKind::Add)
                    return right;
                ArithParameters negated { right };
                return ArithNegate(location, negated, 0);
            }
        }
        if (ArithSettleMixed(parameters, mask, 2)) {
            if (mask == 0 && left->IsConstant() && right->IsConstant())
                return ArithParameter(location, ArithCombine(kind, ArithSpecific(left), ArithSpecific(right)));
            const XkArithmeticRow& row = kind == ArithKind::Add ? AddRow<XkValue, XkValue, XkValue>
                : kind == ArithKind::Sub                        ? SubRow<XkValue, XkValue, XkValue>
                                                                : MulRow<XkValue, XkValue, XkValue>;
            return ArithGenerate(location, { &left, &right }, ArithCombine(kind, left->ConstValue, right->ConstValue),
                SelectOp(row, mask), mask);
        }
    }
    const XkArithmeticRow& row = kind == ArithKind::Add ? ArithAddRow(definition, left, right, mask)
        : kind == ArithKind::Sub                        ? ArithSubRow(definition, left, right, mask)
                                                        : ArithMulRow(definition, left, right, mask);
    const XkValue result = ArithChecked(location, ArithCombine(kind, left->ConstValue, right->ConstValue), parameters);
    const XkArithmeticRow& reals = kind == ArithKind::Add ? AddRow<XkReal, XkReal, XkReal>
        : kind == ArithKind::Sub                          ? SubRow<XkReal, XkReal, XkReal>
                                                          : MulRow<XkReal, XkReal, XkReal>;
    const XkArithmeticRow& realInteger = kind == ArithKind::Add ? AddRow<XkReal, XkInteger, XkReal>
        : kind == ArithKind::Sub                                ? SubRow<XkReal, XkInteger, XkReal>
                                                                : MulRow<XkReal, XkInteger, XkReal>;
    const XkArithmeticRow& integerReal = kind == ArithKind::Add ? AddRow<XkInteger, XkReal, XkReal>
        : kind == ArithKind::Sub                                ? SubRow<XkInteger, XkReal, XkReal>
                                                                : MulRow<XkInteger, XkReal, XkReal>;
    ArithParameter literal;
    const ArithParameter* first = &left;
    const ArithParameter* second = &right;
    const XkArithmeticRow* chosen = &row;
    if (&row == &realInteger && ArithRealLiteral(right, ArithIsArray(mask, 1), literal)) {
        second = &literal;
        chosen = &reals;
    } else if (&row == &integerReal && ArithRealLiteral(left, ArithIsArray(mask, 0), literal)) {
        first = &literal;
        chosen = &reals;
    }
    ArithParameter node = ArithGenerate(location, { first, second }, result, SelectOp(*chosen, mask), mask);
    if (kind == ArithKind::Mul)
        ArithRetypePlainProduct(node, left, right);
    return node;
}
} // namespace

XkFunction::Parameter XkModFun::AddFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    m_pLastCompiledFunction = this;
    if (parameters.size() == 1) {
        // Unary plus: the operand itself, over the operator's range too.
        Parameter& operand = parameters[0];
        const int family = ArithFamily(operand);
        if (family != ErrorFamily && family != MixedFamily && family != IntegerFamily && family != RealFamily)
            ThrowRealOrIntegerExpected(operand->Location);
        operand->Location = XkSourceLocation(location.From(), operand->Location.To());
        return operand;
    }
    return ArithBinary(ArithKind::Add, definition, parameters, vectorMask);
}

XkFunction::Parameter XkModFun::SubtractFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    m_pLastCompiledFunction = this;
    if (parameters.size() == 1)
        return ArithNegate(location, parameters, vectorMask);
    return ArithBinary(ArithKind::Sub, definition, parameters, vectorMask);
}

XkFunction::Parameter XkModFun::MultiplyFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation&, Parameters& parameters, unsigned vectorMask) const
{
    m_pLastCompiledFunction = this;
    return ArithBinary(ArithKind::Mul, definition, parameters, vectorMask);
}

// ---- Divisions ------------------------------------------------------------------------------
namespace {
// The real of a scalar constant of the integer, real or error kind, as
// division reads it.
XkReal ArithDivisionReal(const ArithParameter& p)
{
    const XkValue& value = p->ConstValue;
    if (value.IsNull())
        return XkReal(XkReal::NativeEmpty);
    switch (ArithFamily(p)) {
    case IntegerFamily:
        return XkValueArithmetic::Detail::AsReal(value->Integer());
    case ErrorFamily:
        return XkValueArithmetic::Detail::AsReal(value->Error());
    default:
        return value->Real();
    }
}

template <template <class, class, class> class Select>
ArithOperation ArithDivisionOp(int first, int second, unsigned mask)
{
    const auto pick
        = [mask](auto left, auto right) { return Select<decltype(left), decltype(right), XkReal>::Get(mask); };
    const auto withLeft = [&](auto left) {
        switch (second) {
        case IntegerFamily:
            return pick(left, XkInteger());
        case RealFamily:
            return pick(left, XkReal());
        default:
            return pick(left, XkError());
        }
    };
    switch (first) {
    case IntegerFamily:
        return withLeft(XkInteger());
    case RealFamily:
        return withLeft(XkReal());
    default:
        return withLeft(XkError());
    }
}

template <class L, class R, class Res> struct ArithInlineDivide
{
    static ArithOperation Get(unsigned mask) { return SelectDivideOp<L, R, Res>(mask); }
};
template <class L, class R, class Res> struct ArithComputedDivide
{
    static ArithOperation Get(unsigned mask) { return SelectNonconstZDivideOp<L, R, Res>(mask); }
};

ArithOperation ArithIDivisionOp(int first, int second, unsigned mask)
{
    switch (first * 8 + second) {
    case ErrorFamily * 8 + ErrorFamily:
        return SelectOp(IDivRow<XkError, XkError, XkInteger>, mask);
    case ErrorFamily * 8 + IntegerFamily:
        return SelectOp(IDivRow<XkError, XkInteger, XkInteger>, mask);
    case ErrorFamily * 8 + RealFamily:
        return SelectOp(IDivRow<XkError, XkReal, XkReal>, mask);
    case IntegerFamily * 8 + ErrorFamily:
        return SelectOp(IDivRow<XkInteger, XkError, XkInteger>, mask);
    case IntegerFamily * 8 + IntegerFamily:
        return SelectOp(IDivRow<XkInteger, XkInteger, XkInteger>, mask);
    case IntegerFamily * 8 + RealFamily:
        return SelectOp(IDivRow<XkInteger, XkReal, XkReal>, mask);
    case RealFamily * 8 + ErrorFamily:
        return SelectOp(IDivRow<XkReal, XkError, XkReal>, mask);
    case RealFamily * 8 + IntegerFamily:
        return SelectOp(IDivRow<XkReal, XkInteger, XkReal>, mask);
    default:
        return SelectOp(IDivRow<XkReal, XkReal, XkReal>, mask);
    }
}

// The checks common to the dividend of every division.
void ArithVerifyDividendKind(const ArithParameter& dividend)
{
    switch (ArithFamily(dividend)) {
    case StringFamily:
        ThrowCannotDivideString(dividend->Location);
    case LogicalFamily:
        ThrowCannotDivideLogical(dividend->Location);
    case EnumerationFamily:
        ThrowCannotDivideElement(dividend->Location);
    case ErrorFamily:
    case IntegerFamily:
    case RealFamily:
        return;
    default:
        ArithInvalidCase();
    }
}

void ArithVerifyDivisorKind(const ArithParameter& divisor)
{
    const int family = ArithFamily(divisor);
    if (family == StringFamily || family == LogicalFamily || family == EnumerationFamily)
        ThrowRealOrIntegerExpected(divisor->Location);
    if (family != ErrorFamily && family != IntegerFamily && family != RealFamily)
        ArithInvalidCase();
}

// The tolerance of a real divisor scaled by its unit: one millionth of the
// unit in base units; empty when the scale is.
XkReal ArithScaledEpsilon(const ArithParameter& divisor)
{
    const XkUnit unit = ArithUnit(divisor);
    const double scale = unit.IsNull() ? 1.0 : unit->Scale();
    const double epsilon = XkArithmeticEntry::c_Tolerance * scale;
    if (XkReal::IsEmptyCoded(scale) || XkReal::IsEmptyCoded(epsilon))
        return XkReal(XkReal::NativeEmpty);
    return XkReal(epsilon);
}
} // namespace

XkFunction::Parameter XkModFun::DivideFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    return Compile(dims, definition, location, parameters, vectorMask, XkReal::Default);
}

XkFunction::Parameter XkModFun::DivideFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask, const XkReal& alternative) const
{
    m_pLastCompiledFunction = this;
    const bool withAlternative = parameters.size() == 3;
    if (vectorMask & 4u) {
        // An array alternative: the call runs element by element.
        vectorMask = 0;
        for (Parameter& argument : parameters)
            argument.CompileScalar(dims, definition, false);
    }
    Parameter& dividend = parameters[0];
    Parameter& divisor = parameters[1];
    const XkSourceLocation span = withAlternative ? location : ArithSpan(dividend, divisor);
    XkReal epsilon(XkArithmeticEntry::c_Tolerance);
    const auto zeroValue
        = [&]() { return withAlternative ? parameters[2]->ConstValue : ArithPlainReal(double(alternative)); };

    bool mixed = false;
    for (int i = 0; i < parameters.size(); ++i)
        mixed = mixed || ArithFamily(parameters[i]) == MixedFamily;
    if (mixed) {
        if (vectorMask == 0 && ArithEmptyMixed(dividend) && ArithEmptyMixed(divisor)) {
            Parameter empty(span);
            empty->SetValueAndCodeToEmptyMixed();
            return empty;
        }
        if (ArithSettleMixed(parameters, vectorMask, int(parameters.size()))) {
            const bool constantOperands = dividend->IsConstant() && divisor->IsConstant();
            if (vectorMask == 0 && constantOperands && (!withAlternative || parameters[2]->IsConstant())) {
                const XkValue zero = withAlternative ? ArithSpecific(parameters[2]) : zeroValue();
                return Parameter(span, XkValueArithmetic::DivZ(ArithSpecific(dividend), ArithSpecific(divisor), zero));
            }
            const XkValue result = XkValueArithmetic::DivZ(dividend->ConstValue, divisor->ConstValue, zeroValue());
            if (withAlternative) {
                return ArithEmit(span, { &dividend, &divisor, &parameters[2] }, result,
                    SelectOp(DivMixedRow, vectorMask), vectorMask, [&](ArithCodes& code) { code += double(epsilon); });
            }
            return ArithEmit(span, { &dividend, &divisor }, result, SelectOp(DivMixedRealZRow, vectorMask), vectorMask,
                [&](ArithCodes& code) {
                    code += double(alternative);
                    code += double(epsilon);
                });
        }
    }

    ArithVerifyDividendKind(dividend);
    ArithVerifyDivisorKind(divisor);
    const int first = ArithFamily(dividend);
    const int second = ArithFamily(divisor);
    const bool one = !XkReal::IsNaN(double(alternative)) && double(alternative) == 1.0;
    XkConstPtr<XkType> alternativeType;
    if (first != RealFamily) {
        if (second == RealFamily) {
            ArithVerifyNormal(divisor, ArithIsArray(vectorMask, 1));
            if (UseEpsilon())
                epsilon = ArithScaledEpsilon(divisor);
            if (one)
                divisor->HarmonizeAndVerifyCompatible(definition, *XkRealType::NativeBase(), false, false, false);
            if (withAlternative)
                alternativeType = XkRealType::Create((*divisor->TypeEx()->Unit()) ^ -1, XkReal::MinusInfinity,
                    XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
        } else if (withAlternative) {
            alternativeType = XkRealType::NativeBase();
        }
    } else {
        ArithVerifyNormal(dividend, ArithIsArray(vectorMask, 0));
        if (second != RealFamily) {
            if (one)
                dividend->HarmonizeAndVerifyCompatible(definition, *XkRealType::NativeBase(), false, false, false);
            if (withAlternative)
                alternativeType = dividend->TypeEx();
        } else {
            divisor->VerifyAndHarmonizeNormalUnit(definition, *dividend->TypeEx());
            if (UseEpsilon())
                epsilon = ArithScaledEpsilon(divisor);
            if (one)
                divisor->HarmonizeAndVerifyCompatible(definition, *dividend->TypeEx(), false, false, false);
            if (withAlternative) {
                const XkUnit unit = dividend->TypeEx()->Unit() / divisor->TypeEx()->Unit();
                alternativeType = XkRealType::Create(
                    unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
            }
        }
    }

    const XkValue prototype = ArithChecked(
        span, XkValueArithmetic::DivZ(dividend->ConstValue, divisor->ConstValue, zeroValue()), parameters);
    if (withAlternative) {
        Parameter& alternativeNode = parameters[2];
        alternativeNode->HarmonizeAndVerifyCompatible(definition, *alternativeType, false, false, false);
        if (alternativeNode->IsConstant()) {
            // A constant alternative is written inline, as the two-operand
            // divisions write theirs.
            XkReal z(XkReal::NativeEmpty);
            parameters.ValueAt(2, z);
            const ArithOperation op = ArithDivisionOp<ArithInlineDivide>(first, second, vectorMask);
            Parameter result
                = ArithGenerate(span, { &dividend, &divisor }, prototype, op, vectorMask, [&](ArithCodes& code) {
                      code += double(z);
                      code += double(epsilon);
                  });
            if (result->IsConstant() && vectorMask == 0 && !prototype.IsNull() && ArithFamily(result) == RealFamily)
                result = Parameter(span,
                    prototype->Type().CreateValueFromReal(
                        XkReal::DivZ(ArithDivisionReal(dividend), ArithDivisionReal(divisor), z, epsilon)));
            return result;
        }
        const ArithOperation op = ArithDivisionOp<ArithComputedDivide>(first, second, vectorMask);
        return ArithGenerate(span, { &dividend, &divisor, &alternativeNode }, prototype, op, vectorMask,
            [&](ArithCodes& code) { code += double(epsilon); });
    }
    const ArithOperation op = ArithDivisionOp<ArithInlineDivide>(first, second, vectorMask);
    if (dividend->IsConstant() && divisor->IsConstant()) {
        // Folded by the rule the operation applies, tolerance included, so
        // that a constant divisor and a computed one give the same bits.
        if (vectorMask == 0 && !prototype.IsNull() && prototype->Type().Family() == RealFamily)
            return Parameter(span,
                prototype->Type().CreateValueFromReal(
                    XkReal::DivZ(ArithDivisionReal(dividend), ArithDivisionReal(divisor), alternative, epsilon)));
        // Whole constant arrays fold by value arithmetic only where its
        // tolerance is the operation's; elsewhere the operation runs.
        const bool sameTolerance = XkReal::IsDefaultCoded(double(alternative)) || (UseEpsilon() && second == RealFamily)
            || ArithUnit(divisor).IsNull() || ArithUnit(divisor)->Scale() == 1.0;
        if (sameTolerance)
            return Parameter(span, prototype);
    }
    ArithParameter literal;
    const ArithParameter* dividendUsed = &dividend;
    const ArithParameter* divisorUsed = &divisor;
    ArithOperation chosen = op;
    if (first == RealFamily && ArithRealLiteral(divisor, ArithIsArray(vectorMask, 1), literal)) {
        divisorUsed = &literal;
        chosen = ArithDivisionOp<ArithInlineDivide>(RealFamily, RealFamily, vectorMask);
    } else if (second == RealFamily && ArithRealLiteral(dividend, ArithIsArray(vectorMask, 0), literal)) {
        dividendUsed = &literal;
        chosen = ArithDivisionOp<ArithInlineDivide>(RealFamily, RealFamily, vectorMask);
    }
    return ArithEmit(span, { dividendUsed, divisorUsed }, prototype, chosen, vectorMask, [&](ArithCodes& code) {
        code += double(alternative);
        code += double(epsilon);
    });
}

XkValue XkModFun::DivideFun::Div(const XkValue& dividend, const XkValue& divisor) const
{
    return XkValueArithmetic::Div(dividend, divisor);
}

XkReal XkModFun::DivideFun::Div(const XkReal& dividend, const XkReal& divisor) const
{
    return XkValueArithmetic::Detail::PlainQuotient(dividend, divisor);
}

XkReal XkModFun::DivideFun::Div(const XkReal& dividend, const XkReal& divisor, const XkReal&) const
{
    return Div(dividend, divisor);
}

template <int Id>
XkFunction::Parameter XkModFun::ProtectedDivideFun<Id>::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    if constexpr (Id == 34) {
        // The quotient of "divz1" is a plain number, as its alternative 1.
        Parameter& dividend = parameters[0];
        Parameter& divisor = parameters[1];
        const bool realDividend = ArithFamily(dividend) == RealFamily;
        const bool realDivisor = ArithFamily(divisor) == RealFamily;
        if (realDividend && realDivisor)
            dividend->HarmonizeAndVerifyCompatible(definition, *divisor->TypeEx(), true, true, false);
        else if (realDividend && ArithFamily(divisor) == IntegerFamily)
            ArithVerifyUnity(dividend, ArithIsArray(vectorMask, 0));
        else if (realDivisor)
            ArithVerifyUnity(divisor, ArithIsArray(vectorMask, 1));
    }
    return DivideFun::Compile(dims, definition, location, parameters, vectorMask, XkReal(c_Alternative));
}

template <int Id> XkValue XkModFun::ProtectedDivideFun<Id>::Div(const XkValue& dividend, const XkValue& divisor) const
{
    return Id == 34 ? XkValueArithmetic::DivZ1(dividend, divisor) : XkValueArithmetic::DivZ0(dividend, divisor);
}

template <int Id> XkReal XkModFun::ProtectedDivideFun<Id>::Div(const XkReal& dividend, const XkReal& divisor) const
{
    return Div(dividend, divisor, XkReal(1e-12));
}

template <int Id>
XkReal XkModFun::ProtectedDivideFun<Id>::Div(const XkReal& dividend, const XkReal& divisor, const XkReal& epsilon) const
{
    const double b = double(divisor);
    if (XkReal::IsEmptyCoded(b) || std::fabs(b) <= double(epsilon))
        return XkReal(c_Alternative);
    return XkValueArithmetic::Detail::PlainQuotient(dividend, divisor);
}

template class XkModFun::ProtectedDivideFun<33>;
template class XkModFun::ProtectedDivideFun<34>;

XkFunction::Parameter XkModFun::DivzFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    return DivideFun::Compile(dims, definition, location, parameters, vectorMask, XkReal::Default);
}

XkFunction::Parameter XkModFun::IDivFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation&, Parameters& parameters, unsigned vectorMask) const
{
    m_pLastCompiledFunction = this;
    Parameter& dividend = parameters[0];
    Parameter& divisor = parameters[1];
    const XkSourceLocation span = ArithSpan(dividend, divisor);
    if (ArithFamily(dividend) == MixedFamily || ArithFamily(divisor) == MixedFamily) {
        if (vectorMask == 0 && ArithEmptyMixed(dividend) && ArithEmptyMixed(divisor)) {
            Parameter empty(span);
            empty->SetValueAndCodeToEmptyMixed();
            return empty;
        }
        if (ArithSettleMixed(parameters, vectorMask, 2)) {
            if (vectorMask == 0 && dividend->IsConstant() && divisor->IsConstant())
                return Parameter(span, XkValueArithmetic::IDiv(ArithSpecific(dividend), ArithSpecific(divisor)));
            return ArithEmit(span, { &dividend, &divisor },
                XkValueArithmetic::IDiv(dividend->ConstValue, divisor->ConstValue),
                SelectOp(IDivRow<XkValue, XkValue, XkValue>, vectorMask), vectorMask, [](ArithCodes&) {});
        }
    }
    ArithVerifyDividendKind(dividend);
    ArithVerifyDivisorKind(divisor);
    const int first = ArithFamily(dividend);
    const int second = ArithFamily(divisor);
    // Units are only tested here: no conversion is inserted.
    if (first == RealFamily) {
        ArithVerifyNormal(dividend, ArithIsArray(vectorMask, 0));
        if (second == RealFamily)
            divisor->VerifyCompatibleNormal(*dividend->TypeEx());
        else
            dividend->VerifyCompatibleNormal(*XkRealType::NativeBase());
    } else if (second == RealFamily) {
        divisor->VerifyCompatibleNormal(*XkRealType::NativeBase());
    }
    const XkValue result
        = ArithChecked(span, XkValueArithmetic::IDiv(dividend->ConstValue, divisor->ConstValue), parameters);
    return ArithGenerate(span, { &dividend, &divisor }, result, ArithIDivisionOp(first, second, vectorMask), vectorMask,
        [](ArithCodes&) {});
}

// ---- Powers and remainders ------------------------------------------------------------------
namespace {
void ArithVerifyNumberOperand(const ArithParameter& p)
{
    const int family = ArithFamily(p);
    if (family != IntegerFamily && family != RealFamily)
        ThrowRealOrIntegerExpected(p->Location);
}

} // namespace

XkFunction::Parameter XkModFun::PowerFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation&, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& base = parameters[0];
    Parameter& exponent = parameters[1];
    const XkSourceLocation span = ArithSpan(base, exponent);
    ArithVerifyNumberOperand(base);
    ArithVerifyNumberOperand(exponent);
    const auto scalar = [&](const XkValue& value, Operation op, auto inlineOperands) {
        return ArithGenerate(span, { &base, &exponent }, value, op, 0, inlineOperands);
    };
    const auto none = [](ArithCodes&) {};
    if (ArithFamily(base) == IntegerFamily && ArithFamily(exponent) == IntegerFamily) {
        const XkInteger value = XkPowerRules::Integer(ArithIntegerOf(base), ArithIntegerOf(exponent));
        return scalar(XkIntegerType::NativeBase()->CreateValue(value), PowIntIntOp, none);
    }
    if (ArithFamily(base) == IntegerFamily) {
        base->PromoteToRealScalar();
        exponent->VerifyUnity();
        const XkReal value = XkPowerRules::Real(ArithRealOf(base), ArithRealOf(exponent));
        return scalar(ArithRealResult(*XkRealType::NativeBase(), value), PowRealRealOp, none);
    }
    const XkType& baseType = *base->TypeEx();
    const XkUnit unit = baseType.Unit();
    const bool unitFactors = ArithHasFactors(unit);
    if (unitFactors && !exponent->IsConstant())
        ThrowCompilerMessage(exponent->Location, "Cannot raise value with unit to variable power.");
    const auto literal = [&](const XkValue& value, Operation op, auto inlineOperands) {
        // A constant exponent of a computed base is written into the
        // operation; only the base's code runs before it.
        if (base->IsConstant())
            return ArithGenerate(span, { &base, &exponent }, value, op, 0, inlineOperands);
        return ArithEmit(span, { &base }, value, op, 0, inlineOperands);
    };
    if (ArithFamily(exponent) == IntegerFamily) {
        if (!exponent->IsConstant()) {
            const XkReal value = XkPowerRules::RealInteger(ArithRealOf(base), ArithIntegerOf(exponent));
            return scalar(ArithRealResult(baseType, value), PowRealIntOp, none);
        }
        const XkInteger n = ArithIntegerOf(exponent);
        if (n.IsSpecial())
            ThrowInvalidExponent(exponent->Location);
        XkConstPtr<XkType> type(&baseType);
        if (unitFactors)
            type = XkRealType::Create(
                unit ^ int(n), XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
        const XkReal value = XkPowerRules::RealInteger(ArithRealOf(base), n);
        return literal(
            ArithRealResult(*type, value), PowRealLitIntOp, [n](ArithCodes& code) { code += int32_t(int(n)); });
    }
    if (ArithHasFactors(ArithUnit(exponent)))
        ThrowUnitlessExpected(exponent->Location);
    if (!exponent->IsConstant()) {
        const XkReal value = XkPowerRules::Real(ArithRealOf(base), ArithRealOf(exponent));
        return scalar(ArithRealResult(baseType, value), PowRealRealOp, none);
    }
    const double e = double(ArithRealOf(exponent));
    if (!unit.IsNull() && !unit.IsSame(XkUnit::DefaultUnit()) && !unit.IsNormalTermlessIdentity() && !unit->CanRaise(e))
        ThrowCompilerMessage(exponent->Location, "Value unit raised to this power yields invalid measurement unit.");
    if (!std::isfinite(e))
        ThrowInvalidExponent(exponent->Location);
    XkConstPtr<XkType> type(&baseType);
    if (unitFactors)
        type = XkRealType::Create(
            unit ^ e, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    const XkReal value = XkPowerRules::Real(ArithRealOf(base), XkReal(e));
    return literal(ArithRealResult(*type, value), PowRealLitRealOp, [e](ArithCodes& code) { code += e; });
}

XkFunction::Parameter XkModFun::RemModFunBase::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation&, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    Parameter& dividend = parameters[0];
    Parameter& divisor = parameters[1];
    const XkSourceLocation span = ArithSpan(dividend, divisor);
    ArithVerifyNumberOperand(dividend);
    ArithVerifyNumberOperand(divisor);
    const auto none = [](ArithCodes&) {};
    if (ArithFamily(dividend) == IntegerFamily && ArithFamily(divisor) == IntegerFamily) {
        const XkInteger value = Eval(ArithIntegerOf(dividend), ArithIntegerOf(divisor));
        return ArithGenerate(
            span, { &dividend, &divisor }, XkIntegerType::NativeBase()->CreateValue(value), IntOp(), 0, none);
    }
    if (ArithFamily(dividend) == IntegerFamily)
        dividend->PromoteToRealScalar();
    if (ArithFamily(divisor) == IntegerFamily)
        divisor->PromoteToRealScalar();
    dividend->VerifyNormalUnit();
    divisor->HarmonizeAndVerifyCompatible(definition, *dividend->TypeEx(), true, true, false);
    const XkReal value = Eval(ArithRealOf(dividend), ArithRealOf(divisor));
    return ArithGenerate(span, { &dividend, &divisor }, ArithRealResult(*dividend->TypeEx(), value), RealOp(), 0, none);
}

template <int Id> XkFunction::Operation XkModFun::RemModFun<Id>::IntOp() const
{
    return Id == 39 ? ModIntIntOp : RemIntIntOp;
}

template <int Id> XkFunction::Operation XkModFun::RemModFun<Id>::RealOp() const
{
    return Id == 39 ? ModRealRealOp : RemRealRealOp;
}

template <int Id> XkReal XkModFun::RemModFun<Id>::Eval(const XkReal& dividend, const XkReal& divisor) const
{
    return XkPowerRules::RealModulo(dividend, divisor);
}

template <int Id> XkInteger XkModFun::RemModFun<Id>::Eval(XkInteger dividend, XkInteger divisor) const
{
    return XkInteger::Mod(int(dividend), int(divisor));
}

template class XkModFun::RemModFun<38>;
template class XkModFun::RemModFun<39>;

XkFunction::Parameter XkModFun::IntFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& operand = parameters[0];
    const int family = ArithFamily(operand);
    if (family == IntegerFamily)
        return operand;
    if (family != RealFamily)
        ThrowRealOrIntegerExpected(operand->Location);
    operand->VerifyUnity();
    const XkValue result = XkIntegerType::NativeBase()->CreateValue(XkPowerRules::RoundToInteger(ArithRealOf(operand)));
    return ArithGenerate(ArithSpan(location, operand), { &operand }, result, IntXOp, 0);
}

// ---- Scalar number functions -----------------------------------------------------------
namespace {
struct ArithNumberRule
{
    int id;
    ArithOperation intOp;
    ArithOperation realOp;
    XkValue (*foldInt)(XkInteger);
    XkValue (*foldReal)(double);
};

constexpr ArithNumberRule c_ArithNumberRules[] = {
    { 41, SignIntOp, SignRealOp, [](XkInteger x) { return ArithPlainInteger(XkScalarRules::Sign(x)); },
        [](double x) { return ArithPlainReal(XkScalarRules::Sign(x)); } },
    { 45, EvenIntOp, EvenRealOp, [](XkInteger x) { return ArithPlainInteger(XkScalarRules::Even(x)); },
        [](double x) { return ArithPlainReal(XkScalarRules::Even(x)); } },
    { 46, OddIntOp, OddRealOp, [](XkInteger x) { return ArithPlainInteger(XkScalarRules::Odd(x)); },
        [](double x) { return ArithPlainReal(XkScalarRules::Odd(x)); } },
    { 47, IsEvenIntOp, IsEvenRealOp, [](XkInteger x) { return ArithPlainLogical(XkScalarRules::IsEven(x)); },
        [](double x) { return ArithPlainLogical(XkScalarRules::IsEven(x)); } },
    { 48, IsOddIntOp, IsOddRealOp,
        [](XkInteger x) { return ArithPlainLogical(XkLogical::Not(int(XkScalarRules::IsEven(x)))); },
        [](double x) { return ArithPlainLogical(XkLogical::Not(int(XkScalarRules::IsEven(x)))); } },
};
} // namespace

XkFunction::Parameter XkModFun::NumberRuleFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const ArithNumberRule* rule = std::find_if(std::begin(c_ArithNumberRules), std::end(c_ArithNumberRules),
        [this](const ArithNumberRule& row) { return row.id == FunctionIdentifier(); });
    Parameter& operand = parameters[0];
    const XkSourceLocation span = ArithSpan(location, operand);
    const int family = ArithFamily(operand);
    if (family == IntegerFamily)
        return ArithGenerate(span, { &operand }, rule->foldInt(ArithIntegerOf(operand)), rule->intOp, 0);
    if (family != RealFamily)
        ThrowRealOrIntegerExpected(operand->Location);
    operand->VerifyNormalUnit();
    return ArithGenerate(span, { &operand }, rule->foldReal(double(ArithRealOf(operand))), rule->realOp, 0);
}

XkFunction::Parameter XkModFun::AbsFun::Compile(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters,
    unsigned vectorMask) const
{
    m_pLastCompiledFunction = this;
    Parameter& operand = parameters[0];
    const XkSourceLocation span = ArithSpan(location, operand);
    switch (ArithFamily(operand)) {
    case IntegerFamily:
        return ArithGenerate(span, { &operand }, ArithPlainInteger(XkScalarRules::Abs(ArithIntegerOf(operand))),
            AbsIntOp, 0);
    case RealFamily:
        operand->VerifyNormalUnit();
        return ArithGenerate(span, { &operand },
            ArithRealResult(*operand->TypeEx(), XkScalarRules::Abs(double(ArithRealOf(operand)))), AbsRealOp, 0);
    case MixedFamily:
        if (operand->CanDemoteFromMixedScalar()) {
            operand->DemoteFromMixedScalar();
            return Compile(dims, definition, location, parameters, vectorMask);
        }
        return ArithGenerate(span, { &operand },
            operand->ConstValue.IsNull() ? XkMixedType::NativeBase()->CreateValue()
                                         : operand->ConstValue->Abs(),
            AbsMixedOp, 0);
    default:
        ThrowRealOrIntegerExpected(operand->Location);
    }
}

XkFunction::Parameter XkModFun::FactorialFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& operand = parameters[0];
    if (ArithFamily(operand) != IntegerFamily)
        ThrowIntegerExpected(operand->Location);
    const bool single = FunctionIdentifier() == FactorialId;
    const XkInteger n = ArithIntegerOf(operand);
    return ArithGenerate(location, { &operand }, ArithPlainReal(double(single ? n.Factorial() : n.FactorialDouble())),
        single ? FactorialOp : FactorialDoubleOp, 0);
}

XkFunction::Parameter XkModFun::GammaFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& operand = parameters[0];
    const int family = ArithFamily(operand);
    if (family == MixedFamily)
        ThrowRealExpected(operand->Location);
    if (family == IntegerFamily)
        operand->PromoteToRealScalar();
    else if (family != RealFamily)
        ThrowRealOrIntegerExpected(operand->Location);
    operand->VerifyUnity();
    const bool gamma = FunctionIdentifier() == GammaFun::c_Id;
    const double x = double(ArithRealOf(operand));
    return ArithGenerate(location, { &operand }, ArithPlainReal(gamma ? XkSpecial::Gamma(x) : XkSpecial::LogGamma(x)),
        gamma ? GammaOp : LogGammaOp, 0);
}

XkFunction::Parameter XkModFun::CombinPermutFunBase::Compile(
    ExpressionDimensions&, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters,
    unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& n = parameters[0];
    Parameter& k = parameters[1];
    n->HarmonizeAndVerifyIntegerScalar(definition);
    k->HarmonizeAndVerifyIntegerScalar(definition);
    const bool combin = FunctionIdentifier() == CombinFun::c_Id;
    const XkInteger nValue = ArithIntegerOf(n);
    const XkInteger kValue = ArithIntegerOf(k);
    return ArithGenerate(location, { &n, &k },
        ArithPlainReal(double(combin ? Combin(nValue, kValue) : Permut(nValue, kValue))), combin ? CombinOp : PermutOp,
        0);
}

XkFunction::Parameter XkModFun::VolatileFunBase::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    if (parameters.size() > MaxParCount())
        ThrowTooManyParameters(location);
    if (parameters.size() < MinParCount())
        ThrowTooFewParameters(location);
    parameters[0].CompileScalarOrArray(dims, definition, false);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::VolatileFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation&, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters[0]->PropertyBits |= Parameter::RParameter::Volatile;
    return parameters[0];
}
