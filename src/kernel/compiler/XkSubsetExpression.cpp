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
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/types/XkType.h"

#include <type_traits>

namespace {
constexpr int c_SubsetExprLocked = 70;
constexpr int c_SubsetExprMaxElements = 4000000;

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
    (void)first;
    if (definer)
        result = result->WithLeftHandSide(*definer);
    return result;
}
