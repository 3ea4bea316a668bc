// Writing a reference to what the user picked into the definition being
// edited.
#include "kernel/model/XkExpressionSelectContext.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkTemporaryObject.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkType.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkSelectionText.h"
#include "kernel/variables/XkVariableDefinition.h"

namespace {
using SelectContextSpace = XkToken::WhiteSpaceAndAttrib;

constexpr int c_SelectContextDimensionFunction = 282;

// A list element, or the span of a list type's elements, picked in a table
// of a list type.
void SelectContextListText(
    XkTokenlist& list, const XkNamedType& picked, const XkExpressionSelectInfo& info, const XkNamedObject& owner)
{
    const XkConstPtr<XkType>& type = picked.TypeDefinition().Type();
    if (!type || type->Family() != EnumerationFamily || info.Count() != 1)
        return;
    const XkExpressionSelectInfo::Dimension& entry = info.At(0);
    if (owner.Kind() != XkNamedObject::UnitObject) {
        picked.TypeDefinition().SelectSubscriptText(list, entry.First, entry.Last);
        return;
    }
    // A unit is defined over one element: a span is marked as doubtful and
    // its first element taken.
    if (entry.First < 0 || entry.First != entry.Last)
        list.AddQuestion(SelectContextSpace::NoSpace());
    if (const XkNamedObject* element = entry.First >= 0 ? type->ElementPtrAt(entry.First) : nullptr)
        list.Add(SelectContextSpace::NoSpace(), *element, false);
}

// "dimension(n, variable)" for the one whole dimension that was picked.
void SelectContextDimensionText(XkTokenlist& list, const XkNamedVariable& picked, const XkExpressionSelectInfo& info)
{
    int position = -1;
    for (int i = 0; i < info.Count(); ++i) {
        if (!info.At(i).Selected)
            continue;
        if (position >= 0)
            return;
        position = i;
    }
    if (position < 0 || !info.At(position).Whole)
        return;
    list.AddFunction(SelectContextSpace::NoSpace(), c_SelectContextDimensionFunction, "dimension");
    list.AddLeftPar(SelectContextSpace::NoSpace());
    list.Add(SelectContextSpace::NoSpace(), XkInteger(position + 1));
    list.AddListSep(SelectContextSpace::NoSpace());
    list.Add(SelectContextSpace::NoSpace(), picked, false);
    list.AddRightPar(SelectContextSpace::NoSpace());
}

void SelectContextVariableText(XkTokenlist& list, XkDefinition& edited, const QVector<int>& path,
    const XkNamedVariable& picked, const XkExpressionSelectInfo& info)
{
    if (dynamic_cast<const XkVariableDefinition::DimensionDefinition*>(&edited)
        || dynamic_cast<const XkRTypeDefinition*>(&edited)) {
        SelectContextDimensionText(list, picked, info);
        return;
    }
    const XkVariableDefinition& pickedDefinition = picked.VariableDefinition();
    if (dynamic_cast<const XkVariableDefinition*>(&edited)
        || dynamic_cast<const XkTemporaryObject::TemporaryDefinition*>(&edited)) {
        pickedDefinition.SelectSubarrayText(list, info);
        return;
    }
    if (const auto* element = dynamic_cast<const XkVariableDefinition::ElementDefinition*>(&edited)) {
        int row = -1;
        int column = -1;
        int endRow = -1;
        int endColumn = -1;
        if (!element->GetPositionInGrid(row, column, endRow, endColumn))
            row = column = -1;
        pickedDefinition.SelectSubarrayText(list, info, element->Whole().DimensionPart(), path, row, column);
    }
}
} // namespace

XkExpressionSelectContext::XkExpressionSelectContext(XkDefinition& definition)
    : m_Definition(&definition)
{ }

XkExpressionSelectContext::XkExpressionSelectContext(XkDefinition& definition, const QVector<int>& path)
    : m_Definition(&definition)
    , m_Path(path)
{ }

QString XkExpressionSelectContext::Text(
    const XkExpressionSelectInfo& info, const XkLocaleInfo& language, const XkNameFormat& format) const
{
    const XkNamedObject& owner = m_Definition->Owner();
    XkFormattingTokenlist list(owner, language, format);
    if (const XkNamedObject* picked = info.Object()) {
        if (info.Count() == 0) {
            list.Add(SelectContextSpace::NoSpace(), *picked, false);
        } else if (picked->Kind() == XkNamedObject::TypeObject) {
            if (const auto* type = dynamic_cast<const XkNamedType*>(picked))
                SelectContextListText(list, *type, info, owner);
        } else if (picked->Kind() == XkNamedObject::VariableObject) {
            if (const auto* variable = dynamic_cast<const XkNamedVariable*>(picked))
                SelectContextVariableText(list, *m_Definition, m_Path, *variable, info);
        }
    }
    if (list.IsEmpty())
        list.AddQuestion(SelectContextSpace::NoSpace());
    list.Finalize();
    return list.AsText(&owner, owner.Parent());
}

XkExpressionSelectContext XkNamedObject::GetSelectContext()
{
    return XkExpressionSelectContext(Definition());
}
