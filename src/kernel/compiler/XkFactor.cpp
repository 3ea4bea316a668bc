// The factor reader: literals, names of model objects (variables with their
// subscripts, types with an element position, list elements), calls with
// the if form, bracketed expressions; and IndexTypeOp, the element of a type
// at a position computed at run time.
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>

// ---------------------------------------------------------------------------
// IndexTypeOp
// ---------------------------------------------------------------------------
template <class T> int32_t IndexTypeOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    const int position = context.integerStack.Pop();
    const int cardinality = type.Cardinality();
    bool inside;
    if (XkInteger(position).IsSpecial() || XkInteger(cardinality).IsSpecial())
        inside = XkLogical::And(XkInteger::HardIsGt(position, 0), XkInteger::HardIsLtEq(position, cardinality))
            == XkLogical::True;
    else
        inside = position > 0 && position <= cardinality;
    if constexpr (std::is_same_v<T, XkReal>) {
        context.realStack.Push(inside ? double(type[unsigned(position - 1)]->Real()) : XkReal::NativeEmpty);
    } else if constexpr (std::is_same_v<T, QString>) {
        context.PushText(inside ? type[unsigned(position - 1)]->String() : QString());
    } else {
        int element = int(XkInteger::Empty);
        if (inside) {
            const XkValue value = type[unsigned(position - 1)];
            if constexpr (std::is_same_v<T, XkInteger>)
                element = int(value->Integer());
            else if constexpr (std::is_same_v<T, XkLogical>)
                element = int(value->Logical());
            else if constexpr (std::is_same_v<T, XkEnumeration>)
                element = int(value->Enumeration());
            else
                element = int(value->Error());
        }
        context.integerStack.Push(element);
    }
    return 16;
}

template int32_t IndexTypeOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t IndexTypeOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t IndexTypeOp<XkLogical>(XkFunction::RuntimeContext&);
template int32_t IndexTypeOp<XkEnumeration>(XkFunction::RuntimeContext&);
template int32_t IndexTypeOp<XkError>(XkFunction::RuntimeContext&);
template int32_t IndexTypeOp<QString>(XkFunction::RuntimeContext&);

// ---------------------------------------------------------------------------
// The factor reader
// ---------------------------------------------------------------------------
namespace {
using FactorWord = XkExpressionParser::Word;
using FactorParameter = XkFunction::Parameter;
using FactorParameters = XkFunction::Parameters;
using FactorDimensions = XkFunction::ExpressionDimensions;

constexpr int c_FactorIf = 123;
constexpr int c_FactorName = 362;
constexpr int c_FactorText = 363;
constexpr int c_FactorObjectId = 404;
constexpr int c_FactorMid = 269;
constexpr quint32 c_FactorLiteralOnly = 0x400;

[[noreturn]] void FactorRaise(
    const XkSourceLocation& location, const char* text, const char* comment, const QString& argument = QString())
{
    QString message = QCoreApplication::translate("QObject", text, comment);
    if (message.contains(QLatin1String("%1")))
        message = message.arg(argument);
    throw XkCompilerException(message, location);
}

XkModel& FactorModel(const XkDefinition& definition)
{
    XkModel* model = definition.Model();
    if (!model)
        ThrowInternalError(XkSourceLocation(), QStringLiteral("definition without model"));
    return *model;
}

// "Expected %1." naming a reserved word; its English name when the model
// lacks the word.
[[noreturn]] void FactorExpectedWord(
    const XkSourceLocation& location, XkDefinition& definition, FactorWord word, const char* english)
{
    if (XkNamedObject* keyword = FactorModel(definition).SymbolTable().PredefinedKeyword(word))
        ThrowExpected(location, *keyword, definition);
    FactorRaise(location, "Expected %1.", "exception", QString::fromUtf8(english));
}

// "%1 expected." with the name of "then".
[[noreturn]] void FactorThenExpected(const XkSourceLocation& location, XkDefinition& definition)
{
    const XkNamedObject* then = FactorModel(definition).SymbolTable().PredefinedKeyword(FactorWord::Then);
    ThrowExpected(location, then ? XkExpressionParser::NameInMessage(*then, definition) : QStringLiteral("then"));
}

XkSourceLocation FactorSpan(const XkToken* first, const XkToken* last)
{
    return XkSourceLocation(first, last);
}

const XkFunction* FactorFunctionOfName(XkNamedObject& object)
{
    if (object.ObjectType() == XkNamedObject::FunctionObject)
        return &object.CastToFunction();
    XkNamedObject* linked = object.FunctionObjectPtr();
    return linked ? &linked->CastToFunction() : nullptr;
}

int FactorFunctionId(XkNamedObject& object)
{
    if (object.ObjectType() == XkNamedObject::FunctionObject)
        return object.PredefinedId();
    XkNamedObject* linked = object.FunctionObjectPtr();
    return linked ? linked->PredefinedId() : -1;
}

// Whether the argument at the position of a call of the function is passed
// as the object it names.
bool FactorTakesObject(int functionId, int position)
{
    return (position == 0 && (functionId == c_FactorName || functionId == c_FactorObjectId))
        || (position == 1 && functionId == c_FactorObjectId)
        || (position == 6 && (functionId == c_FactorName || functionId == c_FactorText));
}

// Arguments after an opening "(" at open, separated by ","; the closing ")"
// is consumed. skipFirst: the first argument is passed over unread and a
// placeholder takes its place.
void FactorArguments(FactorDimensions& dims, XkDefinition& definition, const XkToken*& cursor, const XkToken* open,
    FactorParameters& arguments, int functionId, bool skipFirst = false, const XkToken** skipped = nullptr)
{
    if (XkExpressionParser::IsWord(*cursor, FactorWord::RightPar)) {
        ++cursor;
        return;
    }
    for (;;) {
        if (skipFirst && arguments.isEmpty()) {
            if (skipped)
                *skipped = cursor;
            const XkSourceLocation location(*cursor);
            XkTokens::SkipParameter(cursor);
            arguments.append(FactorParameter(location));
        } else {
            // A name token is never the last token: the end token follows it.
            XkNamedObject* object = XkExpressionParser::ObjectOf(*cursor);
            if (object && FactorTakesObject(functionId, int(arguments.size()))
                && object->ObjectType() != XkNamedObject::ReservedWordObject
                && (XkExpressionParser::IsWord(cursor[1], FactorWord::ListSep)
                    || XkExpressionParser::IsWord(cursor[1], FactorWord::RightPar))) {
                arguments.append(FactorParameter(XkSourceLocation(*cursor), *object));
                ++cursor;
            } else {
                arguments.append(XkFunction::GetExprTree(dims, definition, cursor, 0));
            }
        }
        if (XkExpressionParser::IsWord(*cursor, FactorWord::ListSep)) {
            ++cursor;
            continue;
        }
        if (XkExpressionParser::IsWord(*cursor, FactorWord::RightPar)) {
            ++cursor;
            return;
        }
        if (cursor->Type() == XkToken::EndToken)
            ThrowUnmatchedParenthesis(XkSourceLocation(*open));
        FactorExpectedWord(XkSourceLocation(*cursor), definition, FactorWord::ListSep, ",");
    }
}

// A call of "mid" whose first argument is already read; the cursor is on "(".
FactorParameter FactorMidCall(FactorDimensions& dims, XkDefinition& definition, const XkToken*& cursor,
    FactorParameter first, const XkSourceLocation& location)
{
    const XkNamedObject* mid = FactorModel(definition).SymbolTable().PredefinedFunction(c_FactorMid);
    if (!mid)
        ThrowFactorExpected(XkSourceLocation(*cursor));
    const XkToken* open = cursor;
    ++cursor;
    FactorParameters arguments { std::move(first) };
    FactorArguments(dims, definition, cursor, open, arguments, c_FactorMid);
    return const_cast<XkNamedObject*>(mid)->CastToFunction().CompileToNode(location, arguments);
}

// The branches of the if form after the condition; the cursor is on the
// word that should be "then".
void FactorIfBranches(
    FactorDimensions& dims, XkDefinition& definition, const XkToken*& cursor, FactorParameters& arguments)
{
    if (!XkExpressionParser::IsWord(*cursor, FactorWord::Then))
        FactorThenExpected(XkSourceLocation(*cursor), definition);
    ++cursor;
    arguments.append(XkFunction::GetExprTree(dims, definition, cursor, 0));
    if (XkExpressionParser::IsWord(*cursor, FactorWord::Else)) {
        ++cursor;
        arguments.append(XkFunction::GetExprTree(dims, definition, cursor, 0));
        if (XkExpressionParser::IsWord(*cursor, FactorWord::Except) || XkExpressionParser::IsErrorTypeName(*cursor)) {
            ++cursor;
            arguments.append(XkFunction::GetExprTree(dims, definition, cursor, 0));
        }
    }
    if (XkExpressionParser::IsWord(*cursor, FactorWord::Endif))
        ++cursor;
}

FactorParameter FactorCall(FactorDimensions& dims, XkDefinition& definition, const XkToken*& cursor,
    XkNamedObject& object, const XkFunction& function)
{
    const XkToken* name = cursor;
    if (!function.IsFunction())
        ThrowOperatorUsedAsFunction(XkSourceLocation(*name), XkExpressionParser::NameInMessage(object, definition));
    const int functionId = FactorFunctionId(object);
    FactorParameters arguments;
    ++cursor;
    if (!XkExpressionParser::IsWord(*cursor, FactorWord::LeftPar)) {
        if (functionId == c_FactorIf) {
            arguments.append(XkFunction::GetExprTree(dims, definition, cursor, 0));
            FactorIfBranches(dims, definition, cursor, arguments);
        }
    } else {
        const XkToken* open = cursor;
        ++cursor;
        // The first pass over delays compiles them without their input.
        // Only a call with all its arguments (the last being the initial
        // value) can do without its input: for a shorter one it is read after
        // all.
        const bool delayed = XkModel::c_CompileFirstPartOfDelaysOnly && function.HasDelayedFirstPar();
        const XkToken* input = nullptr;
        FactorArguments(dims, definition, cursor, open, arguments, functionId, delayed, &input);
        if (input && unsigned(arguments.size()) < function.MaxParCount())
            arguments[0] = XkFunction::GetExprTree(dims, definition, input, 0);
        if (functionId == c_FactorIf && arguments.size() == 1) {
            // if (q) and w then ...: the bracket was only the start of the
            // condition.
            if (!XkExpressionParser::IsWord(*cursor, FactorWord::Then))
                arguments[0] = XkFunction::GetTailExpr(dims, definition, cursor, arguments[0], 0);
            FactorIfBranches(dims, definition, cursor, arguments);
        }
    }
    const XkSourceLocation location = FactorSpan(name, cursor - 1);
    if (unsigned(arguments.size()) > function.MaxParCount())
        ThrowTooManyParameters(location);
    if (unsigned(arguments.size()) < function.MinParCount())
        ThrowTooFewParameters(location);
    return function.CompileToNode(location, arguments);
}

FactorParameter FactorParenthesised(FactorDimensions& dims, XkDefinition& definition, const XkToken*& cursor)
{
    const XkToken* open = cursor;
    ++cursor;
    FactorParameter node = XkFunction::GetExprTree(dims, definition, cursor, 0);
    if (XkExpressionParser::IsWord(*cursor, FactorWord::RightPar)) {
        ++cursor;
        return node;
    }
    if (XkExpressionParser::IsWord(*cursor, FactorWord::ListSep))
        FactorExpectedWord(XkSourceLocation(*cursor), definition, FactorWord::RightPar, ")");
    ThrowUnmatchedParenthesis(XkSourceLocation(*open));
}

// T(i): the element of a type at a position; the cursor is on "(".
FactorParameter FactorElementByPosition(FactorDimensions& dims, XkDefinition& definition, const XkToken*& cursor,
    const XkToken* name, const XkNamedType& namedType)
{
    const XkToken* open = cursor;
    ++cursor;
    FactorParameter position = XkFunction::GetBasicExpr(dims, definition, cursor, 0);
    if (!XkExpressionParser::IsWord(*cursor, FactorWord::RightPar))
        ThrowUnmatchedParenthesis(XkSourceLocation(*open));
    position->LoadIfVariable(dims, definition, XkFunction::LoadElement);
    position->HarmonizeAndVerifyIntegerScalar(definition);
    const XkType* type = namedType.TypePtr();
    if (!type || !type->Countable())
        ThrowCountableTypeExpected(XkSourceLocation(*name));

    const XkValue known = position->IsConstant() ? position->ValueEx() : XkValue();
    const int i = known.IsNull() ? int(XkInteger::Empty) : int(known->Integer());
    const int cardinality = type->Cardinality();
    const bool inside
        = XkLogical::And(XkInteger::HardIsGt(i, 0), XkInteger::HardIsLtEq(i, cardinality)) == XkLogical::True;
    const XkValue value = inside ? (*type)[unsigned(i - 1)] : type->CreateIndefiniteValue();

    if (position->PropertyBits & XkFunction::Parameter::RParameter::c_NonConstantBits) {
        XkFunction::Operation operation = nullptr;
        switch (type->Family()) {
        case RealFamily:
            operation = IndexTypeOp<XkReal>;
            break;
        case IntegerFamily:
            operation = IndexTypeOp<XkInteger>;
            break;
        case LogicalFamily:
            operation = IndexTypeOp<XkLogical>;
            break;
        case EnumerationFamily:
            operation = IndexTypeOp<XkEnumeration>;
            break;
        case ErrorFamily:
            operation = IndexTypeOp<XkError>;
            break;
        case StringFamily:
            operation = IndexTypeOp<QString>;
            break;
        default:
            FactorRaise(XkSourceLocation(*name), "Cannot index type %1", nullptr,
                XkExpressionParser::NameInMessage(namedType, definition));
        }
        position->ConstValue = value;
        XkFunction::OpCodes& code = position->Code();
        code += operation;
        code.AddPointer(type);
        // The code keeps the type it points to alive.
        code += OwnedOp;
        code += new XkFunction::OpCodes::OwnedTypeObject(*type);
        ++cursor;
        return position;
    }
    ++cursor;
    return FactorParameter(XkSourceLocation(*name), value);
}

// The variable road: a plain reference, or explicit subscripts.
FactorParameter FactorVariable(
    FactorDimensions& dims, XkDefinition& definition, const XkToken*& cursor, XkNamedVariable& variable)
{
    const XkToken* name = cursor;
    const XkSourceLocation nameLocation(*name);
    ++cursor;
    const bool history = XkExpressionParser::IsWord(*cursor, FactorWord::Tilde);
    const bool sample = XkExpressionParser::IsWord(*cursor, FactorWord::Question);
    if (history || sample) {
        const XkSourceLocation location(*cursor);
        const QString variableName = XkExpressionParser::NameInMessage(variable, definition);
        if (variable.TestFlag(XkNamedObject::c_ScenarioObject))
            ThrowIntrospectionIntoArchive(location, variableName);
        if (variable.FarthestEnclosingTemplatePtr())
            throw XkCompilerException(
                QCoreApplication::translate("QObject", "Introspection cannot be used inside template %1.", "exception")
                    .arg(variableName),
                location, false, false, true);
        if (sample)
            FactorRaise(location, "Introspection requires stochastic model.", nullptr);
        if ((variable.PropertyBits() & 0x600) == 0)
            ThrowVariableNotDynamic(location, variableName);
        // Reading a variable's history joins with the history loads.
        ThrowFactorExpected(location);
    }

    const XkDimensions dimensions = variable.Dimensions();
    const int count = dimensions.Count();
    FactorParameter node(nameLocation, variable);
    if (!XkExpressionParser::IsWord(*cursor, FactorWord::LeftPar))
        return node;
    if (count == 0) {
        const XkType* type = node->TypeEx();
        if (type && type->Family() == StringFamily)
            return FactorMidCall(dims, definition, cursor, node, nameLocation);
        FactorRaise(nameLocation, "Scalar variable %1 cannot have subscript.", "exception",
            XkExpressionParser::NameInMessage(variable, definition));
    }

    const XkToken* open = cursor;
    ++cursor;
    FactorParameters subscripts;
    unsigned int indexCount = 0;
    for (;;) {
        if (subscripts.size() >= count)
            ThrowTooManySubscripts(XkSourceLocation(*cursor));
        subscripts.append(XkFunction::GetSubscript(
            dims, definition, cursor, dimensions->At(int(subscripts.size())), false, indexCount));
        if (!XkExpressionParser::IsWord(*cursor, FactorWord::ListSep))
            break;
        ++cursor;
    }
    if (indexCount > 0) {
        // The "index" subscripts name the loop dimensions: all of them.
        dims.MayAddDimensions = false;
        if (int(indexCount) < dims.DimensionCount()) {
            const XkNamedObject* index = FactorModel(definition).SymbolTable().PredefinedKeyword(FactorWord::Index);
            FactorRaise(XkSourceLocation(*cursor), "Too few %1 subscripts", nullptr,
                index ? XkExpressionParser::NameInMessage(*index, definition) : QStringLiteral("index"));
        }
    }
    if (!XkExpressionParser::IsWord(*cursor, FactorWord::RightPar))
        ThrowUnmatchedParenthesis(XkSourceLocation(*open));
    if (subscripts.size() < count)
        FactorRaise(XkSourceLocation(*cursor), "Too few subscripts.", "exception");
    const XkSourceLocation location = FactorSpan(name, cursor);
    ++cursor;
    return FactorParameter(
        location, variable, subscripts, definition, dimensions, false, false, false, dims.SingleEvaluation);
}

// While the undo manager replays units, list elements may be dirty: the
// compile must still find them.
bool FactorElementPassesWhileReplaying(const XkNamedObject& element)
{
    if (element.ObjectType() != XkNamedObject::ElementObject)
        return false;
    const XkModel* model = element.Model();
    return model && model->Owner().UndoManager().Mode() != XkUndoManager::Normal;
}

bool FactorIsTemplateOutsider(const XkNamedObject& object, const XkDefinition& definition)
{
    const XkNamedObject* objectTemplate = object.FarthestEnclosingTemplatePtr();
    if (!objectTemplate)
        return false;
    return definition.Owner().FarthestEnclosingTemplatePtr() != objectTemplate;
}

// A unit name stands for one of the unit: its scale as a real in the unit's
// normal form (a point unit reads as its normal form). The node keeps the
// unit object for the operators that want the unit itself ("@").
FactorParameter FactorUnit(const XkSourceLocation& location, XkNamedObject& unit, const XkDefinition& definition)
{
    const auto* unitDefinition = dynamic_cast<const XkUnitDefinition*>(unit.DefinitionPtr());
    // A unit defined through itself ("2 widget" as widget's definition, or
    // "." for the unit itself) is circular: compiled against its last unit it
    // would grow by its factor with each recompile. Only the definition that
    // is the own name alone makes a base unit, and it never reaches here.
    if (!unitDefinition || unitDefinition->UnitPtr().IsNull() || &unit == &definition.Owner())
        ThrowUsingUndefinedObject(location, unit, definition);
    XkUnit normal = unitDefinition->Unit();
    if (normal->IsPoint())
        normal = normal.AsNormal();
    const XkConstPtr<XkType> type = XkRealType::Create(
        normal, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    FactorParameter node(location, XkReal(normal->Scale()), *type);
    node->Kind = XkFunction::Parameter::RParameter::KindUnit;
    node->Referent = &unit;
    const XkUnitDefinition* currency = nullptr;
    int power = 0;
    if (normal->GetFactors().HasCurrencyFactor(currency, power))
        node->PropertyBits |= XkFunction::Parameter::RParameter::DependsOnCurrency;
    return node;
}

FactorParameter FactorName(FactorDimensions& dims, XkDefinition& definition, const XkToken*& cursor)
{
    const XkToken* name = cursor;
    const XkSourceLocation location(*name);
    XkNamedObject& object = *XkExpressionParser::ObjectOf(*name);

    if (const XkFunction* function = FactorFunctionOfName(object)) {
        if (object.ObjectType() == XkNamedObject::FunctionObject || function->IsPrefix()
            || XkExpressionParser::IsWord(name[1], FactorWord::LeftPar))
            return FactorCall(dims, definition, cursor, object, *function);
    }
    if (FactorIsTemplateOutsider(object, definition))
        ThrowUsingTemplateObject(location, XkExpressionParser::NameInMessage(object, definition));
    if (object.ObjectType() == XkNamedObject::UnknownObject)
        ThrowUsingUndefinedObject(location, object, definition);
    if (const XkDefinition* objectDefinition = object.DefinitionPtr()) {
        if (object.DirtyStructure() && object.ObjectType() != XkNamedObject::IndexObject
            && !FactorElementPassesWhileReplaying(object)) {
            definition.SetFlag(XkDefinition::Invalid, true);
            ThrowUsingUndefinedObject(location, object, definition);
        }
        if (!object.WelldefinedStructure()) {
            if (objectDefinition->TestFlag(XkDefinition::Invalid))
                definition.SetFlag(XkDefinition::Invalid, true);
            ThrowUsingUndefinedObject(location, object, definition);
        }
    }

    switch (object.ObjectType()) {
    case XkNamedObject::VariableObject:
        return FactorVariable(dims, definition, cursor, object.CastToVariable());
    case XkNamedObject::TypeObject: {
        ++cursor;
        if (XkExpressionParser::IsWord(*cursor, FactorWord::LeftPar))
            return FactorElementByPosition(dims, definition, cursor, name, object.CastToType());
        FactorParameter node(location, object);
        node->Kind = XkFunction::Parameter::RParameter::KindNamedType;
        return node;
    }
    case XkNamedObject::IndexObject: {
        if (definition.Owner().TestFlag(c_FactorLiteralOnly))
            FactorRaise(location, "Literal value expected.", nullptr);
        ++cursor;
        return FactorParameter(location, object.CastToIndex(), definition, dims);
    }
    case XkNamedObject::UnitObject:
        ++cursor;
        return FactorUnit(location, object, definition);
    case XkNamedObject::ElementObject: {
        const XkType* list = object.ListTypePtr();
        if (!list)
            ThrowFactorExpected(location);
        ++cursor;
        return FactorParameter(location, object.Ordinal(), *list);
    }
    case XkNamedObject::ReservedWordObject:
        switch (object.PredefinedId()) {
        case FactorWord::LeftPar:
            return FactorParenthesised(dims, definition, cursor);
        case FactorWord::LeftBrace:
            return XkFunction::GetArrayFactor(dims, definition, cursor);
        case FactorWord::LeftBracket:
        case FactorWord::Subset:
        case FactorWord::Intervals:
        case FactorWord::Fixpoints:
        case FactorWord::Stages: {
            const XkToken* first = cursor;
            const XkConstPtr<XkType> type
                = XkFunction::GetTypeExpr(definition, cursor, false, XkConstPtr<XkType>(), OwnCategory);
            return XkFunction::Parameter(XkSourceLocation(first, cursor - 1), *type, uint16_t(0));
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    ThrowFactorExpected(location);
}
} // namespace

XkFunction::Parameter XkFunction::GetFactor(
    ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor)
{
    const XkToken& token = *cursor;
    const XkSourceLocation location(token);
    switch (token.Type()) {
    case XkToken::IntegerToken: {
        ++cursor;
        return Parameter(location, XkInteger(token.Rep()->IntegerValue()));
    }
    case XkToken::RealToken: {
        ++cursor;
        return Parameter(location, XkReal(token.Rep()->RealValue()));
    }
    case XkToken::TextToken: {
        ++cursor;
        Parameter text(location, token.Rep()->TextString());
        if (XkExpressionParser::IsWord(*cursor, FactorWord::LeftPar))
            return FactorMidCall(dims, definition, cursor, text, location);
        return text;
    }
    case XkToken::CellReferenceToken:
        if (definition.Owner().ObjectType() != XkNamedObject::VariableObject)
            FactorRaise(location, "Reference into non-variable.", "exception");
        // Cell-reference nodes join with the cell reference reader.
        ThrowFactorExpected(location);
    case XkToken::NameToken:
        return FactorName(dims, definition, cursor);
    default:
        ThrowFactorExpected(location);
    }
}
