// The calendar functions: argument checks, folding of constant calls and
// the run-time operations.
#include "kernel/functions/logic/XkDateFunctions.h"

#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/model/XkTimeTypes.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkTime.h"

#include <algorithm>

namespace {
// The unit of an argument, when it has a type.
bool DateFunctionsUnitOf(const XkFunction::Parameter& argument, XkUnit& unit)
{
    const XkType* type = argument->TypeEx();
    if (!type)
        return false;
    unit = type->Unit();
    return true;
}

// A point on the seconds or the months scale.
bool DateFunctionsIsPointInTime(const XkFunction::Parameter& argument, bool& months)
{
    XkUnit unit;
    if (!DateFunctionsUnitOf(argument, unit) || !unit->IsPoint() || !unit->GetFactors().CompatibleTime())
        return false;
    months = unit->GetFactors().Compatible(XkUnit::c_MonthId);
    return true;
}

// The compile-time value of a part; a part without one counts as empty.
XkInteger DateFunctionsIntegerPart(const XkFunction::Parameters& parameters, int index)
{
    if (index >= int(parameters.size()))
        return XkInteger(0);
    const XkValue& value = parameters[index]->ConstValue;
    return value.IsNull() ? XkInteger(XkInteger::Empty) : value->Integer();
}

XkFunction::Parameter DateFunctionsResult(const XkSourceLocation& location, const XkRealType& type, double value,
    const XkPtr<XkFunction::OpCodes>& code, const XkFunction::Parameters& parameters, bool constant)
{
    const XkValue result = type.CreateValue(XkReal(value));
    if (constant)
        return XkFunction::Parameter(location, result);
    XkFunction::Parameter runtime(location, result);
    uint32_t bits = 0;
    for (const XkFunction::Parameter& argument : parameters) {
        bits |= argument->PropertyBits;
        runtime->SourceChunks.unite(argument->SourceChunks);
    }
    runtime->PropertyBits = bits;
    runtime.SetCode(code);
    return runtime;
}

bool DateFunctionsAllConstant(const XkFunction::Parameters& parameters)
{
    for (const XkFunction::Parameter& argument : parameters) {
        if (!argument->IsConstant() || argument->ConstValue.IsNull())
            return false;
    }
    return true;
}
} // namespace

XkFunction::Parameter XkModFun::DateFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    const XkSymbolTable& table = Model()->SymbolTable();
    const int count = int(parameters.size());
    const bool constant = DateFunctionsAllConstant(parameters);
    XkPtr<OpCodes> code(new OpCodes);

    // date(t): the midnight of a point in time, on the seconds scale.
    bool months = false;
    if (count == 1 && DateFunctionsIsPointInTime(parameters[0], months)) {
        Parameter& point = parameters[0];
        point->VerifyScalarValue(true);
        const XkReal value = point->ConstValue.IsNull() ? XkReal(XkReal::NativeEmpty) : point->ConstValue->Real();
        const XkTime time = months ? XkTime(XkMonth(value)) : XkTime(double(value));
        *code += point->Code();
        *code += months ? DatePartMonthOp : DatePartSecondOp;
        return DateFunctionsResult(location, *table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime),
            time.DatePart().Value(), code, parameters, constant);
    }

    // The parts: year, month (an element of the month list), day, hour and
    // minute as integers, the second as a real.
    parameters[0]->HarmonizeAndVerifyIntegerScalar(definition);
    *code += parameters[0]->Code();
    XkEnumeration month(0);
    if (count >= 2) {
        Parameter& argument = parameters[1];
        argument->VerifyScalarValue(false);
        const XkNamedObject* monthList = table.PredefinedType(XkNamedType::MonthListId);
        const XkType* type = argument->TypeEx();
        if (!type || type->Family() != EnumerationFamily || !monthList || !monthList->ListTypePtr()) {
            const QString name = monthList ? table.Name(*monthList, *table.Locales().Current(),
                                     XkNameFormat::InputDefinitionFormat(), nullptr, nullptr)
                                           : QString();
            ThrowMonthExpected(argument->Location, name);
        }
        argument->VerifyCompatible(*monthList->ListTypePtr());
        month
            = argument->ConstValue.IsNull() ? XkEnumeration(XkEnumeration::Empty) : argument->ConstValue->Enumeration();
        *code += argument->Code();
    }
    for (int index = 2; index < count && index < 5; ++index) {
        parameters[index]->HarmonizeAndVerifyIntegerScalar(definition);
        *code += parameters[index]->Code();
    }
    XkReal second(0.0);
    if (count == 6) {
        parameters[5]->VerifyRealValue();
        AppendOperand(*code, parameters[5], true);
        second = parameters[5]->ConstValue.IsNull() ? XkReal(XkReal::NativeEmpty) : parameters[5]->ConstValue->Real();
    }
    const XkInteger year = DateFunctionsIntegerPart(parameters, 0);

    if (count <= 2) {
        *code += DateMonthOp;
        *code += int32_t(count);
        const XkRealType& type
            = *table.BuiltInTimeType(count == 1 ? XkBuiltInTimeTypes::YearTime : XkBuiltInTimeTypes::MonthTime);
        return DateFunctionsResult(location, type, XkMonth(year, month).Value(), code, parameters, constant);
    }
    *code += DateSecondOp;
    *code += int32_t(count);
    constexpr XkBuiltInTimeTypes::Kind c_TypeByCount[] = { XkBuiltInTimeTypes::DayTime, XkBuiltInTimeTypes::HourTime,
        XkBuiltInTimeTypes::MinuteTime, XkBuiltInTimeTypes::SecondTime };
    const XkTime time(year, month, DateFunctionsIntegerPart(parameters, 2), DateFunctionsIntegerPart(parameters, 3),
        DateFunctionsIntegerPart(parameters, 4), second);
    return DateFunctionsResult(
        location, *table.BuiltInTimeType(c_TypeByCount[count - 3]), time.Value(), code, parameters, constant);
}

// ---- Typed operations ------------------------------------------------------------

int32_t DateSecondOp(XkFunction::RuntimeContext& context)
{
    const int count = context.Operand<int32_t>(8);
    const XkReal second = count >= 6 ? XkReal(context.realStack.Pop()) : XkReal(0.0);
    int parts[5] = { 0, 0, 0, 0, 0 }; // year, month, day, hour, minute
    for (int index = std::min(count, 5) - 1; index >= 0; --index)
        parts[index] = context.integerStack.Pop();
    const XkTime time { XkInteger(parts[0]), XkEnumeration(parts[1]), XkInteger(parts[2]), XkInteger(parts[3]),
        XkInteger(parts[4]), second };
    context.realStack.Push(time.Value());
    return 12;
}

int32_t DateMonthOp(XkFunction::RuntimeContext& context)
{
    const int count = context.Operand<int32_t>(8);
    const int month = count >= 2 ? context.integerStack.Pop() : 0;
    const int year = context.integerStack.Pop();
    context.realStack.Push(XkMonth(XkInteger(year), XkEnumeration(month)).Value());
    return 12;
}

int32_t DatePartSecondOp(XkFunction::RuntimeContext& context)
{
    double& top = context.realStack.Top();
    top = XkTime(top).DatePart().Value();
    return 8;
}

int32_t DatePartMonthOp(XkFunction::RuntimeContext& context)
{
    double& top = context.realStack.Top();
    top = XkTime(XkMonth(top)).DatePart().Value();
    return 8;
}
