// Array literals: the reader of "{ ... }" with its header of dimension
// types, rows and cast; the node that compiles the elements at the
// caller's dimensions; and FillArrayOp, which moves the computed elements
// into the literal's array at run time.
#include "kernel/compiler/XkArrayLiteral.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"

#include <QVector>
#include <cstring>
#include <type_traits>
#include <vector>

// ---------------------------------------------------------------------------
// FillArrayOp
// ---------------------------------------------------------------------------
namespace {
template <class T, class S> int32_t ArrayLiteralFillBlock(XkFunction::RuntimeContext& context, S& stack)
{
    static_assert(sizeof(T) == sizeof(*stack.PopBlock(0)), "stack slotCount and array elements have one size");
    const int32_t n = context.Operand<int32_t>(8);
    const auto* source = stack.PopBlock(n);
    if (n > 0) {
        void* target = reinterpret_cast<void*>(context.pointerStack.Top());
        std::memcpy(target, source, size_t(n) * sizeof(T));
    }
    return 12;
}
} // namespace

template <class T> int32_t FillArrayOp(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>) {
        return ArrayLiteralFillBlock<XkReal>(context, context.realStack);
    } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, XkValue>) {
        const int32_t n = context.Operand<int32_t>(8);
        if (n > 0) {
            T* target = reinterpret_cast<T*>(context.pointerStack.Top());
            for (int32_t i = n - 1; i >= 0; --i) {
                if constexpr (std::is_same_v<T, QString>)
                    target[i] = context.PopString();
                else
                    target[i] = context.PopValue();
            }
        }
        return 12;
    } else {
        return ArrayLiteralFillBlock<T>(context, context.integerStack);
    }
}

template int32_t FillArrayOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t FillArrayOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t FillArrayOp<XkLogical>(XkFunction::RuntimeContext&);
template int32_t FillArrayOp<XkEnumeration>(XkFunction::RuntimeContext&);
template int32_t FillArrayOp<XkError>(XkFunction::RuntimeContext&);
template int32_t FillArrayOp<QString>(XkFunction::RuntimeContext&);
template int32_t FillArrayOp<XkValue>(XkFunction::RuntimeContext&);

void XkAddFillArrayOp(XkFunction::OpCodes& code, int family, int32_t count, const char* place)
{
    switch (family) {
    case RealFamily:
        code += FillArrayOp<XkReal>;
        break;
    case IntegerFamily:
        code += FillArrayOp<XkInteger>;
        break;
    case LogicalFamily:
        code += FillArrayOp<XkLogical>;
        break;
    case EnumerationFamily:
        code += FillArrayOp<XkEnumeration>;
        break;
    case ErrorFamily:
        code += FillArrayOp<XkError>;
        break;
    case StringFamily:
        code += FillArrayOp<QString>;
        break;
    case MixedFamily:
        code += FillArrayOp<XkValue>;
        break;
    default:
        XK_INVALID_CASE(QString::fromLatin1(place));
    }
    code += count;
}

// ---------------------------------------------------------------------------
// LiteralArrayNode
// ---------------------------------------------------------------------------
XkFunction::Parameter::LiteralArrayNode::LiteralArrayNode(
    const XkDimensions& dimensions, Parameters elements, const XkConstPtr<XkType>& elementType)
    : m_Dimensions(dimensions)
    , m_Elements(std::move(elements))
    , m_ElementType(elementType)
{ }

XkFunction::Parameter::LiteralArrayNode::LiteralArrayNode(const LiteralArrayNode& other)
    : ExpressionNode()
    , m_Dimensions(other.m_Dimensions)
    , m_Elements(other.m_Elements.Clone())
    , m_ElementType(other.m_ElementType)
{ }

XkPtr<XkFunction::Parameter::ExpressionNode> XkFunction::Parameter::LiteralArrayNode::Clone() const
{
    return XkPtr<ExpressionNode>(new LiteralArrayNode(*this));
}

namespace {
// Switches a flag off for a scope and restores it, also on failure.
class ArrayLiteralFlagOff
{
public:
    explicit ArrayLiteralFlagOff(bool& flag)
        : m_Flag(flag)
        , m_Saved(flag)
    {
        flag = false;
    }
    ArrayLiteralFlagOff(const ArrayLiteralFlagOff&) = delete;
    ArrayLiteralFlagOff& operator=(const ArrayLiteralFlagOff&) = delete;
    ~ArrayLiteralFlagOff() { m_Flag = m_Saved; }

private:
    bool& m_Flag;
    bool m_Saved;
};

// A compiled element whose value was folded at compile time may carry no
// code; FillArrayOp still expects its value on the stack.
void ArrayLiteralEnsureCode(XkFunction::Parameter& element)
{
    if (element->HasCodeBytes())
        return;
    const XkValue value = element->ValueEx();
    if (value.IsNull()) {
        element->Code().AddEmpty(element->TypeEx() ? element->TypeEx()->Family() : MixedFamily);
        return;
    }
    if (value->Type().Family() != MixedFamily) {
        XkAppendLiteral(element->Code(), value, "Compile");
        return;
    }
    // A mixed constant: its specific literal, promoted again.
    const uint32_t bits = element->PropertyBits;
    XkFunction::Parameter literal(element->Location, value->Specific());
    literal->PromoteToMixedScalar();
    literal->PropertyBits |= bits;
    element = literal;
}
} // namespace

XkFunction::Parameter XkFunction::Parameter::LiteralArrayNode::Compile(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location)
{
    using RP = RParameter;
    ArrayLiteralFlagOff noLoopIndices(dims.LoopIndicesAllowed);

    const int32_t count = int32_t(m_Dimensions->CompactElementCount());
    Parameters elements = m_Elements;
    XkConstPtr<XkType> elementType = m_ElementType;
    if (elementType.IsNull()) {
        // The first element's type, widened from integer to real by a later
        // real element.
        for (Parameter& element : elements) {
            element.CompileIfNode(dims, definition);
            element->LoadIfVariable(dims, definition, LoadElement);
            element->VerifyScalarValue(false);
            const XkConstPtr<XkType> type = element->Value()->Type().WithTrimmedUnit();
            if (elementType.IsNull() || (elementType->Family() == IntegerFamily && type->Family() == RealFamily))
                elementType = type;
        }
        if (elementType.IsNull())
            ThrowValueExpected(location);
    }

    XkValue array = elementType->CreateValue(m_Dimensions);
    array.MakeUnshared();
    uint32_t propertyBits = 0;
    QSet<const Chunk*> sourceChunks;
    for (int i = 0; i < elements.size(); ++i) {
        Parameter& element = elements[i];
        element.CompileScalar(dims, definition, false);
        element->HarmonizeAndVerifyCompatible(definition, *elementType, true, true, true);
        ArrayLiteralEnsureCode(element);
        propertyBits |= element->PropertyBits;
        sourceChunks.unite(element->SourceChunks);
        const XkValue known = element->ValueEx();
        if (!known.IsNull() && i < count)
            array->AssignElement(unsigned(i), known);
    }

    // The node owns the array through its LiteralArrOp entry; every element
    // pushes its value behind it and FillArrayOp moves them in.
    Parameter result(location, array);
    RP& node = *result;
    node.PropertyBits |= propertyBits;
    node.SourceChunks.unite(sourceChunks);
    OpCodes& code = node.Code();
    for (const Parameter& element : elements)
        code += element->Code();
    XkAddFillArrayOp(code, elementType->Family(), count, "Compile");
    return result;
}

// ---------------------------------------------------------------------------
// The reader
// ---------------------------------------------------------------------------
namespace {
using ArrayLiteralWord = XkExpressionParser::Word;
constexpr int c_ArrayLiteralMaxDimensions = 20;
constexpr int c_ArrayLiteralEqualFunction = 114;
constexpr int c_ArrayLiteralEmptyFunction = 154;
constexpr int c_ArrayLiteralIndefiniteFunction = 156;

[[noreturn]] void ArrayLiteralUnexpected(const XkToken& token, const XkDefinition& definition)
{
    const XkSourceLocation location(token);
    if (const XkNamedObject* object = XkExpressionParser::ObjectOf(token))
        ThrowUnexpected(location, *object, definition);
    ThrowFactorExpected(location);
}

// What the first pass learns of the literal's tokens.
struct ArrayLiteralShape
{
    const XkToken* open = nullptr;
    const XkToken* close = nullptr;
    // "{", every ",", "|" and "||" at the top level, and "}".
    std::vector<const XkToken*> separators;
    // Entries of the header, 0 without one.
    int headerEntries = 0;
    int rows = 1;
    int columns = 0;
    bool nested = false;
    bool logicalVector = false;
};

// Skips a bracketed part at the cursor; running out of tokens is reported
// at the literal's "{".
void ArrayLiteralSkip(const XkToken*& cursor, const XkToken* open)
{
    const int id = XkExpressionParser::WordOf(*cursor);
    try {
        XkTokens::AdvanceToMatchingPar(cursor, XkKeyword::KeywordId(id + 1));
    } catch (const XkCompilerException&) {
        ThrowUnmatchedParenthesis(XkSourceLocation(*open));
    }
}

ArrayLiteralShape ArrayLiteralScan(const XkToken* open, const XkDefinition& definition)
{
    ArrayLiteralShape shape;
    shape.open = open;
    shape.separators.push_back(open);
    bool headerOpen = true;
    int inRow = 1;
    int previousRow = -1;
    for (const XkToken* cursor = open + 1;; ++cursor) {
        if (cursor->Type() == XkToken::EndToken)
            ThrowUnmatchedParenthesis(XkSourceLocation(*open));
        if (cursor->Type() == XkToken::LiteralVectorToken) {
            unsigned int count = 0;
            if (cursor->Rep()->VectorType(count) == LogicalFamily)
                shape.logicalVector = true;
            continue;
        }
        switch (XkExpressionParser::WordOf(*cursor)) {
        case ArrayLiteralWord::LeftBrace:
            headerOpen = false;
            shape.nested = true;
            [[fallthrough]];
        case ArrayLiteralWord::LeftPar:
        case ArrayLiteralWord::LeftBracket:
            ArrayLiteralSkip(cursor, open);
            break;
        case ArrayLiteralWord::RightPar:
        case ArrayLiteralWord::RightBracket:
            ArrayLiteralUnexpected(*cursor, definition);
        case ArrayLiteralWord::ListSep:
            ++inRow;
            if (previousRow >= 0 && inRow > previousRow)
                ThrowTooManyColumns(XkSourceLocation(*cursor));
            shape.separators.push_back(cursor);
            break;
        case ArrayLiteralWord::Row:
            if (previousRow >= 0 && inRow < previousRow)
                ThrowTooFewColumns(XkSourceLocation(*cursor));
            previousRow = inRow;
            inRow = 1;
            ++shape.rows;
            headerOpen = false;
            shape.separators.push_back(cursor);
            break;
        case ArrayLiteralWord::Bar:
            if (headerOpen) {
                // "{" and the commas so far delimit the header's entries;
                // the first row starts behind the "|".
                shape.headerEntries = int(shape.separators.size());
                headerOpen = false;
                inRow = 1;
            }
            shape.separators.push_back(cursor);
            break;
        case ArrayLiteralWord::Key:
            headerOpen = false;
            break;
        case ArrayLiteralWord::RightBrace:
            if (previousRow >= 0 && inRow < previousRow)
                ThrowTooFewColumns(XkSourceLocation(*cursor));
            shape.separators.push_back(cursor);
            shape.close = cursor;
            shape.columns = inRow;
            return shape;
        default:
            break;
        }
    }
}

// The header's dimensions: one per entry, over the type the entry denotes,
// bound to the object of a "name =" entry when it has a definition.
XkDimensions ArrayLiteralHeader(const ArrayLiteralShape& shape, XkDefinition& definition)
{
    const std::vector<const XkToken*>& separators = shape.separators;
    if (shape.headerEntries > c_ArrayLiteralMaxDimensions)
        ThrowTooManyDimensions(XkSourceLocation(separators[c_ArrayLiteralMaxDimensions][1]));
    QVector<XkDimension> dimensions;
    for (int entry = 0; entry < shape.headerEntries; ++entry) {
        const XkToken* cursor = separators[size_t(entry)] + 1;
        const XkToken* end = separators[size_t(entry) + 1];
        if (cursor == end)
            ArrayLiteralUnexpected(*end, definition);
        const XkNamedObject* bound = nullptr;
        if (end - cursor >= 3 && cursor->Type() == XkToken::NameToken) {
            const XkNamedObject* equal = XkExpressionParser::ObjectOf(cursor[1]);
            if (equal && equal->ObjectType() == XkNamedObject::FunctionObject
                && equal->PredefinedId() == c_ArrayLiteralEqualFunction) {
                const XkNamedObject* named = XkExpressionParser::ObjectOf(*cursor);
                if (named && named->DefinitionPtr())
                    bound = named;
                cursor += 2;
            }
        }
        const XkConstPtr<XkType> type
            = XkFunction::GetTypeExpr(definition, cursor, true, XkConstPtr<XkType>(), OwnCategory);
        if (cursor != end)
            ThrowCompilerMessage(XkSourceLocation(*cursor), "Unexpected token following dimension.");
        dimensions.append(XkDimension(*type, bound));
    }
    return XkDimensions(dimensions);
}

// Without a header: rows (when more than one) by columns, over the integers
// from 1.
XkDimensions ArrayLiteralRowsAndColumns(const ArrayLiteralShape& shape)
{
    QVector<XkDimension> dimensions;
    if (shape.rows > 1)
        dimensions.append(XkDimension(*XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(shape.rows))));
    dimensions.append(XkDimension(*XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(shape.columns))));
    return XkDimensions(dimensions);
}

// A literal-vector token that fills the whole array, or null when the
// vector's family is read element by element instead.
XkValue ArrayLiteralFromVector(const XkToken& token, const XkType& elementType, const XkDimensions& dimensions)
{
    unsigned int count = 0;
    const unsigned int family = token.Rep()->VectorType(count);
    const unsigned int needed = dimensions->CompactElementCount();
    if (family != XkToken::RToken::c_NoVector && count != needed)
        ThrowCompilerMessage(XkSourceLocation(token), "Wrong number of elements.");
    if (family != IntegerFamily && family != RealFamily && family != LogicalFamily)
        return XkValue();
    XkValue array = elementType.CreateValue(dimensions);
    array.MakeUnshared();
    if (family == unsigned(elementType.Family())) {
        void* elements = array->AddressCompact();
        if (family == RealFamily)
            token.Rep()->GetVector(static_cast<XkReal*>(elements), count, elementType.Unit());
        else if (family == IntegerFamily)
            token.Rep()->GetVector(static_cast<XkInteger*>(elements), count);
        else
            token.Rep()->GetVector(static_cast<XkLogical*>(elements), count);
        return array;
    }
    // A vector under a cast to another family: each element converted.
    for (unsigned int i = 0; i < count; ++i) {
        if (family == RealFamily)
            array->AssignElement(i, token.Rep()->RealAt(i));
        else if (family == IntegerFamily)
            array->AssignElement(i, token.Rep()->IntegerAt(i));
        else
            array->AssignElement(i, token.Rep()->LogicalAt(i));
    }
    return array;
}

// The integer or real element of a slot of one literal token (or "empty",
// "indefinite"), read without compiling; false when the slot is anything
// else.
bool ArrayLiteralShortcut(const XkToken* first, const XkToken* end, const XkType& type, XkValue& array, unsigned i)
{
    if (end - first != 1)
        return false;
    const int family = type.Family();
    if (family != IntegerFamily && family != RealFamily)
        return false;
    const XkNamedObject* object = XkExpressionParser::ObjectOf(*first);
    const int functionId
        = object && object->ObjectType() == XkNamedObject::FunctionObject ? object->PredefinedId() : -1;
    if (family == IntegerFamily) {
        XkInteger element;
        if (first->Type() == XkToken::IntegerToken)
            element = XkInteger(first->Rep()->IntegerValue());
        else if (first->Type() == XkToken::RealToken)
            element = XkInteger(XkReal(first->Rep()->RealValue()));
        else if (functionId == c_ArrayLiteralEmptyFunction)
            element = XkInteger::Empty;
        else if (functionId == c_ArrayLiteralIndefiniteFunction)
            element = XkInteger::Indefinite;
        else
            return false;
        array->AssignElement(i, element);
        return true;
    }
    XkReal number;
    if (first->Type() == XkToken::IntegerToken) {
        const XkInteger integer(first->Rep()->IntegerValue());
        if (integer == XkInteger::Empty)
            number = XkReal::Empty;
        else if (integer == XkInteger::Indefinite)
            number = XkReal::Indefinite;
        else if (integer == XkInteger::PlusInfinity)
            number = XkReal::PlusInfinity;
        else if (integer == XkInteger::MinusInfinity)
            number = XkReal::MinusInfinity;
        else
            number = XkReal(double(qint32(integer)));
    } else if (first->Type() == XkToken::RealToken) {
        number = XkReal(first->Rep()->RealValue());
    } else if (functionId == c_ArrayLiteralEmptyFunction) {
        number = XkReal::Empty;
    } else if (functionId == c_ArrayLiteralIndefiniteFunction) {
        number = XkReal::Indefinite;
    } else {
        return false;
    }
    if (!XkReal::IsNaN(double(number))) {
        const XkUnit unit = type.Unit();
        number = XkReal(unit->Scale() * double(number) + unit->Offset());
    }
    array->AssignElement(i, number);
    return true;
}

// The compile-time form: every element read in a fresh context; a null
// value when some element is not static.
XkValue ArrayLiteralAtCompileTime(const ArrayLiteralShape& shape, XkDefinition& definition,
    XkConstPtr<XkType>& elementType, const XkDimensions& dimensions, int firstSlot, int slotCount)
{
    XkValue array;
    if (!elementType.IsNull()) {
        array = elementType->CreateValue(dimensions);
        array.MakeUnshared();
    }
    for (int slot = 0; slot < slotCount; ++slot) {
        const XkToken* cursor = shape.separators[size_t(firstSlot + slot)] + 1;
        const XkToken* end = shape.separators[size_t(firstSlot + slot) + 1];
        if (!elementType.IsNull() && ArrayLiteralShortcut(cursor, end, *elementType, array, unsigned(slot)))
            continue;
        XkFunction::ExpressionDimensions fresh;
        XkFunction::Parameter element = XkFunction::GetExpr(fresh, definition, cursor, 0);
        if (cursor != end)
            ThrowCompilerMessage(XkSourceLocation(*cursor), "Unexpected token following element.");
        element->LoadIfVariable(fresh, definition, XkFunction::LoadElement);
        element->VerifyScalarValue(false);
        if (elementType.IsNull()) {
            elementType = element->Value()->Type().WithTrimmedUnit();
            array = elementType->CreateValue(dimensions);
            array.MakeUnshared();
        }
        element->HarmonizeAndVerifyCompatible(definition, *elementType, true, true, true);
        if (element->PropertyBits & XkFunction::Parameter::RParameter::c_NonConstantBits)
            return XkValue();
        const XkValue known = element->ValueEx();
        if (!known.IsNull())
            array->AssignElement(unsigned(slot), known);
    }
    return array;
}
} // namespace

XkFunction::Parameter XkFunction::GetArrayFactor(
    ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor)
{
    const ArrayLiteralShape shape = ArrayLiteralScan(cursor, definition);
    cursor = shape.close + 1;
    bool cast = false;
    XkConstPtr<XkType> elementType;
    if (XkExpressionParser::IsWord(*cursor, ArrayLiteralWord::As)) {
        ++cursor;
        elementType = GetTypeCastExpr(definition, cursor, false);
        cast = true;
    } else if (shape.logicalVector) {
        elementType = XkConstPtr<XkType>(XkLogicalType::NativeBase());
    }
    const XkSourceLocation location(shape.open, cursor - 1);

    const XkDimensions dimensions
        = shape.headerEntries > 0 ? ArrayLiteralHeader(shape, definition) : ArrayLiteralRowsAndColumns(shape);
    const int firstSlot = shape.headerEntries;
    const int slotCount = int(shape.separators.size()) - firstSlot - 1;
    const int needed = int(dimensions->CompactElementCount());

    Parameter result;
    const XkToken* firstToken = shape.separators[size_t(firstSlot)] + 1;
    if (slotCount == 1 && !elementType.IsNull() && firstToken->Type() == XkToken::LiteralVectorToken) {
        const XkValue array = ArrayLiteralFromVector(*firstToken, *elementType, dimensions);
        if (!array.IsNull())
            result = Parameter(location, array);
    }
    if (result.IsNull()) {
        if (slotCount < needed)
            ThrowTooFewElements(XkSourceLocation(*shape.close));
        if (slotCount > needed)
            ThrowTooManyElements(XkSourceLocation(*shape.separators[size_t(firstSlot + needed)]));
        if (definition.Owner().TestFlag(XkNamedObject::c_ScenarioObject) && !shape.nested) {
            XkConstPtr<XkType> type = elementType;
            const XkValue array = ArrayLiteralAtCompileTime(shape, definition, type, dimensions, firstSlot, slotCount);
            if (!array.IsNull())
                result = Parameter(location, array);
        }
    }
    if (result.IsNull()) {
        Parameters elements;
        elements.reserve(slotCount);
        for (int slot = 0; slot < slotCount; ++slot) {
            const XkToken* element = shape.separators[size_t(firstSlot + slot)] + 1;
            const XkToken* end = shape.separators[size_t(firstSlot + slot) + 1];
            elements.append(GetExprTree(dims, definition, element, 0));
            // Tokens an element leaves before its separator would be lost
            // silently (after "=>", say): they are refused.
            if (element != end)
                ThrowCompilerMessage(XkSourceLocation(*element), "Unexpected token following element.");
        }
        result = Parameter(location,
            XkPtr<Parameter::ExpressionNode>(new Parameter::LiteralArrayNode(dimensions, elements, elementType)));
    }
    if (cast)
        result->ExplicitCast = 1;
    return result;
}
