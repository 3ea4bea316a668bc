// The unit operators: compilation of "@".
#include "kernel/functions/math/XkUnitFunctions.h"

#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/math/XkArithmeticFunctions.h"
#include "kernel/functions/math/XkArithmeticOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnitDefinition.h"

XkFunction::Parameter XkModFun::AtFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    const Parameter& number = parameters[0];
    const Parameter& unitName = parameters[1];
    using Node = Parameter::RParameter;
    const XkUnitDefinition* unitDefinition = nullptr;
    if ((unitName->Kind == Node::KindUnit || unitName->Kind == Node::KindUnitOffset) && unitName->Referent)
        unitDefinition = dynamic_cast<const XkUnitDefinition*>(unitName->Referent->DefinitionPtr());
    if (!unitDefinition || unitDefinition->UnitPtr().IsNull())
        ThrowUnitExpected(unitName->Location);

    const int family = FamilyOf(number);
    if (family != IntegerFamily && family != RealFamily)
        ThrowRealOrIntegerExpected(number->Location);
    const XkType* numberType = number->TypeEx();
    if (numberType && !numberType->HasNormalFactorlessIdentityUnit())
        ThrowUnitlessExpected(number->Location);

    const XkUnit unit = unitDefinition->Unit();
    const XkUnit point = unit->IsPoint() ? unit : unit.DerivePointUnit();
    const XkConstPtr<XkType> type = XkRealType::Create(
        point, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    const double scale = point->Scale();
    const double offset = point->Offset();

    if (parameters.Constant()) {
        const double x = double(number->Value()->CastToReal());
        return FoldedResult(location, type->CreateValueFromReal(XkReal(x * scale + offset)), parameters);
    }
    XkPtr<OpCodes> code(new OpCodes);
    AppendOperand(*code, number, true);
    AppendOperand(*code, Parameter(location, XkReal(scale)), true);
    *code += MulRow<XkReal, XkReal, XkReal>[ScalarScalarShape];
    AppendOperand(*code, Parameter(location, XkReal(offset)), true);
    *code += AddRow<XkReal, XkReal, XkReal>[ScalarScalarShape];
    Parameters numberOnly;
    numberOnly.append(number);
    return RuntimeResult(location, type->CreateValueFromReal(XkReal(0.0)), code, numberOnly);
}
