// The text and token forms shared by all types: type and value texts,
// element texts, spans, and array values written as array literals.
#include "kernel/types/XkTypeText.h"

#include "foundation/XkException.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkDimensions.h"

// ---- Unit tokens -----------------------------------------------------------

void XkTypeText::UnitTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkUnit& unit)
{
    if (!unit.IsNull())
        unit->GetTokensDeep(tokens, space);
}

XkReal XkTypeText::DisplayValue(const XkUnit& unit, XkReal x)
{
    if (unit.IsNull() || XkReal::IsEmptyCoded(x))
        return x;
    const double display = (double(x) - unit->Offset()) / unit->Scale();
    return XkReal::IsNaN(display) && XkReal::IsEmptyCoded(x) ? x : XkReal(display);
}

void XkTypeText::UnitValueTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkUnit& unit, XkReal x)
{
    if (unit.IsNull())
        tokens.Add(space, x);
    else
        unit->GetTokensDeep(tokens, space, x);
}

// ---- Text wrappers ---------------------------------------------------------

namespace {
QString Rendered(const XkFormattingTokenlist& tokens, const XkNamedObject& context)
{
    return tokens.AsText(&context, context.Parent());
}

template <class Element>
QString ElementText(const XkType& type, const Element& element, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context)
{
    XkFormattingTokenlist tokens(context, locale, nameFormat, numberTemplate);
    tokens.SetOmitSpecialCast(nameFormat.OmitsSpecialCast());
    type.ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), element);
    return Rendered(tokens, context);
}
} // namespace

QString XkType::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
    const XkNamedObject& context) const
{
    XkFormattingTokenlist tokens(context, locale, nameFormat, numberTemplate);
    GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
    return Rendered(tokens, context);
}

QString XkType::InputTypeText(
    const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNamedObject& context) const
{
    XkFormattingTokenlist tokens(context, locale, nameFormat);
    InputTypeTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
    return Rendered(tokens, context);
}

QString XkType::ValueDimText(
    const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNamedObject& context) const
{
    XkFormattingTokenlist tokens(context, locale, nameFormat);
    ValueDimTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
    return Rendered(tokens, context);
}

QString XkType::ValueAsText(XkError element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ElementText(*this, element, locale, nameFormat, numberTemplate, context);
}

QString XkType::ValueAsText(XkReal element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ElementText(*this, element, locale, nameFormat, numberTemplate, context);
}

QString XkType::ValueAsText(XkInteger element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ElementText(*this, element, locale, nameFormat, numberTemplate, context);
}

QString XkType::ValueAsText(XkLogical element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ElementText(*this, element, locale, nameFormat, numberTemplate, context);
}

QString XkType::ValueAsText(XkEnumeration element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ElementText(*this, element, locale, nameFormat, numberTemplate, context);
}

QString XkType::ValueAsText(const QString& element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ElementText(*this, element, locale, nameFormat, numberTemplate, context);
}

QString XkType::ValueAsText(const XkValue& value, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ElementText(*this, value, locale, nameFormat, numberTemplate, context);
}

QString XkType::ElementAsText(int ordinal, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context, XkTypeCategory category) const
{
    if (category == OwnCategory)
        category = TypeCategory();
    if (category == Fixpoints)
        return ElementAsPoint(ordinal, locale, nameFormat, numberTemplate, context);
    return ElementAsInterval(ordinal, locale, nameFormat, numberTemplate, context);
}

void XkType::IntervalAsTokens(XkTokenlist& tokens, const XkValue& from, const XkValue& to) const
{
    ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), from);
    const bool same = from.IsNull() || to.IsNull() ? from.IsNull() == to.IsNull() : from->CmpEq(*to);
    if (!same) {
        tokens.AddTo(XkToken::WhiteSpaceAndAttrib::OneSpace());
        ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), to);
    }
}

// ---- Array literals --------------------------------------------------------

namespace {
using Space = XkToken::WhiteSpaceAndAttrib;

// Sets the list's omission of type notes after special values for the
// lifetime of the guard, and puts the previous setting back.
class OmitCastGuard
{
public:
    OmitCastGuard(XkTokenlist& tokens, bool omit)
        : m_Tokens(tokens)
        , m_Previous(tokens.OmitSpecialCast())
    {
        tokens.SetOmitSpecialCast(omit);
    }
    ~OmitCastGuard() { m_Tokens.SetOmitSpecialCast(m_Previous); }
    OmitCastGuard(const OmitCastGuard&) = delete;
    OmitCastGuard& operator=(const OmitCastGuard&) = delete;

private:
    XkTokenlist& m_Tokens;
    bool m_Previous;
};

class SparseKeyWriter : public XkDimensions::KeyVisitor
{
public:
    SparseKeyWriter(XkTokenlist& tokens, const XkValue::RValue& value)
        : m_Tokens(tokens)
        , m_Value(value)
    { }

    void operator()(const QVector<XkValue>& keyElements, int index) override
    {
        m_Tokens.AddBar(Space::OneLine());
        for (int i = 0; i < keyElements.size(); ++i) {
            if (i > 0)
                m_Tokens.AddListSep(Space::NoSpace());
            const Space& before = i == 0 ? Space::OneTab() : Space::OneSpace();
            const XkValue& key = keyElements.at(i);
            if (key.IsNull())
                m_Tokens.AddEmpty(before);
            else
                key->GetTokensDeep(m_Tokens, before);
        }
        m_Tokens.AddKey(Space::OneSpace());
        m_Value.ElementAsTokens(m_Tokens, Space::OneSpace(), index);
    }

private:
    XkTokenlist& m_Tokens;
    const XkValue::RValue& m_Value;
};

bool LiteralFamily(XkTypeFamily family)
{
    return family == IntegerFamily || family == RealFamily || family == LogicalFamily;
}

// The body after "{": by the first shape that applies.
void WriteArrayBody(
    XkTokenlist& tokens, const XkValue::RValue& value, const XkDimensions& dimensions, bool literal, bool mixed)
{
    const XkDimensions::RDimensions& shape = *dimensions.Get();
    if (literal) {
        shape.GetTokensDeep(tokens, Space::OneSpace(), true);
        tokens.AddBar(Space::OneSpace());
        value.ElementsAsLiterals(tokens, Space::OneSpace(), XkUnit::DefaultUnit());
        tokens.ClearLimit();
        tokens.AddRightBrace(Space::OneSpace());
        return;
    }
    OmitCastGuard omit(tokens, !mixed);
    const int count = value.CompactElementCount();
    if (shape.IsStandardVector()) {
        value.ElementsAsTokens(tokens, Space::OneSpace(), 0, shape.At(0).KeyCount());
        tokens.ClearLimit();
        tokens.AddRightBrace(Space::OneSpace());
    } else if (shape.IsStandardMatrix()) {
        const int rows = shape.At(0).KeyCount();
        const int columns = shape.At(1).KeyCount();
        for (int row = 0; row < rows; ++row) {
            if (row > 0)
                tokens.AddRow(Space::OneLine());
            value.ElementsAsTokens(tokens, Space::OneTab(), row * columns, (row + 1) * columns);
        }
        tokens.ClearLimit();
        tokens.AddRightBrace(Space::OneLine());
    } else if (shape.IsSparse()) {
        shape.GetTokensDeep(tokens, Space::OneSpace(), true);
        SparseKeyWriter writer(tokens, value);
        shape.VisitKeys(writer);
        tokens.ClearLimit();
        tokens.AddRightBrace(Space::OneLine());
    } else if (shape.Count() == 1) {
        shape.GetTokensDeep(tokens, Space::OneSpace(), true);
        tokens.AddBar(Space::OneSpace());
        value.ElementsAsTokens(tokens, Space::OneSpace(), 0, count);
        tokens.ClearLimit();
        tokens.AddRightBrace(Space::OneSpace());
    } else {
        shape.GetTokensDeep(tokens, Space::OneTab(), true);
        tokens.AddBar(Space::OneLine());
        const int run = qMax(1, shape.At(shape.Count() - 1).CompactElementCount());
        for (int start = 0; start < count; start += run) {
            if (start > 0)
                tokens.AddListSep(Space::OneLine());
            value.ElementsAsTokens(tokens, Space::OneTab(), start, qMin(count, start + run));
        }
        tokens.ClearLimit();
        tokens.AddRightBrace(Space::OneLine());
    }
}

// The type after the literal, so that the text reads back as the same type.
void WriteArrayType(XkTokenlist& tokens, const XkType& type, const XkUnit& unit, const XkValue::RValue& value)
{
    const bool hasElements = value.CompactElementCount() > 0;
    if (!tokens.IsParseable()) {
        const bool plainUnit = unit.IsNull() || unit.IsNormalFactorlessIdentity();
        if (type.Family() == RealFamily && !plainUnit
            && (!tokens.NumberTemplate().UseSpecialFormat() || !unit->CanDisplaySpecialFormat())) {
            tokens.BeginCast();
            XkTypeText::UnitTokens(tokens, Space::OneSpace(), unit);
        }
        return;
    }
    switch (type.Family()) {
    case IntegerFamily:
        tokens.AddAs(Space::OneSpace());
        tokens.AddInteger(Space::OneSpace());
        return;
    case MixedFamily:
        tokens.AddAs(Space::OneSpace());
        tokens.AddMixed(Space::OneSpace());
        return;
    case RealFamily:
        tokens.AddAs(Space::OneSpace());
        if (unit.IsNull() || unit.IsNormalFactorlessIdentity())
            tokens.AddReal(Space::OneSpace());
        else
            XkTypeText::UnitTokens(tokens, Space::OneSpace(), unit);
        return;
    case StringFamily:
        if (!hasElements) {
            tokens.AddAs(Space::OneSpace());
            tokens.AddString(Space::OneSpace());
        }
        return;
    case EnumerationFamily: {
        tokens.AddAs(Space::OneSpace());
        const XkListType* list = type.Base()->CastToList();
        const XkNamedObject* name = list->ToplevelLeftHandSide();
        if (list->Cardinality() > 0 && name) {
            tokens.Add(Space::OneSpace(), *name, false);
        } else {
            tokens.AddLeftBracket(Space::OneSpace());
            tokens.AddRightBracket(Space::NoSpace());
        }
        return;
    }
    default:
        if (hasElements && value.IsFiniteAt(0))
            return;
        tokens.AddAs(Space::OneSpace());
        if (type.Family() == ErrorFamily)
            tokens.AddError(Space::OneSpace());
        else if (type.Family() == LogicalFamily)
            tokens.AddLogical(Space::OneSpace());
        else
            type.Base()->GetTokensDeep(tokens, Space::OneSpace());
        return;
    }
}
} // namespace

void XkType::ArrayAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& array)
{
    if (array.IsNull() || array->CompactElementCount() == 0) {
        tokens.AddLeftBrace(space);
        tokens.AddRightBrace(space);
        return;
    }
    const XkDimensions dimensions = array->Dimensions();
    XkConstPtr<XkType> type(&array->Type());
    XkUnit unit = type->Unit();
    XkValue value = array;
    const bool literal
        = tokens.LiteralArrays() && !dimensions.IsEmpty() && !dimensions->IsSparse() && LiteralFamily(type->Family());
    try {
        if (type->Family() == RealFamily) {
            // Elements are written through the unit without its written
            // terms' numeric factors, so the literal reads back unchanged.
            const XkUnit trimmed = unit.TrimTerms();
            if (trimmed->Scale() != unit->Scale() || trimmed->Offset() != unit->Offset()) {
                type = type->CastToReal()->CreateWithNewUnit(trimmed);
                value = type->CreateValue(dimensions);
                value->AssignAssumingSameStructure(*array);
            }
            unit = trimmed;
        }
        tokens.AddLeftBrace(space);
        if (dimensions.IsEmpty()) {
            value->ElementsAsTokens(tokens, Space::OneSpace(), 0, value->CompactElementCount());
            tokens.ClearLimit();
            tokens.AddRightBrace(Space::OneSpace());
        } else {
            WriteArrayBody(tokens, *value, dimensions, literal, type->Family() == MixedFamily);
        }
    } catch (const XkTruncateException&) {
        tokens.ClearLimit();
        tokens.AddEllipsis(Space::OneSpace());
        tokens.AddRightBrace(Space::OneSpace());
    }
    tokens.ClearLimit();
    WriteArrayType(tokens, *type, unit, *value);
}
