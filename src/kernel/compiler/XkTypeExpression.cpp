// Type expressions: the category prefixes, subsets, unit types, a single
// expression that denotes a type, and ranges "a to b [step s]". Every limit
// and step is a static value: the result carries no code.
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"

#include <cmath>

namespace {
using TypeExprNode = XkFunction::Parameter::RParameter;

constexpr int c_TypeExprLocked = 70;
constexpr int c_TypeExprAtFunction = 2;
// "*" after "to" in a cast: no upper limit.
constexpr int c_TypeExprOpenEndFunction = 30;
constexpr int c_TypeExprTimeStepVariable = 14;
constexpr int c_TypeExprRealType = 2;
constexpr int c_TypeExprHorizonType = 8;
constexpr int c_TypeExprMaxElements = 4000000;

// A compiler message with up to two arguments.
[[noreturn]] void TypeExprRaise(
    const XkSourceLocation& location, const char* text, const QString& a = QString(), const QString& b = QString())
{
    QString message = XkCompilerTr(text);
    if (message.contains(QLatin1String("%2")))
        message = message.arg(a, b);
    else if (message.contains(QLatin1String("%1")))
        message = message.arg(a);
    throw XkCompilerException(message, location);
}

const XkSymbolTable* TypeExprSymbols(const XkDefinition& definition)
{
    const XkModel* model = definition.Model();
    return model ? &model->SymbolTable() : nullptr;
}

QString TypeExprWordName(const XkDefinition& definition, int word, const char* english)
{
    const XkSymbolTable* symbols = TypeExprSymbols(definition);
    const XkNamedObject* object = symbols ? symbols->PredefinedKeyword(word) : nullptr;
    return object ? XkExpressionParser::NameInMessage(*object, definition) : QString::fromUtf8(english);
}

bool TypeExprIsTrue(const XkValue& value)
{
    return !value.IsNull() && value->Logical() == XkLogical::True;
}

// A real or integer limit that is not a finite number (infinite, empty or
// indefinite).
bool TypeExprFinite(const XkValue& value)
{
    if (value.IsNull())
        return false;
    switch (value->Type().Family()) {
    case RealFamily: {
        const double x = double(value->Real());
        return std::isfinite(x);
    }
    case IntegerFamily:
        return value->Integer().IsFinite();
    default:
        return false;
    }
}

// A limit or a step: loaded when it names a variable, one static scalar.
void TypeExprScalar(XkFunction::Parameter& node, XkFunction::ExpressionDimensions& dims, XkDefinition& definition)
{
    node->LoadIfVariable(dims, definition, XkFunction::LoadVariableHint(0));
    node->VerifyScalarValue(true);
}

// The category prefixes; the category they give, or the one given.
XkTypeCategory TypeExprPrefix(const XkToken*& cursor, bool allowed, XkTypeCategory category)
{
    const int word = XkExpressionParser::WordOf(*cursor);
    const XkSourceLocation location(*cursor);
    switch (word) {
    case XkExpressionParser::Intervals:
        if (!allowed)
            TypeExprRaise(location, "Intervals type specification not allowed here");
        ++cursor;
        return Intervals;
    case XkExpressionParser::Fixpoints:
        ++cursor;
        return Fixpoints;
    case XkExpressionParser::Stages:
        if (!allowed)
            TypeExprRaise(location, "Stages type specification not allowed here");
        ++cursor;
        if (XkExpressionParser::WordOf(*cursor) == c_TypeExprLocked) {
            ++cursor;
            return LockedStages;
        }
        return Stages;
    case c_TypeExprLocked:
        if (!allowed)
            TypeExprRaise(location, "Locked stages type specification not allowed here");
        ++cursor;
        if (XkExpressionParser::WordOf(*cursor) == XkExpressionParser::Stages)
            ++cursor;
        return LockedStages;
    default:
        return category;
    }
}

// The whole-range result of a single expression that denotes a type.
XkConstPtr<XkType> TypeExprUnbounded(const XkUnit& unit)
{
    return XkRealType::Create(
        unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
}

XkConstPtr<XkType> TypeExprSingle(XkFunction::Parameter& node, bool cast, bool wholeTypeOnly)
{
    const XkSourceLocation& location = node->Location;
    switch (node->Kind) {
    case TypeExprNode::KindValue: {
        if (!cast)
            ThrowDimensionExpected(location);
        if ((node->PropertyBits & TypeExprNode::c_NonStaticBits) != 0)
            ThrowStaticExpressionExpected(location);
        node->VerifyScalarValue(true);
        const XkValue& value = node->Value();
        const XkType& type = value->Type();
        if (type.Family() == EnumerationFamily && wholeTypeOnly && type.Base())
            return XkConstPtr<XkType>(type.Base());
        if (type.Family() == RealFamily) {
            // Only exactly one of the unit names a type: "1 kg", not "1000 kg".
            const XkUnit unit = type.Unit();
            if (!unit.IsNull()) {
                const XkUnit derived = unit.DeriveNormalUnit(value->Real());
                if (!derived.IsNull()
                    && XkReal::IsApproxEq(derived->Scale(), derived->GetTerms().Scale()) != XkLogical::True)
                    TypeExprRaise(location, "Explicit type cannot have explicit scale.");
            }
            return TypeExprUnbounded(unit.IsNull() ? XkUnit::DefaultUnit() : unit);
        }
        ThrowTypeCastExpected(location);
    }
    case TypeExprNode::KindNamedType:
        if (const XkType* type = static_cast<const XkNamedType*>(node->Referent)->TypePtr())
            return XkConstPtr<XkType>(type);
        break;
    case TypeExprNode::KindType:
        if (node->ReferentType)
            return node->ReferentType;
        break;
    case TypeExprNode::KindNamedObject:
        if (const XkType* type = node->Referent ? node->Referent->ListSubrangeTypePtr() : nullptr)
            return XkConstPtr<XkType>(type);
        break;
    default:
        break;
    }
    if (cast)
        ThrowTypeCastExpected(location);
    ThrowDimensionExpected(location);
}

// One step of the built-in horizon when the step is "time step" and the
// horizon is a real range; else the node unchanged.
void TypeExprHorizonStep(XkFunction::Parameter& step, const XkDefinition& definition)
{
    if (!step->IsVariable(c_TypeExprTimeStepVariable))
        return;
    const XkSymbolTable* symbols = TypeExprSymbols(definition);
    const XkNamedObject* horizon = symbols ? symbols->PredefinedType(c_TypeExprHorizonType) : nullptr;
    const XkType* type = horizon ? static_cast<const XkNamedType*>(horizon)->TypePtr() : nullptr;
    const XkRealType* real = type ? dynamic_cast<const XkRealType*>(type) : nullptr;
    if (!real || !real->Countable())
        return;
    const XkUnit& unit = real->StepUnit();
    const XkConstPtr<XkType> stepType = TypeExprUnbounded(unit);
    const XkValue value = stepType->CreateValueFromReal(XkReal(unit->Scale() + unit->Offset()));
    step = XkFunction::Parameter(step->Location, value);
}

// An integer range with more elements than an element count can hold
// would wrap its count: it is refused as too large.
void TypeExprVerifyIntegerCount(const XkValue& low, const XkValue& high, qint64 step, const XkSourceLocation& location)
{
    if (low.IsNull() || high.IsNull() || low->Type().Family() != IntegerFamily || step <= 0)
        return;
    const XkInteger a = low->Integer();
    const XkInteger b = high->Integer();
    if (!a.IsFinite() || !b.IsFinite())
        return;
    const qint64 count = (qint64(int(b)) - qint64(int(a))) / step + 1;
    if (count >= qint64(XkElementCode::PlusInfinity))
        ThrowTooManyElements(location);
}

bool TypeExprIsUnit(const XkUnit& unit, XkUnit::UnitId id, bool point)
{
    return !unit.IsNull() && unit->IsPoint() == point && unit->Compatible(id, point) && unit->GetFactors().size() == 1
        && unit->GetFactors().front().m_Power == 1 && XkReal::IsApproxEq(unit->Scale(), 1.0) == XkLogical::True
        && unit->Offset() == 0.0;
}

XkConstPtr<XkType> TypeExprRange(XkFunction::Parameter lower, XkFunction::ExpressionDimensions& dims,
    XkDefinition& definition, const XkToken* first, const XkToken*& cursor, bool cast, bool dimension,
    bool wholeTypeOnly, const XkConstPtr<XkType>& expected, XkTypeCategory category)
{
    if (cast && wholeTypeOnly)
        TypeExprRaise(XkSourceLocation(*cursor), "Subrange not accepted by this type cast");
    TypeExprScalar(lower, dims, definition);
    ++cursor;

    XkFunction::Parameter upper;
    if (cast && XkExpressionParser::FunctionOf(*cursor)
        && XkExpressionParser::ObjectOf(*cursor)->PredefinedId() == c_TypeExprOpenEndFunction) {
        // "*": the range is open upwards.
        const XkType& of = expected ? *expected : *lower->TypeEx();
        upper = XkFunction::Parameter(XkSourceLocation(*cursor), of.CreatePlusInfinityValue());
        ++cursor;
    } else {
        upper = XkFunction::GetBasicExpr(XkFunction::ExpressionDimensions(dims), definition, cursor, 0);
        TypeExprScalar(upper, dims, definition);
    }

    if (expected) {
        lower->HarmonizeAndVerifyCompatible(definition, *expected, true, false, false);
        upper->HarmonizeAndVerifyCompatible(definition, *expected, true, false, false);
    } else {
        switch (lower->TypeEx()->Family()) {
        case EnumerationFamily:
            break;
        case RealFamily:
            upper->PromoteToRealScalar();
            break;
        case IntegerFamily:
            if (upper->TypeEx()->Family() == RealFamily)
                lower->PromoteToRealScalar();
            break;
        default:
            TypeExprRaise(lower->Location, "Real, integer, or list element expected.");
        }
    }
    upper->VerifyCompatible(*lower->TypeEx());
    lower->VerifyStatic();
    upper->VerifyStatic();

    const XkValue lowValue = lower->Value();
    const XkValue highValue = upper->Value();
    if (!TypeExprIsTrue(XkValue::IsLtEqValue(lowValue, highValue)))
        ThrowReverseInterval(upper->Location);
    const XkType& lowType = *lower->TypeEx();
    const int family = lowType.Family();
    const XkSourceLocation span(first, cursor - 1);
    if (family == EnumerationFamily) {
        for (const XkFunction::Parameter* limit : { &lower, &upper }) {
            const XkType& own = *(*limit)->TypeEx();
            const int ordinal = int((*limit)->Value()->Enumeration());
            const XkType* base = own.Base();
            if (ordinal < 0 || !base || ordinal >= base->Cardinality())
                ThrowOutOfBounds((*limit)->Location);
        }
    }

    if (!XkExpressionParser::IsWord(*cursor, XkExpressionParser::Step)) {
        if (dimension && lowType.Continuous()) {
            const XkSymbolTable* symbols = TypeExprSymbols(definition);
            const XkNamedObject* step = symbols ? symbols->PredefinedKeyword(XkExpressionParser::Step) : nullptr;
            if (step)
                ThrowExpected(XkSourceLocation(*cursor), *step, definition);
            TypeExprRaise(XkSourceLocation(*cursor), "Expected %1.", QStringLiteral("step"));
        }
        TypeExprVerifyIntegerCount(lowValue, highValue, 1, span);
        return lowType.CreateSubrange(lowValue, highValue);
    }

    ++cursor;
    XkFunction::Parameter step
        = XkFunction::GetBasicExpr(XkFunction::ExpressionDimensions(dims), definition, cursor, 0);
    TypeExprHorizonStep(step, definition);
    TypeExprScalar(step, dims, definition);

    bool upperFinite = false;
    if (family == RealFamily || family == IntegerFamily) {
        if (!TypeExprFinite(lowValue))
            TypeExprRaise(lower->Location, "Lower limit must be finite when a step is given.");
        upperFinite = TypeExprFinite(highValue);
        if (family == RealFamily)
            step->PromoteToRealScalar();
        else if (step->TypeEx()->Family() == RealFamily) {
            lower->PromoteToRealScalar();
            upper->PromoteToRealScalar();
        }
    }
    step->VerifyStatic();

    const XkType& rangeType = *lower->TypeEx();
    const XkValue low = lower->Value();
    const XkValue high = upper->Value();
    if (!step->TypeEx()->CompatibleNormal(rangeType)) {
        // Calendar time stepped in months: no whole-number-of-steps test.
        if (TypeExprIsUnit(rangeType.Unit(), XkUnit::c_SecondId, true)
            && TypeExprIsUnit(step->TypeEx()->Unit(), XkUnit::c_MonthId, false))
            return rangeType.CreateSubrange(low, high, step->Value(), category);
        if (!expected)
            ThrowTypeMismatch(step->Location);
        step->HarmonizeAndVerifyCompatible(definition, *expected, true, false, false);
    }
    if (rangeType.Family() == EnumerationFamily)
        ThrowStepIllegalForEnum(upper->Location);
    const XkValue stepValue = step->Value();
    if (stepValue.IsNull() || stepValue->Sign() < 1)
        ThrowStepsizeMustBePositive(step->Location);
    if (rangeType.Family() == IntegerFamily)
        TypeExprVerifyIntegerCount(low, high, qint64(stepValue->Integer()), span);
    XkConstPtr<XkType> result = rangeType.CreateSubrange(low, high, stepValue, category);

    // The last point must land on the upper limit; a real range may miss it
    // by rounding.
    // The last point of the grid, computed from the count: a stored last
    // value may be the limit as written.
    const XkConstPtr<XkType> points = result->AsFixpoints();
    const XkValue stop = points->Countable() && points->Cardinality() > 0
        ? (*points)[unsigned(points->Cardinality() - 1)]
        : result->Stop();
    if ((upperFinite || dimension) && !TypeExprIsTrue(XkValue::IsEqValue(stop, high))) {
        bool near = false;
        if (rangeType.Family() == RealFamily) {
            auto plain = [](const XkValue& v) {
                const double x = v.IsNull() ? 0.0 : double(v->Real());
                return std::isnan(x) ? 0.0 : x;
            };
            const double s = plain(stepValue);
            near = s != 0.0 && std::fabs((plain(stop) - plain(high)) / s) < 1e-6;
        }
        if (!near)
            TypeExprRaise(step->Location, "Interval must contain a whole number of steps.");
    }
    return result;
}

// The category, dimension, cast and stages rules applied to any result.
XkConstPtr<XkType> TypeExprFinish(XkConstPtr<XkType> result, XkDefinition& definition, const XkToken* first,
    const XkToken* cursor, bool dimension, XkTypeCategory category)
{
    const XkSourceLocation whole(first, cursor - 1);
    if (category == Intervals || category == Stages || category == LockedStages) {
        static const char* const notForType[] = { "Intervals type specification not allowed for this type",
            "Stages type specification not allowed for this type",
            "Locked stages type specification not allowed for this type" };
        static const char* const stepOne[]
            = { "Intervals type specification not allowed on integer type with step equal to one",
                  "Stages type specification not allowed on integer type with step equal to one",
                  "Locked stages type specification not allowed on integer type with step equal to one" };
        static const char* const uncountable[] = { "Intervals type specification requires countable type",
            "Stages type specification requires countable type",
            "Locked stages type specification requires countable type" };
        const int which = category == Intervals ? 0 : category == Stages ? 1 : 2;
        const int family = result->Family();
        if (family != RealFamily && family != IntegerFamily)
            TypeExprRaise(whole, notForType[which]);
        if (family == IntegerFamily) {
            // Integer subsets carry no step: the step rule applies to ranges.
            const XkIntegerType* integer = dynamic_cast<const XkIntegerType*>(result.Get());
            if (integer && int(integer->StepValue()) == 1)
                TypeExprRaise(whole, stepOne[which]);
        }
        if (!result->Countable())
            TypeExprRaise(whole, uncountable[which]);
        result = category == Intervals ? result->AsIntervals()
            : category == Stages       ? result->AsStages()
                                       : result->AsLockedStages();
    } else if (category == Fixpoints) {
        result = result->AsFixpoints();
    }

    if (dimension) {
        if (!result->Countable())
            ThrowCountableTypeExpected(XkSourceLocation(*first));
        if (result->Cardinality() > c_TypeExprMaxElements)
            ThrowTooManyElements(whole);
    }

    if (category == Stages) {
        const QString stages = TypeExprWordName(definition, XkExpressionParser::Stages, "stages");
        const XkSourceLocation from(*first);
        if (result->Family() != RealFamily) {
            const XkSymbolTable* symbols = TypeExprSymbols(definition);
            const XkNamedObject* real = symbols ? symbols->PredefinedType(c_TypeExprRealType) : nullptr;
            TypeExprRaise(from, "%1 requires %2 type", stages,
                real ? XkExpressionParser::NameInMessage(*real, definition) : QStringLiteral("real"));
        }
        const XkUnit unit = result->Unit();
        if (!unit.IsNull() && unit->IsPoint())
            TypeExprRaise(from, "%1 requires non-point unit", stages);
        const XkSymbolTable* symbols = TypeExprSymbols(definition);
        XkNamedObject* horizon = symbols ? symbols->PredefinedType(c_TypeExprHorizonType) : nullptr;
        if (horizon) {
            if (&definition.Owner() == horizon)
                TypeExprRaise(whole, "%1 cannot be stages or intervals", horizon->Name());
            // A dirty horizon restarts this compile after its own.
            if (XkDefinition* source = horizon->DefinitionPtr())
                definition.AddSourceRestartIfDirty(*source);
            if (!horizon->WelldefinedStructure())
                ThrowUsingUndefinedObject(from, XkExpressionParser::NameInMessage(*horizon, definition));
            const XkType* horizonType = static_cast<const XkNamedType*>(horizon)->TypePtr();
            const XkUnit h = horizonType ? horizonType->Unit() : XkUnit();
            const bool bothBase = (TypeExprIsUnit(h, XkUnit::c_MetreId, h.IsNull() ? false : h->IsPoint())
                                      || TypeExprIsUnit(h, XkUnit::c_SecondId, h.IsNull() ? false : h->IsPoint()))
                && (TypeExprIsUnit(unit, XkUnit::c_MetreId, false) || TypeExprIsUnit(unit, XkUnit::c_SecondId, false));
            if (!h.IsNull() && !unit.IsNull() && !bothBase && !unit->Compatible(*h.AsNormal()))
                TypeExprRaise(from, "%1 requires type compatible with %2", stages,
                    XkExpressionParser::NameInMessage(*horizon, definition));
        }
    }
    return result;
}
} // namespace

XkConstPtr<XkType> XkFunction::GetTypeExprEx(XkDefinition& definition, const XkToken*& cursor, bool cast,
    bool dimension, bool wholeTypeOnly, const XkConstPtr<XkType>& expected, XkTypeCategory category)
{
    const XkToken* first = cursor;
    category = TypeExprPrefix(cursor, !cast && dimension && !wholeTypeOnly, category);

    // Subsets.
    const bool subsetWord = XkExpressionParser::IsWord(*cursor, XkExpressionParser::Subset);
    if (subsetWord || XkExpressionParser::IsWord(*cursor, XkExpressionParser::LeftBracket)) {
        if (subsetWord)
            ++cursor;
        if (cast && wholeTypeOnly)
            TypeExprRaise(XkSourceLocation(*cursor), "Subset not allowed for this type cast");
        XkConstPtr<XkType> subset = GetSubsetExpr(definition, cursor, expected, category, nullptr);
        return TypeExprFinish(subset, definition, first, cursor, dimension, category);
    }

    // "@" unit: an unbounded continuous real type in the unit.
    const XkNamedObject* at = XkExpressionParser::ObjectOf(*cursor);
    if (at && at->ObjectType() == XkNamedObject::FunctionObject && at->PredefinedId() == c_TypeExprAtFunction) {
        ++cursor;
        const XkNamedObject* unit = XkExpressionParser::ObjectOf(*cursor);
        if (!unit || unit->ObjectType() != XkNamedObject::UnitObject)
            TypeExprRaise(XkSourceLocation(*cursor), "Unit name expected.");
        if (dimension)
            ThrowCountableTypeExpected(XkSourceLocation(*first));
        // Unit objects give their unit once the unit catalogue lives in the
        // model; until then the unit is not reachable from its name.
        TypeExprRaise(XkSourceLocation(*cursor), "Unit name expected.");
    }

    ExpressionDimensions dims;
    Parameter node = GetBasicExpr(dims, definition, cursor, 0);
    XkConstPtr<XkType> result;
    if (XkExpressionParser::IsWord(*cursor, XkExpressionParser::To)) {
        result
            = TypeExprRange(node, dims, definition, first, cursor, cast, dimension, wholeTypeOnly, expected, category);
    } else {
        result = TypeExprSingle(node, cast, wholeTypeOnly);
        if (expected && !result->CompatibleNormal(*expected))
            ThrowTypeMismatch(XkSourceLocation(first, cursor - 1));
    }
    return TypeExprFinish(result, definition, first, cursor, dimension, category);
}

XkConstPtr<XkType> XkFunction::GetTypeExpr(XkDefinition& definition, const XkToken*& cursor, bool dimension,
    const XkConstPtr<XkType>& expected, XkTypeCategory category)
{
    return GetTypeExprEx(definition, cursor, false, dimension, false, expected, category);
}

XkConstPtr<XkType> XkFunction::GetTypeCastExpr(XkDefinition& definition, const XkToken*& cursor, bool wholeTypeOnly)
{
    return GetTypeExprEx(definition, cursor, true, false, wholeTypeOnly, XkConstPtr<XkType>(), OwnCategory);
}
