// The compile steps of the comparisons, delta and gestep, "if", "select
// era" and the logical operators: checks and harmonisation of the operands,
// constant folding with the element rules of the run-time operations, and
// the code entries of XkComparisonOps.h and XkConditionalOps.h.
#include "kernel/functions/logic/XkLogicFunctions.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/logic/XkComparisonOps.h"
#include "kernel/functions/logic/XkConditionalOps.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkValueCompare.h"
#include "kernel/variables/XkBuiltInVariables.h"

#include <QCoreApplication>

namespace {

using LogicParameter = XkFunction::Parameter;
using LogicParameters = XkFunction::Parameters;
using LogicCodes = XkFunction::OpCodes;
using LogicNode = XkFunction::Parameter::RParameter;

bool LogicIsArray(unsigned mask, int index)
{
    return ((mask >> index) & 1u) != 0;
}

int LogicFamily(const LogicParameter& p)
{
    return XkMathCompile::ArithFamily(p);
}

void LogicAppendByte(LogicCodes& code, int byte)
{
    const uint8_t b = uint8_t(byte);
    code.Append(&b, 1);
}

// A value of its own for an entry's result storage: the operation
// overwrites its elements on every run.
void LogicAppendOwned(LogicCodes& code, const XkValue& value)
{
    code += new LogicCodes::OwnedValueObject(value.IsNull() ? XkValue() : XkValue(value->Clone()));
}

// The relation seen from the other operand: a < b is b > a.
XkValue::CompareFunIndex LogicMirror(XkValue::CompareFunIndex relation)
{
    switch (relation) {
    case XkValue::LessThanFun:
        return XkValue::GreaterThanFun;
    case XkValue::GreaterThanFun:
        return XkValue::LessThanFun;
    case XkValue::GreaterThanOrEqualFun:
        return XkValue::LessThanOrEqualFun;
    case XkValue::LessThanOrEqualFun:
        return XkValue::GreaterThanOrEqualFun;
    default:
        return relation;
    }
}

XkLogical LogicAnswer(bool holds)
{
    return holds ? XkLogical::True : XkLogical::False;
}

// Demotes every mixed argument when each of them can be, and otherwise
// (or when one stays mixed) promotes every argument to mixed; true when the
// arguments end up mixed.
bool LogicSettleMixed(LogicParameters& parameters, unsigned mask)
{
    bool anyMixed = false;
    bool canDemote = true;
    for (int i = 0; i < parameters.size(); ++i) {
        if (LogicFamily(parameters[i]) != MixedFamily)
            continue;
        anyMixed = true;
        canDemote = canDemote
            && (LogicIsArray(mask, i) ? parameters[i]->CanDemoteFromMixedArray()
                                      : parameters[i]->CanDemoteFromMixedScalar());
    }
    if (!anyMixed)
        return false;
    bool mixed = !canDemote;
    for (int i = 0; i < parameters.size() && canDemote; ++i) {
        if (LogicFamily(parameters[i]) != MixedFamily)
            continue;
        if (LogicIsArray(mask, i))
            parameters[i]->DemoteFromMixedArray();
        else
            parameters[i]->DemoteFromMixedScalar();
        mixed = mixed || LogicFamily(parameters[i]) == MixedFamily;
    }
    if (!mixed)
        return false;
    for (int i = 0; i < parameters.size(); ++i) {
        if (LogicFamily(parameters[i]) == MixedFamily)
            continue;
        if (LogicIsArray(mask, i))
            parameters[i]->PromoteToMixedArray();
        else
            parameters[i]->PromoteToMixedScalar();
    }
    return true;
}

// The node of a result computed at run time: the value is its template,
// the property bits and code chunks are those of the arguments.
LogicParameter LogicComputed(const XkSourceLocation& location, const XkValue& value, const XkPtr<LogicCodes>& code,
    const LogicParameters& arguments)
{
    LogicParameter result(location, value);
    uint32_t bits = 0;
    for (const LogicParameter& argument : arguments) {
        bits |= argument->PropertyBits;
        result->SourceChunks.unite(argument->SourceChunks);
    }
    result->PropertyBits = bits;
    result.SetCode(code);
    return result;
}

// A result computed at compile time; it keeps what the arguments depend on
// besides being constant.
LogicParameter LogicFolded(const XkSourceLocation& location, const XkValue& value, const LogicParameters& arguments)
{
    LogicParameter result(location, value);
    for (const LogicParameter& argument : arguments) {
        result->PropertyBits |= argument->PropertyBits;
        result->SourceChunks.unite(argument->SourceChunks);
    }
    return result;
}

// A scalar error value that no operand brought in: the kinds or units do
// not fit after all.
void LogicVerifyNoError(const XkSourceLocation& location, const XkValue& value, const LogicParameters& operands)
{
    if (value.IsNull() || value->DimensionCount() != 0 || value->Type().Family() != ErrorFamily)
        return;
    for (const LogicParameter& operand : operands) {
        if (LogicFamily(operand) == ErrorFamily)
            return;
    }
    ThrowTypeMismatch(location);
}

// A constant scalar integer that is 0 or empty (or has no value).
bool LogicZeroOrEmptyInteger(const LogicParameter& p, bool array)
{
    if (array || !p->IsConstant())
        return false;
    if (p->ConstValue.IsNull())
        return true;
    const int n = int(p->ConstValue->Integer());
    return n == 0 || n == int(XkInteger::Empty);
}

// A constant scalar real that is zero or empty-coded (or has no value).
bool LogicZeroOrEmptyReal(const LogicParameter& p, bool array)
{
    if (array || !p->IsConstant())
        return false;
    if (p->ConstValue.IsNull())
        return true;
    const double x = double(p->ConstValue->Real());
    return XkReal::IsZeroLike(x) || XkReal::IsEmptyCoded(x);
}

void LogicVerifyUnity(const LogicParameter& p, bool array)
{
    if (array)
        p->VerifyUnityArray();
    else
        p->VerifyUnity();
}

// Calls f with a default element of the kind of a family.
template <class F> auto LogicByKind(int family, F f)
{
    switch (family) {
    case ErrorFamily:
        return f(XkError());
    case MixedFamily:
        return f(XkValue());
    case IntegerFamily:
        return f(XkInteger());
    case RealFamily:
        return f(XkReal());
    case StringFamily:
        return f(QString());
    case LogicalFamily:
        return f(XkLogical());
    default:
        return f(XkEnumeration());
    }
}

// ---- The common path of the comparisons -------------------------------------------------

const XkComparisonRow& LogicCmpRow(XkDefinition& definition, LogicParameter& left, LogicParameter& right,
    unsigned mask, const XkNamedObject& function)
{
    const bool leftArray = LogicIsArray(mask, 0);
    const bool rightArray = LogicIsArray(mask, 1);
    const int second = LogicFamily(right);
    switch (LogicFamily(left)) {
    case IntegerFamily:
        switch (second) {
        case IntegerFamily:
            return CmpRow<XkInteger, XkInteger, XkLogical>;
        case RealFamily:
            if (LogicZeroOrEmptyInteger(left, leftArray)) {
                left->HarmonizeAndVerifyCompatible(definition, *right->TypeEx(), true, true, false);
                return CmpRow<XkReal, XkReal, XkLogical>;
            }
            LogicVerifyUnity(right, rightArray);
            return CmpRow<XkInteger, XkReal, XkLogical>;
        case ErrorFamily:
            return CmpRow<XkInteger, XkError, XkLogical>;
        default:
            ThrowRealOrIntegerExpected(right->Location);
        }
    case RealFamily:
        switch (second) {
        case IntegerFamily:
            if (LogicZeroOrEmptyInteger(right, rightArray)) {
                right->HarmonizeAndVerifyCompatible(definition, *left->TypeEx(), true, true, false);
                return CmpRow<XkReal, XkReal, XkLogical>;
            }
            LogicVerifyUnity(left, leftArray);
            return CmpRow<XkReal, XkInteger, XkLogical>;
        case RealFamily:
            // A constant zero or empty on the left takes the right operand's
            // unit; otherwise the right operand is read in the left's unit.
            if (LogicZeroOrEmptyReal(left, leftArray))
                left->HarmonizeAndVerifyCompatible(definition, *right->TypeEx(), true, true, false);
            else
                right->HarmonizeAndVerifyCompatible(definition, *left->TypeEx(), true, true, false);
            return CmpRow<XkReal, XkReal, XkLogical>;
        case ErrorFamily:
            return CmpRow<XkReal, XkError, XkLogical>;
        default:
            ThrowRealOrIntegerExpected(right->Location);
        }
    case StringFamily:
        if (second == StringFamily)
            return CmpRow<QString, QString, XkLogical>;
        if (second == ErrorFamily)
            return CmpRow<QString, XkError, XkLogical>;
        ThrowStringExpected(right->Location);
    case LogicalFamily:
        if (second == LogicalFamily)
            return CmpRow<XkLogical, XkLogical, XkLogical>;
        if (second == ErrorFamily)
            return CmpRow<XkLogical, XkError, XkLogical>;
        ThrowLogicalExpected(right->Location);
    case EnumerationFamily:
        if (second == EnumerationFamily) {
            right->VerifyCompatible(*left->TypeEx());
            return CmpRow<XkEnumeration, XkEnumeration, XkLogical>;
        }
        if (second == ErrorFamily)
            return CmpRow<XkEnumeration, XkError, XkLogical>;
        ThrowElementExpected(right->Location);
    case ErrorFamily:
        switch (second) {
        case IntegerFamily:
            return CmpRow<XkError, XkInteger, XkLogical>;
        case RealFamily:
            return CmpRow<XkError, XkReal, XkLogical>;
        case StringFamily:
            return CmpRow<XkError, QString, XkLogical>;
        case EnumerationFamily:
            return CmpRow<XkError, XkEnumeration, XkLogical>;
        case LogicalFamily:
            return CmpRow<XkError, XkLogical, XkLogical>;
        case ErrorFamily:
            return CmpRow<XkError, XkError, XkLogical>;
        default:
            ThrowLogicalExpected(right->Location);
        }
    default:
        ThrowArgumentTypeUnsupported(left->Location, function, LogicFamily(left), &definition.Owner());
    }
}

const XkType* LogicHorizon(const XkDefinition& definition)
{
    const XkModel* model = definition.Model();
    const auto* horizon
        = model ? dynamic_cast<const XkNamedType*>(model->SymbolTable().PredefinedType(XkNamedType::HorizonId)) : nullptr;
    return horizon ? horizon->TypePtr() : nullptr;
}

// ---- Branches of "if" and "select era" ---------------------------------------------------

// The kind a walk over the branches settles on: a family number, or -1
// before the first branch.
struct LogicBranchPlan
{
    int state = -1;
    const XkType* type = nullptr;
    // The real type with a unit that a real result takes.
    const XkType* unitType = nullptr;
    int unitBranch = -1;
};

bool LogicMoves(int state, int family)
{
    switch (family) {
    case ErrorFamily:
        return state < 0;
    case IntegerFamily:
        return state < 0 || state == ErrorFamily;
    case RealFamily:
        return state < 0 || state == ErrorFamily || state == IntegerFamily || state == RealFamily;
    case StringFamily:
    case LogicalFamily:
    case EnumerationFamily:
        return state != MixedFamily;
    default:
        return true;
    }
}

// zeroPassesOn: a constant-zero branch with a unit gives way to a later
// real branch with a unit ("if" does so, "select era" does not).
LogicBranchPlan LogicPlanBranches(const LogicParameters& parameters, int first, bool zeroPassesOn)
{
    LogicBranchPlan plan;
    for (int i = first; i < parameters.size(); ++i) {
        const XkType* type = parameters[i]->TypeEx();
        if (!type)
            ThrowValueExpected(parameters[i]->Location);
        const int family = type->Family();
        if (LogicMoves(plan.state, family)) {
            plan.state = family;
            plan.type = type;
        }
        if (family == RealFamily && !type->HasNormalFactorlessIdentityUnit()
            && (!plan.unitType || (zeroPassesOn && parameters[plan.unitBranch]->ConstantZero()))) {
            plan.unitType = type;
            plan.unitBranch = i;
        }
    }
    return plan;
}

// "%1 treated as %2 for backward compatibility. Please review equation.",
// a note that does not stop the compilation.
void LogicNoteZero(XkDefinition& definition, const LogicParameter& zero, const XkType& target)
{
    const XkModel* model = definition.Model();
    if (!model)
        return;
    const XkLocaleInfo& language = *model->SymbolTable().Locales().Current();
    const XkNameFormat& format = XkNameFormat::InputDefinitionFormat();
    const XkNumberTemplate& numbers = XkNumberTemplate::Parseable();
    const QString given = zero->ConstValue.Text(language, format, numbers, definition.Owner());
    const QString taken = target.CreateValue(XkRealType::NativeBase()->CreateValue(XkReal(0.0)))
                              .Text(language, format, numbers, definition.Owner());
    const QString message = QCoreApplication::translate(
        "XkModFun::IfFun", "%1 treated as %2 for backward compatibility. Please review equation.")
                                .arg(given, taken);
    definition.AddErrorInfo(
        XkDefinitionErrorInfo(&definition, message, zero->Location, XkDefinitionErrorInfo::CompiletimeNote, -1));
}

// Brings every branch to the result kind; answers the result type.
const XkType& LogicHarmonizeBranches(XkDefinition& definition, LogicParameters& parameters, int first,
    const LogicBranchPlan& plan, unsigned mask, bool noteZeros, const XkNamedObject& function)
{
    const auto harmonize = [&](const XkType& target) {
        for (int i = first; i < parameters.size(); ++i)
            parameters[i]->HarmonizeAndVerifyCompatible(definition, target, true, true, false);
    };
    switch (plan.state) {
    case RealFamily:
        if (!plan.unitType) {
            for (int i = first; i < parameters.size(); ++i) {
                const int family = LogicFamily(parameters[i]);
                if (family != IntegerFamily && family != ErrorFamily)
                    continue;
                if (LogicIsArray(mask, i))
                    parameters[i]->PromoteToRealArray();
                else
                    parameters[i]->PromoteToRealScalar();
            }
            return *plan.type;
        }
        if (const XkUnit unit = plan.unitType->Unit(); !unit.IsNull() && unit->IsPoint()) {
            harmonize(*plan.unitType);
            return *plan.unitType;
        }
        for (int i = first; i < parameters.size(); ++i) {
            LogicParameter& branch = parameters[i];
            if (!branch->ConstantZero() || LogicIsArray(mask, i)) {
                branch->HarmonizeAndVerifyCompatible(definition, *plan.unitType, true, true, false);
                continue;
            }
            const XkType& given = *branch->TypeEx();
            if (noteZeros && !given.Compatible(*plan.unitType) && !given.IsTermlessNumeric())
                LogicNoteZero(definition, branch, *plan.unitType);
            branch = LogicParameter(branch->Location, XkReal(0.0), *plan.unitType);
        }
        return *plan.unitType;
    case MixedFamily:
        for (int i = first; i < parameters.size(); ++i) {
            if (LogicFamily(parameters[i]) == MixedFamily)
                continue;
            if (LogicIsArray(mask, i))
                parameters[i]->PromoteToMixedArray();
            else
                parameters[i]->PromoteToMixedScalar();
        }
        return *plan.type;
    case ErrorFamily:
    case IntegerFamily:
    case StringFamily:
    case LogicalFamily:
    case EnumerationFamily:
        harmonize(*plan.type);
        return *plan.type;
    default:
        ThrowArgumentTypeUnsupported(parameters[first]->Location, function, plan.state, &definition.Owner());
    }
}

// The dimensions of a result: those of the last argument from first on
// that has any.
XkDimensions LogicResultDimensions(const LogicParameters& parameters, int first)
{
    XkDimensions dimensions;
    for (int i = first; i < parameters.size(); ++i) {
        const XkValue& value = parameters[i]->ConstValue;
        if (!value.IsNull() && value->DimensionCount() > 0)
            dimensions = value->Dimensions();
    }
    return dimensions;
}

// The code of a scalar branch that must leave the result storage filled.
template <class T> void LogicArrify(LogicCodes& code, const XkValue& storage)
{
    code += &ArrifyOp<T>;
    code.AddPointer(storage->AddressCompact());
    code += int32_t(storage->CompactElementCount());
}

// ---- if ------------------------------------------------------------------------------------

// The selection of constant arguments, by the rule of the operations.
template <class S> XkValue LogicFoldIf(const LogicParameters& parameters, const XkType& type, const XkDimensions& dims)
{
    const auto source = [](const XkValue& value, const S* fallback, const S*& elements, int& step) {
        elements = value.IsNull() ? fallback : static_cast<const S*>(value->AddressCompact());
        step = !value.IsNull() && value->DimensionCount() > 0 ? 1 : 0;
    };
    XkIfRules::Candidates<S> candidates;
    const int n = int(parameters.size());
    for (int k = 1; k < 4; ++k) {
        const S* fallback = k == 3 ? &XkIfRules::IndefiniteDefault<S>() : &XkIfRules::EmptyDefault<S>();
        if (k < n)
            source(parameters[k]->ConstValue, fallback, candidates.elements[k - 1], candidates.steps[k - 1]);
        else
            candidates.elements[k - 1] = fallback;
    }
    candidates.elements[3] = &XkIfRules::EmptyDefault<S>();
    const XkValue& condition = parameters[0]->ConstValue;
    const int32_t empty = XkElementCode::Empty;
    const int32_t* codes = condition.IsNull() ? &empty : static_cast<const int32_t*>(condition->AddressCompact());
    const int step = !condition.IsNull() && condition->DimensionCount() > 0 ? 1 : 0;
    XkValue result = type.CreateValue(dims);
    XkIfRules::Select(static_cast<S*>(result->AddressCompact()), result->CompactElementCount(), codes, step, candidates);
    return result;
}

template <class T>
XkPtr<LogicCodes> LogicIfCode(const LogicParameters& parameters, const XkValue& resultValue, unsigned mask)
{
    const int n = int(parameters.size());
    XkPtr<LogicCodes> code(new LogicCodes);
    const XkValue storage = mask != 0 ? XkValue(resultValue->Clone()) : XkValue();
    if (LogicIsArray(mask, 0)) {
        // Every branch and the condition run, the fourth argument first.
        for (int i = n - 1; i >= 0; --i)
            *code += parameters[i]->Code();
        *code += mask > 1 ? &IfArrayArrayOp<T> : &IfArrayScalarOp<T>;
        LogicAppendByte(*code, n);
        if (mask > 1)
            LogicAppendByte(*code, int(mask));
        *code += new LogicCodes::OwnedValueObject(storage);
        return code;
    }
    LogicCodes branches[4];
    for (int i = 1; i < n; ++i) {
        branches[i] = parameters[i]->Code();
        if (mask != 0 && !LogicIsArray(mask, i))
            LogicArrify<T>(branches[i], storage);
    }
    const int32_t jump = 12;
    const int32_t b1 = branches[1].Size();
    const int32_t b2 = branches[2].Size();
    const int32_t b3 = branches[3].Size();
    int32_t distances[4] = { 0, -1, -1, b1 };
    if (n == 3) {
        distances[0] = b2 + jump;
        distances[1] = 0;
        distances[3] = b2 + jump + b1;
    } else if (n == 4) {
        distances[0] = b3 + b2 + 2 * jump;
        distances[1] = b3 + jump;
        distances[2] = 0;
        distances[3] = b3 + b2 + 2 * jump + b1;
    }
    *code += parameters[0]->Code();
    *code += mask != 0 ? &IfScalarArrayOp<T> : &IfScalarScalarOp<T>;
    for (const int32_t distance : distances)
        *code += distance;
    if (mask != 0)
        *code += new LogicCodes::OwnedValueObject(storage);
    if (n == 4) {
        *code += branches[3];
        *code += &JmpOp;
        *code += distances[3] - distances[1];
    }
    if (n >= 3) {
        *code += branches[2];
        *code += &JmpOp;
        *code += distances[3] - distances[0];
    }
    *code += branches[1];
    return code;
}

} // namespace

// ---------------------------------------------------------------------------
// Comparisons
// ---------------------------------------------------------------------------
XkFunction::Parameter XkModFun::Helper_ComparisonFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    if (parameters.size() == 2) {
        bool type = false;
        bool time = false;
        for (Parameter& operand : parameters) {
            if (operand->Kind == LogicNode::KindNamedType)
                operand->LoadType();
            type = type || operand->Kind == LogicNode::KindType;
            time = time || operand->IsVariable(XkBuiltInVariables::TimeId);
        }
        if (type || time) {
            for (Parameter& operand : parameters) {
                operand.CompileIfNode(dims, definition);
                if (operand->Kind == LogicNode::KindType)
                    continue;
                if (type)
                    operand->LoadIfVariable(dims, definition, LoadElement);
                else
                    operand->LoadIfVariableExceptTime(dims, definition, LoadElement);
            }
            return Compile(dims, definition, location, parameters, 0);
        }
    }
    return XkFunction::CompileFromNode(dims, definition, location, parameters);
}

XkFunction::Parameter XkModFun::Helper_ComparisonFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    m_pLastCompiledFunction = this;
    Parameter& left = parameters[0];
    Parameter& right = parameters[1];
    const XkSourceLocation span(left->Location.From(), right->Location.To());
    const bool leftTime = left->IsVariable(XkBuiltInVariables::TimeId);
    const bool rightTime = right->IsVariable(XkBuiltInVariables::TimeId);
    if (leftTime && rightTime) {
        const XkValue::CompareFunIndex r = FunIdx();
        return Parameter(location,
            LogicAnswer(r == XkValue::EqualFun || r == XkValue::LessThanOrEqualFun || r == XkValue::GreaterThanOrEqualFun));
    }
    if (leftTime || rightTime)
        return CompareTime(definition, leftTime ? right : left, leftTime);
    if (left->Kind == LogicNode::KindType || right->Kind == LogicNode::KindType)
        return CompareTypes(definition, left, right, span);
    if (LogicSettleMixed(parameters, vectorMask))
        return GenerateCmpCode(left, right, span, CmpRow<XkValue, XkValue, XkValue>[vectorMask], FunIdx(), vectorMask);
    const XkComparisonRow& row = LogicCmpRow(definition, left, right, vectorMask, *this);
    return GenerateCmpCode(left, right, span, row[vectorMask], FunIdx(), vectorMask);
}

XkFunction::Parameter XkModFun::Helper_ComparisonFun::GenerateCmpCode(const Parameter& left, const Parameter& right,
    const XkSourceLocation& location, Operation operation, XkValue::CompareFunIndex relation, unsigned vectorMask)
{
    const XkValue value = XkValue::Compare(left->ConstValue, right->ConstValue, relation);
    LogicVerifyNoError(location, value, Parameters { left, right });
    return XkMathCompile::ArithGenerate(location, { &left, &right }, value, operation, vectorMask,
        [relation](OpCodes& code) { LogicAppendByte(code, relation); });
}

XkFunction::Parameter XkModFun::Helper_ComparisonFun::CompareTime(
    XkDefinition& definition, Parameter other, bool timeLeft) const
{
    const XkType* horizon = LogicHorizon(definition);
    if (!horizon)
        XK_INVALID_CASE(QStringLiteral("CompareTime"));
    other->HarmonizeAndVerifyCompatible(definition, *horizon, true, false, false);
    const XkValue::CompareFunIndex relation = timeLeft ? FunIdx() : LogicMirror(FunIdx());
    Operation operation = nullptr;
    switch (horizon->Family()) {
    case RealFamily:
        operation = c_RealTimeComparisons[relation];
        break;
    case IntegerFamily:
        operation = c_IntegerTimeComparisons[relation];
        break;
    case EnumerationFamily:
        operation = c_EnumerationTimeComparisons[relation];
        break;
    default:
        XK_INVALID_CASE(QStringLiteral("CompareTime"));
    }
    // The answer changes from step to step: never a constant.
    other->PropertyBits |= LogicNode::ReadsLevel | LogicNode::FreshValue;
    other->ConstValue = XkLogicalType::NativeBase()->CreateValue();
    other->Kind = LogicNode::KindValue;
    other->Code() += operation;
    return other;
}

XkFunction::Parameter XkModFun::Helper_ComparisonFun::CompareTypes(
    XkDefinition& definition, Parameter& left, Parameter& right, const XkSourceLocation& location) const
{
    const XkType* leftType = left->Kind == LogicNode::KindType ? left->ReferentType.Get() : nullptr;
    const XkType* rightType = right->Kind == LogicNode::KindType ? right->ReferentType.Get() : nullptr;
    const Parameters operands { left, right };
    if (leftType && rightType) {
        if (!leftType->Compatible(*rightType))
            ThrowTypeMismatch(right->Location);
        return LogicFolded(
            location, XkLogicalType::NativeBase()->CreateValue(LogicAnswer(XkTypeComparison::TypeToType(
                          FunIdx(), *leftType, *rightType))),
            operands);
    }
    const Parameter& typeOperand = leftType ? left : right;
    Parameter& value = leftType ? right : left;
    const XkType& type = leftType ? *leftType : *rightType;
    value->VerifyScalarValue(true);
    if (type.Family() == IntegerFamily && LogicFamily(value) == RealFamily)
        value->VerifyUnity();
    else
        value->HarmonizeAndVerifyCompatibleScalar(definition, type, true, false, false);
    const XkValue::CompareFunIndex relation = leftType ? FunIdx() : LogicMirror(FunIdx());
    const bool contains = relation != XkValue::LessThanFun && type.Contains(value->ConstValue);
    const XkValue answer
        = XkLogicalType::NativeBase()->CreateValue(LogicAnswer(XkTypeComparison::TypeToValue(relation, type, contains)));
    if (value->IsConstant())
        return LogicFolded(location, answer, operands);
    Operation operation = nullptr;
    switch (LogicFamily(value)) {
    case IntegerFamily:
        operation = TypeComparisonRow<XkInteger>[relation];
        break;
    case RealFamily:
        operation = TypeComparisonRow<XkReal>[relation];
        break;
    case EnumerationFamily:
        operation = TypeComparisonRow<XkEnumeration>[relation];
        break;
    case StringFamily:
        operation = TypeComparisonRow<QString>[relation];
        break;
    default:
        ThrowArgumentTypeUnsupported(typeOperand->Location, *this, type.Family(), &definition.Owner());
    }
    XkPtr<OpCodes> code(new OpCodes);
    *code += value->Code();
    *code += operation;
    *code += new OpCodes::OwnedTypeObject(type);
    return LogicComputed(location, answer, code, operands);
}

// ---------------------------------------------------------------------------
// Delta and step
// ---------------------------------------------------------------------------
XkFunction::Parameter XkModFun::DeltaFunBase::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    Parameter& a = parameters[0];
    const int family = LogicFamily(a);
    Parameters compared = parameters;
    if (parameters.size() == 1) {
        // The second argument is the zero of the first one's kind.
        switch (family) {
        case IntegerFamily:
            compared.append(Parameter(location, XkInteger(0)));
            break;
        case RealFamily:
            compared.append(Parameter(location, XkReal(0.0)));
            break;
        case StringFamily:
            compared.append(Parameter(location, QString()));
            break;
        case LogicalFamily:
            compared.append(Parameter(location, XkLogical(XkLogical::False)));
            break;
        case EnumerationFamily:
            compared.append(Parameter(location, XkEnumeration(0), *a->TypeEx()));
            break;
        default:
            ThrowArgumentTypeUnsupported(a->Location, *this, family, &definition.Owner());
        }
    } else {
        Parameter& b = compared[1];
        const int second = LogicFamily(b);
        switch (family) {
        case MixedFamily:
            b->PromoteToMixedScalar();
            break;
        case IntegerFamily:
            if (second == RealFamily) {
                b->VerifyUnity();
                a->PromoteToRealScalar();
            } else if (second != IntegerFamily) {
                ThrowRealOrIntegerExpected(b->Location);
            }
            break;
        case RealFamily:
            if (second == RealFamily) {
                b->HarmonizeAndVerifyCompatibleScalar(definition, *a->TypeEx(), true, false, false);
            } else if (second == IntegerFamily) {
                a->VerifyUnity();
                b->PromoteToRealScalar();
            } else {
                ThrowRealOrIntegerExpected(b->Location);
            }
            break;
        case StringFamily:
            if (second != StringFamily)
                ThrowStringExpected(b->Location);
            break;
        case LogicalFamily:
            if (second != LogicalFamily)
                ThrowLogicalExpected(b->Location);
            break;
        case EnumerationFamily:
            if (second != EnumerationFamily)
                ThrowElementExpected(b->Location);
            b->VerifyCompatible(*a->TypeEx());
            break;
        default:
            ThrowArgumentTypeUnsupported(a->Location, *this, family, &definition.Owner());
        }
    }
    const bool step = IsStep();
    const auto evaluate = [&](auto kind) {
        using T = decltype(kind);
        T x {};
        T y {};
        if constexpr (std::is_same_v<T, XkError>) {
            // Refused above.
            return std::pair<int32_t, Operation>(0, nullptr);
        } else {
            if constexpr (std::is_same_v<T, XkValue>) {
                x = compared[0]->ConstValue;
                y = compared[1]->ConstValue;
            } else {
                compared.ValueAt(0, x);
                compared.ValueAt(1, y);
            }
            const int32_t code = step ? XkDeltaRules::GEStep(x, y) : XkDeltaRules::Delta(x, y);
            return std::pair<int32_t, Operation>(code, step ? &GEStepOp<T> : &DeltaOp<T>);
        }
    };
    const auto [answer, operation] = LogicByKind(LogicFamily(compared[0]), evaluate);
    const XkValue value = XkIntegerType::NativeBase()->CreateValue(XkInteger(answer));
    return XkMathCompile::ArithGenerateAll(location, compared, value, operation);
}

// ---------------------------------------------------------------------------
// if and select era
// ---------------------------------------------------------------------------
XkFunction::Parameter XkModFun::IfFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    m_pLastCompiledFunction = this;
    parameters[0]->HarmonizeAndVerifyCompatible(definition, *XkLogicalType::NativeBase(), false, false, false);
    const XkDimensions dims = LogicResultDimensions(parameters, 0);
    const LogicBranchPlan plan = LogicPlanBranches(parameters, 1, true);
    const XkType& type = LogicHarmonizeBranches(definition, parameters, 1, plan, vectorMask, true, *this);
    const XkValue resultValue = type.CreateValue(dims);
    return LogicByKind(plan.state, [&](auto kind) {
        using T = decltype(kind);
        // A constant call is the constant the code would compute.
        if (parameters.Constant())
            return LogicFolded(location, LogicFoldIf<T>(parameters, type, dims), parameters);
        return LogicComputed(location, resultValue, LogicIfCode<T>(parameters, resultValue, vectorMask), parameters);
    });
}

XkFunction::Parameter XkModFun::SelectEraFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    m_pLastCompiledFunction = this;
    const XkDimensions dims = LogicResultDimensions(parameters, 0);
    const LogicBranchPlan plan = LogicPlanBranches(parameters, 0, false);
    const XkType& type = LogicHarmonizeBranches(definition, parameters, 0, plan, vectorMask, false, *this);
    const XkValue resultValue = type.CreateValue(dims);
    Parameter result = LogicByKind(plan.state, [&](auto kind) {
        using T = decltype(kind);
        XkPtr<OpCodes> code(new OpCodes);
        const XkValue storage = vectorMask != 0 ? XkValue(resultValue->Clone()) : XkValue();
        OpCodes historical = parameters[0]->Code();
        OpCodes future = parameters[1]->Code();
        if (vectorMask != 0) {
            if (!LogicIsArray(vectorMask, 0))
                LogicArrify<T>(historical, storage);
            if (!LogicIsArray(vectorMask, 1))
                LogicArrify<T>(future, storage);
        }
        *code += vectorMask != 0 ? &SelectEraArrayOp<T> : &SelectEraScalarOp<T>;
        *code += future.Size() + 12;
        if (vectorMask != 0)
            *code += new OpCodes::OwnedValueObject(storage);
        *code += future;
        *code += &JmpOp;
        *code += historical.Size();
        *code += historical;
        return LogicComputed(location, resultValue, code, parameters);
    });
    // The era changes during a run: never a constant, never static.
    result->PropertyBits |= LogicNode::ReadsLevel | LogicNode::ReadsContinuousLevel;
    return result;
}

// ---------------------------------------------------------------------------
// and, or, exclusive or, not
// ---------------------------------------------------------------------------
XkFunction::Parameter XkModFun::AndOrFunBase::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    if (parameters.size() != 1)
        return XkFunction::CompileFromNode(dims, definition, location, parameters);
    parameters[0].CompileArray(dims, definition, false);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::AndOrFunBase::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    m_pLastCompiledFunction = this;
    const XkValue::AndOrFunIndex operation = FunIdx();
    if (parameters.size() == 1) {
        // The reduction of one array.
        Parameter& a = parameters[0];
        if (LogicFamily(a) == MixedFamily && a->CanDemoteFromMixedArray())
            a->DemoteFromMixedArray();
        Operation reduce = nullptr;
        switch (LogicFamily(a)) {
        case MixedFamily:
            reduce = &AndOrArrayOp<XkValue, XkValue>;
            break;
        case ErrorFamily:
            reduce = &AndOrArrayOp<XkError, XkLogical>;
            break;
        case LogicalFamily:
            reduce = &AndOrArrayOp<XkLogical, XkLogical>;
            break;
        default:
            ThrowLogicalExpected(a->Location);
        }
        const XkValue value = XkValue::AndOr(a->ConstValue, operation);
        const uint32_t count = a->ConstValue.IsNull() ? 0u : uint32_t(a->ConstValue->CompactElementCount());
        return XkMathCompile::ArithGenerate(location, { &a }, value, reduce, 0, [operation, count](OpCodes& code) {
            LogicAppendByte(code, operation);
            code.Append(&count, 4);
        });
    }

    const bool mixed = LogicSettleMixed(parameters, vectorMask);
    if (!mixed) {
        for (int i = 0; i < parameters.size(); ++i) {
            const int family = LogicFamily(parameters[i]);
            if (family == LogicalFamily || family == ErrorFamily)
                continue;
            if (i == 0)
                ThrowArgumentTypeUnsupported(parameters[0]->Location, *this, family, &definition.Owner());
            ThrowLogicalExpected(parameters[i]->Location);
        }
    }
    // Left to right, each step combining the running result with the next
    // argument in the shape the two have, with storage of its own.
    XkValue value = parameters[0]->ConstValue;
    XkPtr<OpCodes> code(new OpCodes);
    *code += parameters[0]->Code();
    bool runningArray = LogicIsArray(vectorMask, 0);
    int runningFamily = LogicFamily(parameters[0]);
    for (int i = 1; i < parameters.size(); ++i) {
        value = XkValue::AndOr(value, parameters[i]->ConstValue, operation);
        const bool argumentArray = LogicIsArray(vectorMask, i);
        const unsigned shape = (runningArray ? 1u : 0u) | (argumentArray ? 2u : 0u);
        const int family = LogicFamily(parameters[i]);
        const auto& row = mixed                     ? AndOrRow<XkValue, XkValue, XkValue>
            : runningFamily == ErrorFamily          ? (family == ErrorFamily ? AndOrRow<XkError, XkError, XkLogical>
                                                                             : AndOrRow<XkError, XkLogical, XkLogical>)
            : family == ErrorFamily                 ? AndOrRow<XkLogical, XkError, XkLogical>
                                                    : AndOrRow<XkLogical, XkLogical, XkLogical>;
        *code += parameters[i]->Code();
        *code += row[shape];
        LogicAppendByte(*code, operation);
        if (shape != 0)
            LogicAppendOwned(*code, value);
        runningArray = runningArray || argumentArray;
        runningFamily = LogicalFamily;
    }
    if (parameters.Constant())
        return LogicFolded(location, value, parameters);
    return LogicComputed(location, value, code, parameters);
}

XkFunction::Parameter XkModFun::NotFun::Compile(ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location,
    Parameters& parameters, unsigned vectorMask) const
{
    m_pLastCompiledFunction = this;
    Parameter& a = parameters[0];
    const bool array = LogicIsArray(vectorMask, 0);
    if (LogicFamily(a) == MixedFamily && (array ? a->CanDemoteFromMixedArray() : a->CanDemoteFromMixedScalar())) {
        if (array)
            a->DemoteFromMixedArray();
        else
            a->DemoteFromMixedScalar();
    }
    Operation operation = nullptr;
    switch (LogicFamily(a)) {
    case MixedFamily:
        operation = array ? &NotArrayOp<XkValue, XkValue> : &NotScalarOp<XkValue, XkValue>;
        break;
    case ErrorFamily:
        operation = array ? &NotArrayOp<XkError, XkLogical> : &NotScalarOp<XkError, XkLogical>;
        break;
    case LogicalFamily:
        operation = array ? &NotArrayOp<XkLogical, XkLogical> : &NotScalarOp<XkLogical, XkLogical>;
        break;
    default:
        ThrowLogicalExpected(a->Location);
    }
    return XkMathCompile::ArithGenerate(XkMathCompile::ArithSpan(location, a), { &a },
        XkValueCompare::Not(a->ConstValue), operation, array ? 1u : 0u);
}
