// Subset expressions: a bracketed list of static values, optionally after a
// category prefix and the type the values are taken from, and the subset
// types made of them for each element kind.
#include "kernel/compiler/XkSubsetExpression.h"

#include "foundation/XkException.h"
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
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/variables/XkNamedVariable.h"

#include <type_traits>

namespace {
constexpr int c_SubsetExprLocked = 70;
constexpr int c_SubsetExprMaxElements = 4000000;
constexpr int c_SubsetExprRealType = 2;
constexpr int c_SubsetExprHorizonType = 8;

bool SubsetExprFixpointsOnly(int family)
{
    return family == StringFamily || family == LogicalFamily || family == EnumerationFamily;
}

bool SubsetExprPointCategory(XkTypeCategory category)
{
    return category == OwnCategory || category == Fixpoints;
}

XkTypeCategory SubsetExprPrefix(const XkToken*& cursor, XkTypeCategory category)
{
    switch (XkExpressionParser::WordOf(*cursor)) {
    case XkExpressionParser::Intervals:
        ++cursor;
        return Intervals;
    case XkExpressionParser::Fixpoints:
        ++cursor;
        return Fixpoints;
    case XkExpressionParser::Stages:
        ++cursor;
        if (XkExpressionParser::WordOf(*cursor) == c_SubsetExprLocked) {
            ++cursor;
            return LockedStages;
        }
        return Stages;
    case c_SubsetExprLocked:
        ++cursor;
        if (XkExpressionParser::WordOf(*cursor) == XkExpressionParser::Stages)
            ++cursor;
        return LockedStages;
    default:
        return category;
    }
}

template <class T> T SubsetExprElement(const XkValue& value);
template <> XkInteger SubsetExprElement<XkInteger>(const XkValue& v)
{
    return v.IsNull() ? XkInteger::Empty : v->Integer();
}
template <> XkReal SubsetExprElement<XkReal>(const XkValue& v)
{
    return v.IsNull() ? XkReal::Empty : v->Real();
}
template <> QString SubsetExprElement<QString>(const XkValue& v)
{
    QString text;
    if (!v.IsNull())
        v.GetValue(text);
    return text;
}
template <> XkLogical SubsetExprElement<XkLogical>(const XkValue& v)
{
    return v.IsNull() ? XkLogical::Empty : v->Logical();
}
template <> XkEnumeration SubsetExprElement<XkEnumeration>(const XkValue& v)
{
    return v.IsNull() ? XkEnumeration::Empty : v->Enumeration();
}

// A variable whose value is computed once and for all: no scenario copy,
// nothing pending, no flows, a value, and either data only or code without
// dynamic, stochastic or otherwise changing properties.
bool SubsetExprConstantArray(const XkNamedVariable& variable)
{
    constexpr uint32_t changing = 0x1FFF;
    return !variable.TestFlag(XkNamedObject::c_ScenarioObject) && variable.Definition().DirtyCount() == 0
        && !variable.HasFlows() && !variable.CurrentValue().IsNull()
        && (variable.TestFlag(XkNamedObject::c_DataVariable) || (variable.PropertyBits() & changing) == 0);
}

bool SubsetExprBaseUnit(const XkUnit& unit, XkUnit::UnitId id, bool point)
{
    return !unit.IsNull() && unit->IsPoint() == point && unit->Compatible(id, point) && unit->GetFactors().size() == 1
        && unit->GetFactors().front().m_Power == 1 && XkReal::IsApproxEq(unit->Scale(), 1.0) == XkLogical::True
        && unit->Offset() == 0.0;
}

bool SubsetExprMetreOrSecond(const XkUnit& unit, bool point)
{
    return SubsetExprBaseUnit(unit, XkUnit::c_MetreId, point) || SubsetExprBaseUnit(unit, XkUnit::c_SecondId, point);
}

QString SubsetExprWordName(const XkDefinition& definition, int word, const char* english)
{
    const XkModel* model = definition.Model();
    const XkNamedObject* object = model ? model->SymbolTable().PredefinedKeyword(word) : nullptr;
    return object ? XkExpressionParser::NameInMessage(*object, definition) : QString::fromUtf8(english);
}

[[noreturn]] void SubsetExprRaise(
    const XkSourceLocation& location, const char* text, const QString& a, const QString& b = QString())
{
    QString message = XkCompilerTr(text);
    message = message.contains(QLatin1String("%2")) ? message.arg(a, b) : message.arg(a);
    throw XkCompilerException(message, location);
}

// A stages subset: real values in a unit that is no point in time and
// fits the horizon's unit. The horizon becomes a source.
void SubsetExprVerifyStages(const XkType& subset, XkDefinition& definition, const XkSourceLocation& span)
{
    const XkModel* model = definition.Model();
    const XkSymbolTable* symbols = model ? &model->SymbolTable() : nullptr;
    const QString stages = SubsetExprWordName(definition, XkExpressionParser::Stages, "stages");
    if (subset.Family() != RealFamily) {
        const XkNamedObject* real = symbols ? symbols->PredefinedType(c_SubsetExprRealType) : nullptr;
        SubsetExprRaise(span, "%1 requires %2 type", stages,
            real ? XkExpressionParser::NameInMessage(*real, definition) : QStringLiteral("real"));
    }
    const XkUnit unit = subset.Unit();
    if (!unit.IsNull() && unit->IsPoint())
        SubsetExprRaise(span, "%1 requires non-point unit", stages);
    // The horizon's own text is refused as stages when it is refreshed; it
    // must not become its own source here.
    XkNamedObject* horizon = symbols ? symbols->PredefinedType(c_SubsetExprHorizonType) : nullptr;
    if (!horizon || &definition.Owner() == horizon)
        return;
    if (XkDefinition* source = horizon->DefinitionPtr())
        definition.AddSourceRestartIfDirty(*source);
    if (!horizon->WelldefinedStructure())
        ThrowUsingUndefinedObject(span, XkExpressionParser::NameInMessage(*horizon, definition));
    const XkType* horizonType = static_cast<const XkNamedType*>(horizon)->TypePtr();
    const XkUnit h = horizonType ? horizonType->Unit() : XkUnit();
    if (h.IsNull() || unit.IsNull())
        return;
    if (SubsetExprMetreOrSecond(h, h->IsPoint()) && SubsetExprMetreOrSecond(unit, false))
        return;
    if (!unit->Compatible(*h.AsNormal()))
        SubsetExprRaise(span, "%1 requires type compatible with %2", stages,
            XkExpressionParser::NameInMessage(*horizon, definition));
}

QString SubsetExprListSeparator(const XkDefinition& definition)
{
    const XkModel* model = definition.Model();
    const XkNamedObject* comma = model ? model->SymbolTable().PredefinedKeyword(XkExpressionParser::ListSep) : nullptr;
    return comma ? XkExpressionParser::NameInMessage(*comma, definition) : QStringLiteral(",");
}
} // namespace

template <class T>
XkPtr<XkType> XkSubsetExpression::CreateSubset(
    const XkType& superset, const QVector<XkValue>& values, XkTypeCategory category)
{
    QVector<T> elements;
    elements.reserve(values.size());
    for (const XkValue& value : values)
        elements.append(SubsetExprElement<T>(value));
    const XkType& over = std::is_same_v<T, XkEnumeration> && superset.Base() ? *superset.Base() : superset;
    return XkPtr<XkType>(new XkSubsetType<T>(over, elements, category, nullptr));
}

template XkPtr<XkType> XkSubsetExpression::CreateSubset<XkInteger>(
    const XkType&, const QVector<XkValue>&, XkTypeCategory);
template XkPtr<XkType> XkSubsetExpression::CreateSubset<XkReal>(const XkType&, const QVector<XkValue>&, XkTypeCategory);
template XkPtr<XkType> XkSubsetExpression::CreateSubset<QString>(
    const XkType&, const QVector<XkValue>&, XkTypeCategory);
template XkPtr<XkType> XkSubsetExpression::CreateSubset<XkLogical>(
    const XkType&, const QVector<XkValue>&, XkTypeCategory);
template XkPtr<XkType> XkSubsetExpression::CreateSubset<XkEnumeration>(
    const XkType&, const QVector<XkValue>&, XkTypeCategory);

XkPtr<XkType> XkSubsetExpression::CreateSubset(
    int family, const XkType& superset, const QVector<XkValue>& values, XkTypeCategory category)
{
    switch (family) {
    case IntegerFamily:
        return CreateSubset<XkInteger>(superset, values, category);
    case RealFamily:
        return CreateSubset<XkReal>(superset, values, category);
    case StringFamily:
        return CreateSubset<QString>(superset, values, category);
    case LogicalFamily:
        return CreateSubset<XkLogical>(superset, values, category);
    case EnumerationFamily:
        return CreateSubset<XkEnumeration>(superset, values, category);
    default:
        throw XkSystemException(
            __LINE__, __FILE__, XkSystemException::InvalidCaseDetail(QStringLiteral("GetSubsetExpr")));
    }
}

XkConstPtr<XkType> XkFunction::GetSubsetExpr(XkDefinition& definition, const XkToken*& cursor,
    const XkConstPtr<XkType>& expected, XkTypeCategory category, XkNamedObject* definer)
{
    const XkToken* first = cursor;
    category = SubsetExprPrefix(cursor, category);

    XkConstPtr<XkType> superset;
    bool given = false;
    XkConstPtr<XkType> result;
    ExpressionDimensions dims;
    while (!result) {
        if (XkExpressionParser::IsWord(*cursor, XkExpressionParser::LeftBracket)) {
            ++cursor;
            QVector<XkValue> values;
            XkValue previous;
            while (!XkExpressionParser::IsWord(*cursor, XkExpressionParser::RightBracket)) {
                if (!values.isEmpty()) {
                    if (!XkExpressionParser::IsWord(*cursor, XkExpressionParser::ListSep))
                        ThrowListSeparatorExpected(XkSourceLocation(*cursor), SubsetExprListSeparator(definition));
                    ++cursor;
                }
                if (cursor->Type() == XkToken::EndToken)
                    ThrowValueExpected(XkSourceLocation(*cursor));
                Parameter value = GetBasicExpr(dims, definition, cursor, 0);
                value->LoadIfVariable(dims, definition, LoadVariableHint(0));
                value->VerifyValue();
                value->VerifyStatic();
                if (expected)
                    value->HarmonizeAndVerifyCompatible(definition, *expected, true, false, false);
                const XkSourceLocation& at = value->Location;
                if (!superset) {
                    const XkType& type = value->Value()->Type();
                    const int family = type.Family();
                    if (family == ErrorFamily || family == MixedFamily)
                        ThrowCompilerMessage(at, "Real, integer, list element, logical, or text expected.");
                    if (SubsetExprFixpointsOnly(family) && !SubsetExprPointCategory(category))
                        ThrowCompilerMessage(at, "This type supports only fixpoints.");
                    const XkType* of = family == EnumerationFamily ? type.Base() : type.Superset();
                    superset = XkConstPtr<XkType>(of ? of : &type);
                } else {
                    const XkType& type = *value->TypeEx();
                    if (!superset->Compatible(type)) {
                        if (superset->Family() == IntegerFamily && type.Family() == RealFamily
                            && type.HasNormalFactorlessIdentityUnit() && !given) {
                            // An integer list that meets a real becomes a real list.
                            superset = XkConstPtr<XkType>(type.Superset() ? type.Superset() : &type);
                            for (XkValue& earlier : values)
                                earlier = XkRealType::NativeBase()->CreateValue(XkReal(earlier->Integer()));
                            if (!previous.IsNull())
                                previous = values.back();
                        } else if (superset->Family() == RealFamily && superset->HasNormalFactorlessIdentityUnit()
                            && type.Family() == IntegerFamily) {
                            value->PromoteToRealScalar();
                        } else {
                            ThrowTypeMismatch(at);
                        }
                    }
                    if (!previous.IsNull() && !previous->CmpLt(*value->Value().Get()))
                        ThrowSubsetUnordered(at);
                }
                if (given && !superset->Contains(value->Value()))
                    ThrowCompilerMessage(at, "Value is outside superset");
                if (values.size() >= c_SubsetExprMaxElements)
                    ThrowTooManyElements(at);
                values.append(value->Value());
                previous = values.back();
            }
            if (!superset)
                ThrowValueExpected(XkSourceLocation(*cursor));
            ++cursor;
            result = XkSubsetExpression::CreateSubset(superset->Family(), *superset, values, category);
        } else if (given) {
            const XkModel* model = definition.Model();
            const XkNamedObject* bracket
                = model ? model->SymbolTable().PredefinedKeyword(XkExpressionParser::LeftBracket) : nullptr;
            if (bracket)
                ThrowExpected(XkSourceLocation(*cursor), *bracket, definition);
            ThrowExpected(XkSourceLocation(*cursor), QStringLiteral("["));
        } else if (const XkNamedObject* named = XkExpressionParser::ObjectOf(*cursor);
                   named && named->ObjectType() == XkNamedObject::VariableObject) {
            // The values of a constant one-dimensional array.
            Parameter node = GetBasicExpr(dims, definition, cursor, 0);
            if (node->Kind != Parameter::RParameter::KindVariable || !node->Referent)
                ThrowArrayExpected(node->Location);
            XkNamedVariable& variable = node->Referent->CastToVariable();
            definition.AddSourceRestartIfDirty(variable.Definition());
            const XkSourceLocation whole(definition.GetTokens().List());
            if (!SubsetExprConstantArray(variable))
                ThrowCompilerMessage(whole, "Only constant arrays can be converted to subset type");
            node->SimpleLoadIfVariable(definition);
            node->VerifyStatic();
            const XkValue& value = node->Value();
            if (value.IsNull() || value->DimensionCount() != 1)
                ThrowCompilerMessage(whole, "Only one-dimensional arrays can be converted to subset type");
            const int family = value->Type().Family();
            if (family == ErrorFamily || family == MixedFamily)
                ThrowCompilerMessage(whole, "Data type not supported for conversion to subset type");
            result = value->AsSubset(category);
            if (!result)
                ThrowCompilerMessage(whole, "Data type not supported for conversion to subset type");
        } else {
            // A given superset: the type the values are taken from.
            const XkToken* from = cursor;
            XkConstPtr<XkType> type
                = GetTypeExprEx(definition, cursor, false, false, false, XkConstPtr<XkType>(), category);
            const int family = type->Family();
            const XkSourceLocation span(from, cursor > from ? cursor - 1 : cursor);
            if (SubsetExprFixpointsOnly(family) && !SubsetExprPointCategory(category))
                ThrowCompilerMessage(span, "This type suppors only fixpoints.");
            if (family == ErrorFamily || family == MixedFamily)
                ThrowCompilerMessage(span, "Real, integer, list element, logical, or text expected.");
            if (type->IsSubset() && type->Superset())
                type = XkConstPtr<XkType>(type->Superset());
            superset = type;
            given = true;
        }
    }
    if (category == Stages)
        SubsetExprVerifyStages(*result, definition, XkSourceLocation(first, cursor > first ? cursor - 1 : cursor));
    if (definer)
        result = result->WithLeftHandSide(*definer);
    return result;
}
