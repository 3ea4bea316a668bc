// The compile steps of name and of the text conversion.
#include "kernel/functions/registry/XkNameFunctions.h"

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionNaming.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/registry/XkEvalFunction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkNumberTemplate.h"

namespace {

using NamingNode = XkFunction::Parameter::RParameter;

template <class T> XkFunction::Operation NamingOperationOf(bool array)
{
    return array ? &ArrayValNameOp<T> : &ValNameOp<T>;
}

// ValNameOp or, for an array, ArrayValNameOp of the family's kind.
XkFunction::Operation NamingOperation(int family, bool array)
{
    switch (family) {
    case ErrorFamily:
        return NamingOperationOf<XkError>(array);
    case MixedFamily:
        return NamingOperationOf<XkValue>(array);
    case IntegerFamily:
        return NamingOperationOf<XkInteger>(array);
    case RealFamily:
        return NamingOperationOf<XkReal>(array);
    case StringFamily:
        return NamingOperationOf<QString>(array);
    case LogicalFamily:
        return NamingOperationOf<XkLogical>(array);
    default:
        return NamingOperationOf<XkEnumeration>(array);
    }
}

bool NamingIsObject(const NamingNode& node)
{
    switch (node.Kind) {
    case NamingNode::KindVariable:
    case NamingNode::KindIndex:
    case NamingNode::KindUnit:
    case NamingNode::KindUnitOffset:
    case NamingNode::KindNamedType:
    case NamingNode::KindNamedObject:
        return node.Referent != nullptr;
    default:
        return false;
    }
}

// A value node of the text and the given code.
XkFunction::Parameter NamingResult(
    const XkSourceLocation& location, const QString& text, const XkPtr<XkFunction::OpCodes>& code, uint32_t bits)
{
    XkFunction::Parameter result(location);
    result->Kind = NamingNode::KindValue;
    result->ConstValue = XkStringType::NativeBase()->CreateValue(text);
    result->PropertyBits = bits;
    result.SetCode(code);
    return result;
}

} // namespace

XkFunction::Parameter XkModFun::NamingFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    VerifyParameterCount(location, parameters);
    {
        ExpressionDimensions nested(dims, true);
        Parameter& subject = parameters[0];
        subject.CompileIfNode(nested, definition);
        const bool text = FunctionIdentifier() == 363;
        switch (subject->Kind) {
        case NamingNode::KindValue:
            if (nested.DimensionCount() > 0 && subject->ConstValue->DimensionCount() == 0)
                subject->LoadArray(nested);
            break;
        case NamingNode::KindVariable:
            if (text)
                subject->LoadIfVariable(nested, definition, LoadWholeArray);
            break;
        case NamingNode::KindIndex:
            if (text)
                subject->LoadIndex(definition);
            break;
        case NamingNode::KindUnit:
        case NamingNode::KindUnitOffset:
            if (text)
                subject->LoadIfVariable(nested, definition, LoadElement);
            break;
        case NamingNode::KindNamedType:
        case NamingNode::KindType:
            break;
        default:
            if (text)
                ThrowCompilerMessage(subject->Location, "Value or type expected");
            break;
        }
    }
    for (int i = 1; i < parameters.size() && i < 6; ++i)
        parameters[i].CompileScalar(dims, definition, true);
    if (parameters.size() == 7)
        parameters[6].CompileIfNode(dims, definition);
    return Compile(dims, definition, location, parameters, 0);
}

XkModFun::NamingFun::Options XkModFun::NamingFun::CompileOptions(
    XkDefinition& definition, Parameters& parameters, OpCodes& code) const
{
    Options options;
    options.shortForm = XkElementCode::Indefinite;
    const int n = int(parameters.size());
    if (n == 7) {
        const Parameter& scope = parameters[6];
        if (scope->Kind == NamingNode::KindValue || scope->Kind == NamingNode::KindIndex || !NamingIsObject(*scope))
            ThrowCompilerMessage(scope->Location, "Object expected");
        options.scope = scope->Referent;
    }
    for (int i = std::min(n, 6) - 1; i >= 1; --i) {
        Parameter& option = parameters[i];
        if (i == 1) {
            option->HarmonizeAndVerifyStringScalar(definition);
            parameters.ValueAt(1, options.language);
        } else {
            option->HarmonizeAndVerifyLogicalScalar(definition);
            XkLogical flag;
            parameters.ValueAt(i, flag);
            const bool set = int(flag) == int(XkLogical::True);
            switch (i) {
            case 2:
                options.shortForm = int(flag);
                break;
            case 3:
                options.plural = set;
                break;
            case 4:
                options.quote = set;
                break;
            default:
                options.path = set;
                break;
            }
        }
        options.bits |= option->PropertyBits;
    }
    for (int i = 1; i < n; ++i) {
        if (i == 6) {
            code += &PushObjectOp;
            code.AddPointer(options.scope);
        } else {
            code += parameters[i]->Code();
        }
    }
    return options;
}

void XkModFun::NamingFun::AppendValueName(
    OpCodes& code, const Parameter& subject, const XkDefinition& definition, int n)
{
    const XkValue& value = subject->ConstValue;
    const int family = int(value->Type().Family());
    if (value->DimensionCount() > 0) {
        code += NamingOperation(family, true);
        code += new OpCodes::OwnedDimensionsObject(value->Dimensions());
    } else {
        code += NamingOperation(family, false);
    }
    code += new OpCodes::OwnedTypeObject(value->Type());
    code.AddPointer(&definition.Owner());
    code.Reserve(1)[0] = char(n);
}

XkFunction::Parameter XkModFun::NameFun::Compile(
    ExpressionDimensions&, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int n = int(parameters.size());
    const Parameter& subject = parameters[0];
    XkPtr<OpCodes> options(new OpCodes);
    const Options given = CompileOptions(definition, parameters, *options);
    const XkModel& model = *Model();
    const XkSymbolTable& table = model.SymbolTable();
    const XkNamedObject& owner = definition.Owner();
    const auto naming = [&](const XkNamedObject* named, bool list) {
        XkNamingOptions chosen = XkNamingOptionsOf(model, &owner, n, list, given.language, given.shortForm,
            given.plural, given.quote, given.path, given.scope);
        // At compile time a language the model lacks keeps the current one.
        if (!chosen.language)
            chosen.language = table.Locales().Current();
        if (named && !given.scope)
            chosen.scope = owner.Parent();
        return chosen;
    };
    XkPtr<OpCodes> code(new OpCodes);
    uint32_t bits = given.bits | NamingNode::ReadsModelData;
    QString text;
    if (NamingIsObject(*subject)) {
        const XkNamedObject& object = *subject->Referent;
        const XkNamingOptions chosen = naming(&object, object.HasOrdinal());
        text = table.Name(object, *chosen.language, chosen.format, nullptr, chosen.scope);
        *code += *options;
        *code += &ObjNameOp;
        code->AddPointer(&object);
        code->Reserve(1)[0] = char(n);
    } else if (subject->Kind == NamingNode::KindType) {
        const XkType& type = *subject->ReferentType;
        const XkNamingOptions chosen = naming(nullptr, type.Family() == EnumerationFamily);
        text = type.Text(*chosen.language, chosen.format, XkNumberTemplate(), *chosen.scope);
        *code += *options;
        *code += &TypeNameOp;
        *code += new OpCodes::OwnedTypeObject(type);
        code->AddPointer(&owner);
        code->Reserve(1)[0] = char(n);
    } else {
        const XkValue& value = subject->Value();
        const XkNamingOptions chosen = naming(nullptr, value->Type().Family() == EnumerationFamily);
        text = value.Text(*chosen.language, chosen.format, XkNumberTemplate(), chosen.scope ? chosen.scope : &owner);
        bits |= subject->PropertyBits;
        *code += subject->Code();
        *code += *options;
        AppendValueName(*code, subject, definition, n);
    }
    Parameter result = NamingResult(location, text, code, bits);
    for (const Parameter& argument : parameters)
        result->SourceChunks.unite(argument->SourceChunks);
    return result;
}

XkFunction::Parameter XkModFun::TextFun::Compile(
    ExpressionDimensions&, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int n = int(parameters.size());
    Parameter& subject = parameters[0];
    XkPtr<OpCodes> options(new OpCodes);
    const Options given = CompileOptions(definition, parameters, *options);
    const XkModel& model = *Model();
    const XkNamedObject& owner = definition.Owner();
    uint32_t bits = given.bits;
    for (const Parameter& argument : parameters)
        bits |= argument->PropertyBits;
    // The language at compile time follows eval: empty or unknown means
    // English.
    XkNamingOptions chosen = XkNamingOptionsOf(model, &owner, n, false, given.language, given.shortForm, given.plural,
        given.quote, given.path, given.scope);
    chosen.language = &XkModFun::EvalFun::Locale(model.SymbolTable(), given.language);
    const XkNamedObject& seenFrom = given.scope ? *given.scope : owner;
    XkPtr<OpCodes> code(new OpCodes);
    QString text;
    const XkType* type = nullptr;
    if (subject->Kind == NamingNode::KindNamedType) {
        auto* named = dynamic_cast<XkNamedType*>(subject->Referent);
        type = named ? named->TypePtr() : nullptr;
    } else if (subject->Kind == NamingNode::KindType) {
        type = subject->ReferentType.Get();
    }
    Parameter result;
    if (type) {
        text = type->ValueDimText(*chosen.language, chosen.format, seenFrom);
        *code += *options;
        *code += &TypeTextOp;
        *code += new OpCodes::OwnedTypeObject(*type);
        code->AddPointer(&owner);
        code->Reserve(1)[0] = char(n);
        result = NamingResult(location, text, code, bits);
    } else {
        const XkValue& value = subject->Value();
        text = value.Text(*chosen.language, chosen.format, XkNumberTemplate(), seenFrom);
        if ((bits & NamingNode::c_NonConstantBits) == 0) {
            result = Parameter(location, text);
        } else {
            *code += subject->Code();
            *code += *options;
            AppendValueName(*code, subject, definition, n);
            result = NamingResult(location, text, code, bits);
        }
    }
    for (const Parameter& argument : parameters)
        result->SourceChunks.unite(argument->SourceChunks);
    return result;
}

void XkNameOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    Code::RegisterEntrySize(&ObjNameOp, 17);
    Code::RegisterEntrySize(&TypeNameOp, 33);
    Code::RegisterEntrySize(&TypeTextOp, 33);
    Code::RegisterEntrySize(&PushObjectOp, 16);
    for (int family = 0; family <= EnumerationFamily; ++family) {
        Code::RegisterEntrySize(NamingOperation(family, false), 33);
        Code::RegisterEntrySize(NamingOperation(family, true), 49);
    }
}
