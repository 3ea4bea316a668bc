// The introspection functions: compile steps and the run-time operation of
// "level".
#include "kernel/functions/logic/XkListIntrospectionFunctions.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkLookupOps.h"
#include "kernel/functions/logic/XkPredicateFunctions.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkRealType.h"

namespace {

using ListIntroNode = XkFunction::Parameter::RParameter;

[[noreturn]] void ListIntroRaise(const XkSourceLocation& location, const QString& message)
{
    throw XkCompilerException(message, location);
}

// The type a named type, a type or a named object (through the object that
// defines its list) stands for; null for any other argument.
const XkType* ListIntroListType(const XkFunction::Parameter& argument)
{
    switch (argument->Kind) {
    case ListIntroNode::KindNamedType:
        return argument->Referent ? argument->Referent->ListTypePtr() : nullptr;
    case ListIntroNode::KindType:
        return argument->ReferentType.Get();
    case ListIntroNode::KindNamedObject: {
        const XkNamedObject* definer = argument->Referent ? argument->Referent->ListDefinerPtr() : nullptr;
        return definer ? definer->ListTypePtr() : nullptr;
    }
    default:
        return nullptr;
    }
}

bool ListIntroHasLevels(const XkType* type)
{
    return type && (type->HasLevels() || type->Hierarchical());
}

// 0 < level <= levels, both three-valued comparisons true.
void ListIntroVerifyRange(const XkFunction::Parameter& number, XkInteger level, int levels)
{
    const bool above = int(XkInteger::HardIsGt(int(level), 0)) == int(XkLogical::True);
    const bool within = int(XkInteger::HardIsLtEq(int(level), levels)) == int(XkLogical::True);
    if (!above || !within)
        ListIntroRaise(
            number->Location, XkCompilerTr("Integer between %1 and %2 expected.").arg(1).arg(levels));
}

// The ordinal of the ancestor at level k of the element at the code.
int32_t ListIntroSuperOrdinal(const XkType& list, int32_t code, int32_t level)
{
    const XkNamedObject* element = code >= 0 && code < list.Cardinality() ? list.ElementPtrAt(code) : nullptr;
    return XkSuperOrdinal(element, level);
}

} // namespace

XkFunction::Parameter XkModFun::UnitFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    XkConstPtr<XkType> type = XkArgumentType(parameters[0], "Type expected");
    if (type->Family() != RealFamily)
        type = XkConstPtr<XkType>(XkRealType::NativeBase());
    return Parameter(location, XkReal(1.0), *type);
}

XkFunction::Parameter XkModFun::TypeFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const XkConstPtr<XkType> type = XkArgumentType(parameters[0], "Value expected");
    return Parameter(location, *type, uint16_t(0));
}

XkFunction::Parameter XkModFun::ValueFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const Parameter& argument = parameters[0];
    const int kind = argument->Kind;
    if (kind == ListIntroNode::KindNamedType || kind == ListIntroNode::KindNamedObject) {
        const XkType* list = argument->Referent ? argument->Referent->ElementTypePtr() : nullptr;
        if (!list)
            ThrowCompilerMessage(argument->Location, "Element expected");
        XkValue value = list->CreateValue();
        value.MakeUnshared();
        *value = argument->Referent->Ordinal();
        return Parameter(location, value);
    }
    if (kind == ListIntroNode::KindType)
        ThrowCompilerMessage(argument->Location, "Element expected");
    return argument;
}

XkFunction::Parameter XkModFun::ToplevelFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const Parameter& argument = parameters[0];
    const XkType* type = nullptr;
    if (argument->Kind == ListIntroNode::KindValue && argument->IsConstant() && !argument->ConstValue.IsNull())
        type = &argument->ConstValue->Type();
    else
        type = ListIntroListType(argument);
    if (!type)
        ThrowCompilerMessage(argument->Location, "Type or element expected.");
    return Parameter(location, *type->Toplevel(), uint16_t(0));
}

XkFunction::Parameter XkModFun::LevelFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    parameters[0].CompileScalar(dims, definition, true);
    parameters[1].CompileIfNode(dims, definition);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::LevelFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const Parameter& number = parameters[0];
    number->VerifyStatic();
    if (XkMathCompile::ArithFamily(number) != IntegerFamily)
        ThrowIntegerExpected(number->Location);
    const XkInteger level = XkMathCompile::ArithIntegerOf(number);
    Parameter& x = parameters[1];

    if (x->Kind == ListIntroNode::KindVariable)
        x->LoadVariable(dims, definition, LoadElement);
    const int kind = x->Kind;
    if (kind == ListIntroNode::KindValue) {
        const XkType* list = x->TypeEx();
        if (!ListIntroHasLevels(list))
            ThrowCompilerMessage(x->Location, "Value type with levels expected.");
        ListIntroVerifyRange(number, level, list->Levels());
        const int32_t k = int(level) - 1;
        const XkConstPtr<XkType> levelType = list->CreateLevel(unsigned(k));
        if (levelType.IsNull())
            ListIntroRaise(x->Location, XkCompilerTr("Level %1 of index is not welldefined.").arg(int(level)));
        XkPtr<OpCodes> code(new OpCodes);
        *code += x->Code();
        XkValue prototype = levelType->CreateValue();
        if (!x->IsConstant()) {
            *code += SuperValueOp;
            code->AddPointer(list);
            *code += k;
        } else {
            if (list->Family() != EnumerationFamily)
                XK_INVALID_CALL(QStringLiteral("Compile"));
            const XkNamedObject* element = nullptr;
            const int32_t ordinal = x->ConstValue.IsNull() ? XkElementCode::Empty : int(x->ConstValue->Enumeration());
            if (ordinal >= 0 && ordinal < list->Cardinality())
                element = list->ElementPtrAt(ordinal);
            const int own = element ? element->LevelInList() : -1;
            int32_t result = XkElementCode::Empty;
            if (own >= k) {
                const XkNamedObject* ancestor = element;
                for (int up = own; up > k && ancestor; --up)
                    ancestor = ancestor->Parent();
                if (ancestor) {
                    if (XkDefinition* source = const_cast<XkNamedObject*>(ancestor)->DefinitionPtr())
                        definition.AddSourceRestartIfDirty(*source);
                    const XkValue inList = ancestor->OrdinalInList();
                    if (!inList.IsNull())
                        prototype = inList;
                    result = ListIntroSuperOrdinal(*list, ordinal, k);
                }
            }
            code = XkPtr<OpCodes>(new OpCodes);
            *code += LiteralValOp<XkEnumeration>;
            *code += result;
        }
        Parameter node(location, prototype);
        node->PropertyBits = x->PropertyBits;
        node->SourceChunks = x->SourceChunks;
        node.SetCode(code);
        return node;
    }
    if (kind == ListIntroNode::KindIndex) {
        const XkType* list = x->TypeEx();
        if (!ListIntroHasLevels(list))
            ThrowCompilerMessage(x->Location, "Index with levels expected.");
        ListIntroVerifyRange(number, level, list->Levels());
        const int32_t k = int(level) - 1;
        const XkConstPtr<XkType> levelType = list->CreateLevel(unsigned(k));
        if (levelType.IsNull())
            ListIntroRaise(x->Location, XkCompilerTr("Level %1 of index is not welldefined.").arg(int(level)));
        Parameter node = x.Clone();
        node->Location = location;
        node->LoadSuperIndex(dims, definition, x->Referent->CastToIndex(), *list, k, *levelType);
        node->Kind = ListIntroNode::KindValue;
        return node;
    }
    const XkType* list = ListIntroListType(x);
    if (!ListIntroHasLevels(list))
        ThrowCompilerMessage(x->Location, "Type with levels expected.");
    ListIntroVerifyRange(number, level, list->Levels());
    const XkConstPtr<XkType> levelType = list->CreateLevel(unsigned(int(level) - 1));
    if (levelType.IsNull())
        ListIntroRaise(x->Location, XkCompilerTr("Level %1 of type is not welldefined.").arg(int(level)));
    return Parameter(location, *levelType, uint16_t(0));
}

int32_t SuperValueOp(XkFunction::RuntimeContext& context)
{
    const XkType& list = *context.Operand<const XkType*>(8);
    int& top = context.integerStack.Top();
    top = ListIntroSuperOrdinal(list, top, context.Operand<int32_t>(16));
    return 20;
}
