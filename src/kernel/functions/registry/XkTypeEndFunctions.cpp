// The first and the last element of a type.
#include "kernel/functions/registry/XkTypeEndFunctions.h"

#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkType.h"

XkFunction::Parameter XkModFun::FirstLastFun::Compile(
    ExpressionDimensions&, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const Parameter& argument = parameters[0];
    const XkType* type = nullptr;
    if (argument->Kind == Parameter::RParameter::KindType) {
        type = argument->ReferentType.Get();
    } else if (argument->Kind == Parameter::RParameter::KindNamedType && argument->Referent) {
        auto* named = dynamic_cast<XkNamedType*>(argument->Referent);
        if (named) {
            definition.AddSourceRestartIfDirty(named->Definition());
            if (!named->WelldefinedStructure())
                ThrowUsingUndefinedObject(argument->Location, *named, definition);
            type = named->TypePtr();
        }
    }
    if (!type || !type->Countable())
        ThrowTypeExpected(argument->Location);
    const int count = type->Cardinality();
    if (count <= 0)
        return Parameter(location, type->CreateValue());
    return Parameter(location, type->CreateValue(type->CreateElement(FunctionIdentifier() == 0 ? 0 : count - 1)));
}
