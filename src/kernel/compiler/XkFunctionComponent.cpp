// Function component calls: the signature check and the return node.
#include "kernel/compiler/XkFunctionComponent.h"

#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/variables/XkNamedVariable.h"

#include <algorithm>

namespace {
// An object's name as typed in a definition of the definition's owner.
QString ComponentCallName(const XkNamedObject& object, const XkDefinition& definition)
{
    const XkNamedObject& owner = definition.Owner();
    XkModel* model = owner.Model() ? owner.Model() : object.Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return object.Name();
    return model->SymbolTable().Name(object, *language, XkNameFormat::InputDefinitionFormat(), &owner, owner.Parent());
}

[[noreturn]] void ComponentCallThrow(const XkSourceLocation& location, const QString& message)
{
    throw XkCompilerException(message, location, false, false);
}

} // namespace

void XkGetComponentFunctionSignature(
    const XkNamedObject& component, QList<XkNamedObject*>& inputs, QList<XkNamedObject*>& returns)
{
    component.GetComponentFunctionSignature(inputs, returns);
}

bool XkLessParNumber(const XkNamedObject* first, const XkNamedObject* second)
{
    return quint8(first->ParameterNumber()) < quint8(second->ParameterNumber());
}

XkFunction::Parameter XkComponentCallParameter(
    const XkSourceLocation& location, const XkNamedObject& component, XkDefinition& definition)
{
    QList<XkNamedObject*> inputs;
    QList<XkNamedObject*> returns;
    XkGetComponentFunctionSignature(component, inputs, returns);
    // Stable, so that the first of two equal numbers is reported.
    std::stable_sort(inputs.begin(), inputs.end(), XkLessParNumber);

    const QString componentName = ComponentCallName(component, definition);
    if (returns.size() > 1)
        ComponentCallThrow(location, XkCompilerTr("Component %1 has multiple return parameters.").arg(componentName));
    if (returns.isEmpty())
        ComponentCallThrow(location, XkCompilerTr("Component %1 has no return parameter.").arg(componentName));

    const XkSourceLocation whole(definition.GetTokens().List());
    for (int i = 0; i < inputs.size(); ++i) {
        const int number = inputs[i]->ParameterNumber();
        if (number <= i)
            ComponentCallThrow(
                whole, XkCompilerTr("Component %1 has duplicate input number %2.").arg(componentName).arg(i));
        if (number > i + 1)
            ComponentCallThrow(
                whole, XkCompilerTr("Component %1 has no input number %2.").arg(componentName).arg(i + 1));
    }

    XkNamedObject& result = *returns.front();
    if (!result.WelldefinedStructure())
        ComponentCallThrow(whole,
            XkCompilerTr("Return parameter %1 of component function %2 is not welldefined.")
                .arg(ComponentCallName(result, definition), componentName));

    using RParameter = XkFunction::Parameter::RParameter;
    switch (result.ObjectType()) {
    case XkNamedObject::ElementObject: {
        const XkType* list = result.ElementTypePtr();
        if (!list)
            break;
        XkFunction::Parameter node(location, result.Ordinal(), *list);
        node->PropertyBits = 0;
        return node;
    }
    case XkNamedObject::VariableObject: {
        XkNamedVariable& variable = result.CastToVariable();
        XkFunction::Parameter node(location, variable);
        node->PropertyBits = RParameter::ReadsModelData;
        if (variable.Definition().TestFlag(XkDefinition::EndSetDefinitionPending))
            node->PropertyBits |= RParameter::PendingDefinition;
        return node;
    }
    case XkNamedObject::TypeObject: {
        XkFunction::Parameter node(new RParameter(location));
        node->Kind = RParameter::KindNamedType;
        node->Referent = &result;
        return node;
    }
    default:
        break;
    }
    ComponentCallThrow(location,
        XkCompilerTr("Return value %1 or component %2 has illegal type %3.")
            .arg(ComponentCallName(result, definition), componentName, result.TypeName()));
}
