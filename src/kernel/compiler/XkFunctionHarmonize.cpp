// Argument harmonisation: bringing a parameter node to the type a function
// expects (numeric kinds, units, time bases, currencies, mixed values and
// errors), and the checks that raise a compile error when an argument
// cannot fit. This is where the expression language's type and unit
// checking happens.
#include "foundation/XkException.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionConversion.h"
#include "kernel/compiler/XkFunctionMixed.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkDimensions.h"

#include <cstring>

namespace {

using HarmonizeNode = XkFunction::Parameter::RParameter;
using HarmonizeOwnedValue = XkFunction::OpCodes::OwnedValueObject;

bool HarmonizeHasDimensions(const XkValue& value)
{
    return !value.IsNull() && value->DimensionCount() > 0;
}

bool HarmonizeIsPoint(const XkUnit& unit, XkUnit::UnitId id)
{
    return !unit.IsNull() && unit->Compatible(id, true);
}

bool HarmonizeIsSpan(const XkUnit& unit, XkUnit::UnitId id)
{
    return !unit.IsNull() && unit->Compatible(id, false);
}

bool HarmonizeFactorless(const XkUnit& unit)
{
    return unit->GetFactors().isEmpty();
}

bool HarmonizeZeroOrEmpty(double x)
{
    return XkReal::IsZeroLike(x) || XkReal::IsEmptyCoded(x);
}

// v in the unit: scale × v + offset; an empty v stays empty.
double HarmonizeScale(double v, const XkUnit& unit)
{
    const double r = unit->Scale() * v + unit->Offset();
    return XkReal::IsNaN(r) && XkReal::IsEmptyCoded(v) ? v : r;
}

XkValue HarmonizeReal(const XkType& type, double x)
{
    XkValue value = type.CreateValue();
    value.MakeUnshared();
    *value = XkReal(x);
    return value;
}

// A constant's code: one literal holding its element.
void HarmonizeFold(HarmonizeNode& node, const XkValue& scalar, const char* operation)
{
    node.Kind = HarmonizeNode::KindValue;
    XkFunction::OpCodes& code = node.Code();
    code.Clear();
    XkAppendLiteral(code, scalar, operation);
}

void HarmonizeCast(HarmonizeNode& node, const XkType& target, bool& converted)
{
    bool copied = false;
    node.ConstValue = node.ConstValue->CastTo(target, copied);
    if (copied)
        converted = true;
}

// A non-constant real pushed on the stack brought into a unit.
void HarmonizeAppendScale(XkFunction::OpCodes& code, const XkUnit& unit, XkFunction::Operation scaleOnly,
    XkFunction::Operation scaleAndOffset, XkFunction::Operation neither)
{
    const double scale = unit->Scale();
    const double offset = unit->Offset();
    if (XkReal::IsZeroLike(offset)) {
        if (scale != 1.0) {
            code += scaleOnly;
            code += scale;
        } else if (neither) {
            code += neither;
        }
        return;
    }
    code += scaleAndOffset;
    code += scale;
    code += offset;
}

// An error array as an array of the kind: the empty error empty, every other
// error indefinite.
void HarmonizePromoteErrorToArray(HarmonizeNode& node, const XkType& type)
{
    XkFunction::Operation operation = nullptr;
    switch (type.Family()) {
    case IntegerFamily:
        operation = ErrorToArrayOp<XkInteger>;
        break;
    case RealFamily:
        operation = ErrorToArrayOp<XkReal>;
        break;
    case StringFamily:
        operation = ErrorToArrayOp<QString>;
        break;
    case LogicalFamily:
        operation = ErrorToArrayOp<XkLogical>;
        break;
    case EnumerationFamily:
        operation = ErrorToArrayOp<XkEnumeration>;
        break;
    default:
        XK_INVALID_CALL(QStringLiteral("TryHarmonizeArray"));
    }
    const XkValue& value = node.ConstValue;
    const int32_t n = value->CompactElementCount();
    XkValue result = type.CreateValue(value->Dimensions());
    result.MakeUnshared();
    const auto* errors = static_cast<const qint32*>(value->AddressCompact());
    void* storage = result->AddressCompact();
    for (int32_t i = 0; i < n; ++i) {
        const bool empty = !errors || errors[i] == XkElementCode::Empty;
        switch (type.Family()) {
        case RealFamily:
            static_cast<double*>(storage)[i] = empty ? XkReal::NativeEmpty : XkReal::NativeIndefinite;
            break;
        case StringFamily:
            // A text has no indefinite value: both are "", as at run time.
            static_cast<QString*>(storage)[i] = QString();
            break;
        default:
            static_cast<qint32*>(storage)[i] = empty ? XkElementCode::Empty : XkElementCode::Indefinite;
            break;
        }
    }
    XkFunction::OpCodes& code = node.Code();
    if (node.IsConstant()) {
        code.Clear();
        code += LiteralArrOp;
        code += new HarmonizeOwnedValue(result);
    } else {
        code += operation;
        code += new HarmonizeOwnedValue(result);
        code += n;
    }
    node.ConstValue = result;
    node.PropertyBits |= HarmonizeNode::FreshValue;
}

const XkType& HarmonizeNativeOfKind(const XkType& type)
{
    switch (type.Family()) {
    case IntegerFamily:
        return *XkIntegerType::NativeBase();
    case StringFamily:
        return *XkStringType::NativeBase();
    case LogicalFamily:
        return *XkLogicalType::NativeBase();
    default:
        return type;
    }
}

QString HarmonizeName(const XkNamedObject& object, XkDefinition& definition)
{
    const XkModel* model = object.Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return object.Name();
    return model->SymbolTable().Name(
        object, *language, XkNameFormat::InputDefinitionFormat(), nullptr, &definition.Owner());
}

} // namespace

// ---------------------------------------------------------------------------
// Trying forms
// ---------------------------------------------------------------------------
bool XkFunction::Parameter::RParameter::TryHarmonize(XkDefinition& definition, const XkType& target, bool allowDemotion,
    bool allowMixedPromotion, bool unitlessInTargetUnit, bool& converted)
{
    if (HarmonizeHasDimensions(Value()))
        return TryHarmonizeArray(
            definition, target, allowDemotion, allowMixedPromotion, unitlessInTargetUnit, converted);
    return TryHarmonizeScalar(definition, target, allowDemotion, allowMixedPromotion, unitlessInTargetUnit, converted);
}

bool XkFunction::Parameter::RParameter::TryHarmonizeScalar(XkDefinition& definition, const XkType& target,
    bool allowDemotion, bool allowMixedPromotion, bool unitlessInTargetUnit, bool& converted)
{
    const XkValue value = Value();
    const XkType& actual = value->Type();
    const int targetFamily = target.Family();
    const int actualFamily = actual.Family();
    bool fits = false;

    if (target.Compatible(actual)) {
        const XkUnit unit = actual.Unit();
        if (unitlessInTargetUnit && IsConstant() && unit.IsNormalFactorlessIdentity()
            && !target.Unit().IsNormalFactorlessIdentity()) {
            converted = true;
            ConstValue = HarmonizeReal(target, HarmonizeScale(value->Real(), target.Unit()));
            HarmonizeFold(*this, ConstValue, "TryHarmonizeScalar");
        } else {
            HarmonizeCast(*this, target, converted);
        }
        fits = true;
    } else if (targetFamily == MixedFamily) {
        if (allowMixedPromotion) {
            PromoteToMixedScalar();
            converted = true;
        }
        fits = true;
    } else if (actualFamily == MixedFamily) {
        return TryDemoteFromMixedScalar(definition, target, allowDemotion, unitlessInTargetUnit, converted);
    } else if (actualFamily != ErrorFamily) {
        converted = true;
        if (PropertyBits & PendingDefinition) {
            ConstValue = target.CreateValue();
            HarmonizeFold(*this, ConstValue, "TryHarmonizeScalar");
            fits = true;
        } else if (actualFamily == RealFamily && targetFamily == RealFamily) {
            const XkUnit from = actual.Unit();
            const XkUnit to = target.Unit();
            const char* fromCode = nullptr;
            const char* toCode = nullptr;
            int power = 0;
            const double v = value->Real();
            if (from->GetFactors().CanConvertCurrency(to->GetFactors(), fromCode, toCode, power)) {
                ConvertCurrencyScalar(definition, fromCode, toCode, power, target);
                fits = true;
            } else if (HarmonizeIsPoint(from, XkUnit::c_SecondId) && HarmonizeIsPoint(to, XkUnit::c_MonthId)) {
                ConstValue = HarmonizeReal(target, XkMonth(XkTime(v)).Value());
                Code() += TimeToMonthOp;
                fits = true;
            } else if (HarmonizeIsPoint(from, XkUnit::c_MonthId) && HarmonizeIsPoint(to, XkUnit::c_SecondId)) {
                ConstValue = HarmonizeReal(target, XkTime(XkMonth(v)).Value());
                Code() += MonthToTimeOp;
                fits = true;
            } else if (from.IsNormalFactorlessIdentity()
                && (unitlessInTargetUnit || (IsConstant() && HarmonizeZeroOrEmpty(v)))) {
                ConstValue = HarmonizeReal(target, HarmonizeScale(v, to));
                if (IsConstant())
                    HarmonizeFold(*this, ConstValue, "TryHarmonizeScalar");
                else
                    HarmonizeAppendScale(Code(), to, RealWithScaleOp, RealWithScaleAndOffsetOp, nullptr);
                fits = true;
            }
        } else if (actualFamily == IntegerFamily && targetFamily == RealFamily) {
            const XkUnit to = target.Unit();
            const double g = XkElementDetail::CodeToReal(value->Integer());
            const bool factorless = HarmonizeFactorless(to);
            if (unitlessInTargetUnit || factorless || (IsConstant() && HarmonizeZeroOrEmpty(g))) {
                if (factorless || IsConstant()) {
                    const bool scaled = IsConstant() && (unitlessInTargetUnit || to->IsPoint());
                    ConstValue = HarmonizeReal(target, scaled ? HarmonizeScale(g, to) : g);
                    if (IsConstant()) {
                        HarmonizeFold(*this, ConstValue, "TryHarmonizeScalar");
                    } else {
                        Code() += IntToRealOp;
                    }
                } else {
                    ConstValue = HarmonizeReal(target, HarmonizeScale(g, to));
                    HarmonizeAppendScale(Code(), to, IntWithScaleOp, IntWithScaleAndOffsetOp, IntToRealOp);
                }
                fits = true;
            }
        } else if (actualFamily == RealFamily && targetFamily == IntegerFamily) {
            if (allowDemotion && HarmonizeFactorless(actual.Unit())) {
                const XkInteger integer = XkRoundToInteger(value->Real());
                ConstValue = target.CreateValue();
                ConstValue.MakeUnshared();
                *ConstValue = integer;
                if (IsConstant())
                    HarmonizeFold(*this, ConstValue, "TryHarmonizeScalar");
                else
                    Code() += RealToIntOp;
                fits = true;
            }
        }
    } else {
        converted = true;
        const bool empty = qint32(value->Error()) == XkElementCode::Empty;
        ConstValue = XkEmptyOrIndefiniteScalar(target, empty, "TryHarmonizeScalar");
        if (IsConstant() || (PropertyBits & PendingDefinition)) {
            HarmonizeFold(*this, ConstValue, "TryHarmonizeScalar");
        } else {
            switch (targetFamily) {
            case IntegerFamily:
                Code() += ErrorToSimpleOp<XkInteger>;
                break;
            case RealFamily:
                Code() += ErrorToSimpleOp<XkReal>;
                break;
            case StringFamily:
                Code() += ErrorToSimpleOp<QString>;
                break;
            case LogicalFamily:
                Code() += ErrorToSimpleOp<XkLogical>;
                break;
            case EnumerationFamily:
                Code() += ErrorToSimpleOp<XkEnumeration>;
                break;
            default:
                XK_INVALID_CALL(QStringLiteral("TryHarmonizeScalar"));
            }
        }
        fits = true;
    }
    if (fits && converted)
        PropertyBits |= FreshValue;
    return fits;
}

bool XkFunction::Parameter::RParameter::TryHarmonizeArray(XkDefinition& definition, const XkType& target,
    bool allowDemotion, bool allowMixedPromotion, bool unitlessInTargetUnit, bool& converted)
{
    const XkValue value = Value();
    const XkType& actual = value->Type();
    const int targetFamily = target.Family();
    const int actualFamily = actual.Family();
    bool fits = false;

    if (target.Compatible(actual)) {
        HarmonizeCast(*this, target, converted);
        fits = true;
    } else if (targetFamily == MixedFamily) {
        if (allowMixedPromotion) {
            PromoteToMixedArray();
            converted = true;
        }
        fits = true;
    } else if (actualFamily == MixedFamily) {
        DemoteFromMixedArray(target);
        converted = true;
        fits = true;
    } else {
        converted = true;
        if (actualFamily == ErrorFamily) {
            HarmonizePromoteErrorToArray(*this, HarmonizeNativeOfKind(target));
            fits = true;
        } else if (actualFamily == RealFamily && targetFamily == RealFamily) {
            const XkUnit from = actual.Unit();
            const XkUnit to = target.Unit();
            const char* fromCode = nullptr;
            const char* toCode = nullptr;
            int power = 0;
            fits = true;
            if (from->GetFactors().CanConvertCurrency(to->GetFactors(), fromCode, toCode, power))
                ConvertCurrencyArray(definition, fromCode, toCode, power, target);
            else if (HarmonizeIsPoint(from, XkUnit::c_SecondId) && HarmonizeIsPoint(to, XkUnit::c_MonthId))
                ConvertSecondToMonthArray(target);
            else if (HarmonizeIsPoint(from, XkUnit::c_MonthId) && HarmonizeIsPoint(to, XkUnit::c_SecondId))
                ConvertMonthToSecondArray(target);
            else if (unitlessInTargetUnit && from.IsNormalFactorlessIdentity())
                ConvertUnitlessToRealArray(target);
            else
                fits = false;
        } else if (actualFamily == RealFamily && targetFamily == IntegerFamily) {
            if (allowDemotion && HarmonizeFactorless(actual.Unit())) {
                DemoteToIntegerArray();
                fits = true;
            }
        } else if (actualFamily == IntegerFamily && targetFamily == RealFamily) {
            if (HarmonizeFactorless(target.Unit()))
                PromoteToRealArray();
            else
                PromoteToRealArray(target);
            fits = true;
        }
    }
    if (fits && converted)
        PropertyBits |= FreshValue;
    return fits;
}

// ---------------------------------------------------------------------------
// Verifying forms
// ---------------------------------------------------------------------------
bool XkFunction::Parameter::RParameter::HarmonizeAndVerifyCompatible(XkDefinition& definition, const XkType& target,
    bool allowDemotion, bool allowMixedPromotion, bool unitlessInTargetUnit)
{
    bool converted = false;
    if (!TryHarmonize(definition, target, allowDemotion, allowMixedPromotion, unitlessInTargetUnit, converted))
        ThrowTypeMismatch(Location);
    return converted;
}

bool XkFunction::Parameter::RParameter::HarmonizeAndVerifyCompatibleScalar(XkDefinition& definition,
    const XkType& target, bool allowDemotion, bool allowMixedPromotion, bool unitlessInTargetUnit)
{
    bool converted = false;
    if (!TryHarmonizeScalar(definition, target, allowDemotion, allowMixedPromotion, unitlessInTargetUnit, converted))
        ThrowTypeMismatch(Location);
    return converted;
}

bool XkFunction::Parameter::RParameter::HarmonizeAndVerifyCompatibleArray(XkDefinition& definition,
    const XkType& target, bool allowDemotion, bool allowMixedPromotion, bool unitlessInTargetUnit)
{
    bool converted = false;
    if (!TryHarmonizeArray(definition, target, allowDemotion, allowMixedPromotion, unitlessInTargetUnit, converted))
        ThrowTypeMismatch(Location);
    return converted;
}

bool XkFunction::Parameter::RParameter::HarmonizeAndVerifyIntegerScalar(XkDefinition& definition)
{
    return HarmonizeAndVerifyCompatibleScalar(definition, *XkIntegerType::NativeBase(), false, false, false);
}

bool XkFunction::Parameter::RParameter::HarmonizeAndVerifyLogicalScalar(XkDefinition& definition)
{
    return HarmonizeAndVerifyCompatibleScalar(definition, *XkLogicalType::NativeBase(), false, false, false);
}

bool XkFunction::Parameter::RParameter::HarmonizeAndVerifyStringScalar(XkDefinition& definition)
{
    return HarmonizeAndVerifyCompatibleScalar(definition, *XkStringType::NativeBase(), false, false, false);
}

bool XkFunction::Parameter::RParameter::HarmonizeAndVerifyRealUnityScalar(XkDefinition& definition)
{
    return HarmonizeAndVerifyCompatibleScalar(definition, *XkRealType::NativeBase(), false, false, false);
}

bool XkFunction::Parameter::RParameter::HarmonizeAndVerifyRealScalar(XkDefinition& definition)
{
    switch (Value()->Type().Family()) {
    case ErrorFamily:
    case IntegerFamily:
        PromoteToRealScalar();
        return true;
    case RealFamily:
        return false;
    case MixedFamily:
        if (!(PropertyBits & FloatingType)) {
            const XkValue specific = ConstValue->Specific();
            const XkType& type = specific.IsNull() ? *XkRealType::NativeBase() : specific->Type();
            return HarmonizeAndVerifyCompatibleScalar(definition, type, false, false, false);
        }
        [[fallthrough]];
    default:
        ThrowRealExpected(Location);
    }
}

bool XkFunction::Parameter::RParameter::HarmonizeAndVerifyRealNormalScalar(XkDefinition& definition)
{
    switch (Value()->Type().Family()) {
    case ErrorFamily:
    case IntegerFamily:
        PromoteToRealScalar();
        return true;
    case RealFamily:
        if (ConstValue->Type().Unit()->IsPoint())
            ThrowNormalUnitExpected(Location);
        return false;
    case MixedFamily:
        if (!(PropertyBits & FloatingType)) {
            const XkValue specific = ConstValue->Specific();
            const XkType& type = specific.IsNull() ? *XkRealType::NativeBase() : specific->Type();
            bool converted = false;
            if (type.Unit()->IsPoint() || !TryHarmonizeScalar(definition, type, false, false, false, converted))
                ThrowNormalUnitExpected(Location);
            return converted;
        }
        [[fallthrough]];
    default:
        ThrowNormalUnitExpected(Location);
    }
}

bool XkFunction::Parameter::RParameter::HarmoinizeAndVerifyElementScalar(
    const XkNamedType& list, XkDefinition& definition)
{
    bool converted = false;
    const XkType* type = list.TypePtr();
    if (!type || !TryHarmonizeScalar(definition, *type, false, false, false, converted))
        ThrowValueOfGivenTypeExpected(Location, HarmonizeName(list, definition));
    return converted;
}

void XkFunction::Parameter::RParameter::VerifyAndHarmonizeNormalUnit(XkDefinition& definition, const XkType& target)
{
    const XkValue value = Value();
    const XkUnit unit = value->Type().Unit();
    if (unit->IsPoint())
        ThrowNormalUnitExpected(Location);
    const XkUnitDefinition* fromCurrency = nullptr;
    const XkUnitDefinition* toCurrency = nullptr;
    int power = 0;
    int targetPower = 0;
    const XkUnit targetUnit = target.Unit();
    if (!unit->GetFactors().HasCurrencyFactor(fromCurrency, power)
        || !targetUnit->GetFactors().HasCurrencyFactor(toCurrency, targetPower)
        || std::strcmp(fromCurrency->CurrencyCode(), toCurrency->CurrencyCode()) == 0)
        return;
    const XkRealType* real = value->Type().CastToReal();
    if (!real)
        return;
    PropertyBits |= ReadsModelData;
    const XkConstPtr<XkType> converted = real->CreateWithNewUnit(unit.ReplaceCurrency(*fromCurrency, *toCurrency));
    if (HarmonizeHasDimensions(value))
        ConvertCurrencyArray(definition, fromCurrency->CurrencyCode(), toCurrency->CurrencyCode(), power, *converted);
    else
        ConvertCurrencyScalar(definition, fromCurrency->CurrencyCode(), toCurrency->CurrencyCode(), power, *converted);
    PropertyBits |= FreshValue;
}

void XkFunction::Parameter::RParameter::HarmonizeAndVerifyCompabileTimeSpan(const XkType& target)
{
    const bool targetReal = target.Family() == RealFamily;
    if (targetReal && Value()->Type().Family() == IntegerFamily)
        PromoteToReal();
    const XkValue value = Value();
    if (!targetReal || value->Type().Family() != RealFamily) {
        VerifyCompatible(target);
        const int family = target.Family();
        if (family != IntegerFamily && family != RealFamily && family != EnumerationFamily)
            ThrowRealIntEnumExpected(Location);
        return;
    }
    const XkUnit unit = value->Type().Unit();
    const XkUnit targetUnit = target.Unit();
    int order = 0;
    if (HarmonizeIsPoint(targetUnit, XkUnit::c_SecondId) && HarmonizeIsSpan(unit, XkUnit::c_MonthId))
        order = 1;
    else if (HarmonizeIsPoint(targetUnit, XkUnit::c_MonthId) && HarmonizeIsSpan(unit, XkUnit::c_SecondId))
        order = -1;
    if (order != 0) {
        PropertyBits |= FreshValue | ReadsModelData | ReadsLevel | ReadsContinuousLevel;
        OpCodes& code = Code();
        code += TimeConvertOrderOp;
        code += int32_t(order);
        return;
    }
    const XkUnit normal = targetUnit.AsNormal();
    const bool scalar = !HarmonizeHasDimensions(value);
    if (!IsConstant() || !scalar || !HarmonizeZeroOrEmpty(value->Real())) {
        if (!unit->Compatible(*normal))
            ThrowCompilerMessage(Location, "Unit mismatch.");
        return;
    }
    const XkRealType* real = target.CastToReal();
    const XkConstPtr<XkType> normalType = real ? real->CreateWithNewUnit(normal) : XkConstPtr<XkType>(&target);
    ConstValue = HarmonizeReal(*normalType, 0.0);
}

void XkFunction::Parameter::RParameter::HarmonizeRate(XkDefinition& definition, const XkType& target)
{
    if (ConstValue.IsNull() || target.Family() != RealFamily || ConstValue->Type().Family() != RealFamily)
        return;
    const XkUnit to = target.Unit();
    const XkUnit from = ConstValue->Type().Unit();
    if (to->IsPoint() || from->IsPoint())
        return;
    const XkUnitDefinition* fromCurrency = nullptr;
    const XkUnitDefinition* toCurrency = nullptr;
    int currencyPower = 0;
    int secondsChange = 0;
    if (!from->GetFactors().CanConvertFlow(to->GetFactors(), fromCurrency, toCurrency, currencyPower, secondsChange)
        || (currencyPower == 0 && secondsChange == 0))
        return;
    if (currencyPower != 0 && fromCurrency && toCurrency)
        ConvertCurrencyScalar(definition, fromCurrency->CurrencyCode(), toCurrency->CurrencyCode(), currencyPower);
    if (secondsChange != 0)
        ConvertTime(definition, secondsChange);
    ConstValue = target.CreateValue();
    PropertyBits |= FreshValue;
}

void XkFunction::Parameter::RParameter::TrimUnit()
{
    if ((PropertyBits & FreshValue) && !ConstValue.IsNull())
        ConstValue = ConstValue->WithTrimmedUnit();
}

// ---------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------
void XkFunction::Parameter::RParameter::VerifyCompatible(const XkType& type) const
{
    const XkType& actual = Value()->Type();
    if (actual.Family() == MixedFamily || type.Family() == MixedFamily)
        return;
    if (!type.Compatible(actual))
        ThrowTypeMismatch(Location);
}

void XkFunction::Parameter::RParameter::VerifyCompatible(const XkUnit& unit) const
{
    if (!Value()->Type().Unit()->Compatible(*unit))
        ThrowCompilerMessage(Location, "Unit mismatch.");
}

void XkFunction::Parameter::RParameter::VerifyCompatibleNormal(const XkType& type) const
{
    if (!type.CompatibleNormal(Value()->Type()))
        ThrowTypeMismatch(Location);
}

void XkFunction::Parameter::RParameter::VerifyCompatibleArray(const XkValue& value) const
{
    const XkValue& own = Value();
    if (!value->Type().Compatible(own->Type()))
        ThrowTypeMismatch(Location);
    if (!(*own->Dimensions() == *value->Dimensions()))
        ThrowDimensionMismatch(Location);
}

void XkFunction::Parameter::RParameter::VerifyNormalUnit() const
{
    if (Value()->Type().Unit()->IsPoint())
        ThrowNormalUnitExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyNormalUnitArray() const
{
    if (!HarmonizeHasDimensions(Value()) || ConstValue->Type().Unit()->IsPoint())
        ThrowNormalUnitArrayExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyUnity() const
{
    VerifyCompatible(*XkRealType::NativeBase());
}

void XkFunction::Parameter::RParameter::VerifyUnityArray() const
{
    if (!HarmonizeHasDimensions(Value()) || !HarmonizeFactorless(ConstValue->Type().Unit()))
        ThrowUnitlessArrayExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifySquareUnit() const
{
    const XkUnit unit = Value()->Type().Unit();
    if (unit->IsPoint() || !unit->IsSquare())
        ThrowCompilerMessage(Location, "Square unit expected. I.e., unit factors must be even numbers.");
}

void XkFunction::Parameter::RParameter::VerifySquareMatrix() const
{
    const XkValue& value = Value();
    if (value->DimensionCount() != 2
        || value->Dimensions()->At(0).UsedKeysAsType().Cardinality()
            != value->Dimensions()->At(1).UsedKeysAsType().Cardinality())
        ThrowSquareMatrixExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyArrayValue(bool demoteMixed)
{
    if (!HarmonizeHasDimensions(Value()))
        ThrowArrayExpected(Location);
    if (demoteMixed && !(PropertyBits & FloatingType) && ConstValue->Type().Family() == MixedFamily)
        DemoteFromMixedArray();
}

void XkFunction::Parameter::RParameter::VerifyVectorValue()
{
    if (Value()->DimensionCount() != 1)
        ThrowVectorExpected(Location);
    if (ConstValue->Type().Family() == MixedFamily)
        DemoteFromMixedArray();
}

void XkFunction::Parameter::RParameter::VerifyNonpointRealVector() const
{
    if (ConstValue.IsNull() || ConstValue->DimensionCount() != 1 || ConstValue->Type().Family() != RealFamily
        || ConstValue->Type().Unit()->IsPoint())
        ThrowNonpointRealVectorExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyRealValue()
{
    VerifyScalarValue(true);
    switch (ConstValue->Type().Family()) {
    case RealFamily:
        return;
    case IntegerFamily:
        PromoteToRealScalar();
        return;
    default:
        ThrowRealExpected(Location);
    }
}

void XkFunction::Parameter::RParameter::VerifyPointInTime()
{
    VerifyRealValue();
    if (!HarmonizeIsPoint(ConstValue->Type().Unit(), XkUnit::c_SecondId))
        ThrowPointInTimeExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyPointInTimeVector()
{
    VerifyVectorValue();
    if (ConstValue->Type().Family() != RealFamily || !HarmonizeIsPoint(ConstValue->Type().Unit(), XkUnit::c_SecondId))
        ThrowPointInTimeExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyLogical() const
{
    if (Value()->Type().Family() != LogicalFamily)
        ThrowLogicalExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyLogicalArray() const
{
    if (!HarmonizeHasDimensions(Value()) || ConstValue->Type().Family() != LogicalFamily)
        ThrowLogicalArrayExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyType() const
{
    if (Kind != KindNamedType)
        ThrowTypeExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyUnit() const
{
    if (Kind != KindUnit)
        ThrowUnitExpected(Location);
}
