// The compile steps of the matrix functions and operators.
#include "kernel/functions/math/XkMatrixFunctions.h"

#include "foundation/XkException.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/functions/math/XkMatrixOps.h"
#include "kernel/functions/math/XkValueMatrix.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimensions.h"

#include <QVector>

using namespace XkMathCompile;

namespace {
constexpr int c_MDetermId = 95;
constexpr int c_MInverseId = 96;
constexpr int c_TransposeId = 98;
constexpr int c_ColumnsId = 100;
constexpr int c_RowsId = 101;
constexpr int c_MLDivId = 93;

const XkValue& MatrixValue(const ArithParameter& p)
{
    return p->Value();
}

int MatrixDimensionCount(const ArithParameter& p)
{
    const XkValue& value = MatrixValue(p);
    return value.IsNull() ? 0 : value->DimensionCount();
}

const XkDimension& MatrixDimension(const ArithParameter& p, int i)
{
    return *MatrixValue(p)->Dimension(i);
}

int MatrixKeys(const ArithParameter& p, int i)
{
    return MatrixDimension(p, i).KeyCount();
}

// The element kind of a numeric operand: mixed and integer pass (integers
// are promoted later), reals need a normal unit where asked; other kinds
// are not supported.
void MatrixCheckKind(const XkModFun::TabledFun& function, XkDefinition& definition, const ArithParameter& p, bool normalUnit)
{
    const int family = ArithFamily(p);
    switch (family) {
    case MixedFamily:
    case IntegerFamily:
        return;
    case RealFamily:
        if (normalUnit)
            p->VerifyNormalUnitArray();
        return;
    default:
        ThrowArgumentTypeUnsupported(p->Location, function, family, &definition.Owner());
    }
}

// Both operands mixed when one is, else both real when one is an integer.
// Returns whether they are mixed.
bool MatrixHarmonizePair(ArithParameter& a, ArithParameter& b)
{
    const int first = ArithFamily(a);
    const int second = ArithFamily(b);
    if (first == MixedFamily || second == MixedFamily) {
        if (first != MixedFamily)
            a->PromoteToMixedArray();
        if (second != MixedFamily)
            b->PromoteToMixedArray();
        return true;
    }
    if (first == IntegerFamily)
        a->PromoteToRealArray();
    if (second == IntegerFamily)
        b->PromoteToRealArray();
    return false;
}

XkUnit MatrixUnitOf(const ArithParameter& p)
{
    const XkUnit unit = ArithUnit(p);
    return unit.IsNull() ? XkUnit::DefaultUnit() : unit;
}

XkConstPtr<XkType> MatrixMixedType()
{
    return XkConstPtr<XkType>(XkMixedType::NativeBase());
}

// The compile-time elements of an operand.
template <class T> const T* MatrixElements(const ArithParameter& p)
{
    return static_cast<const T*>(MatrixValue(p)->AddressCompact());
}

template <class T> T* MatrixElements(XkValue& value)
{
    return static_cast<T*>(value->AddressCompact());
}

// A constant when every operand is one; else the operands' code, the
// operation, the owned result value (for an array result) and the sizes.
ArithParameter MatrixNode(const XkSourceLocation& location, std::initializer_list<const ArithParameter*> operands,
    const XkValue& result, XkFunction::Operation operation, bool owned, std::initializer_list<int32_t> sizes)
{
    if (ArithAllConstant(operands))
        return ArithParameter(location, result);
    return ArithEmit(location, operands, result, operation, 0, [&](ArithCodes& code) {
        // The operation overwrites these elements on every run: a value of
        // its own.
        if (owned)
            code += new ArithCodes::OwnedValueObject(XkValue(result->Clone()));
        for (int32_t size : sizes)
            code += size;
    });
}

// The array of the type over the dimensions.
XkValue MatrixResult(const XkType& type, const QVector<XkDimension>& dimensions)
{
    return type.CreateValue(XkDimensions(dimensions));
}

// Whether the compile-time elements of every operand are there to fold
// (a computed operand's are not used).
bool MatrixFoldable(std::initializer_list<const ArithParameter*> operands)
{
    return ArithAllConstant(operands);
}

XkFunction::Operation MatrixTransposeOp(int family)
{
    switch (family) {
    case ErrorFamily:
        return TransposeOp<XkError>;
    case MixedFamily:
        return TransposeOp<XkValue>;
    case IntegerFamily:
        return TransposeOp<XkInteger>;
    case RealFamily:
        return TransposeOp<XkReal>;
    case StringFamily:
        return TransposeOp<QString>;
    case LogicalFamily:
        return TransposeOp<XkLogical>;
    case EnumerationFamily:
        return TransposeOp<XkEnumeration>;
    default:
        XK_INVALID_CASE(QStringLiteral("Compile"));
    }
}

// "mdeterm" and "minverse" of a square matrix.
ArithParameter MatrixDetermOrInverse(const XkModFun::TabledFun& function, XkDefinition& definition,
    const XkSourceLocation& location, ArithParameter& a, bool inverse)
{
    MatrixCheckKind(function, definition, a, true);
    const bool mixed = ArithFamily(a) == MixedFamily;
    if (ArithFamily(a) == IntegerFamily)
        a->PromoteToRealArray();
    a->VerifySquareMatrix();
    const int n = MatrixKeys(a, 0);
    const XkSourceLocation span = ArithSpan(location, a);
    const bool fold = MatrixFoldable({ &a });
    if (!inverse) {
        if (mixed) {
            XkValue det = fold ? XkMatrixRules::Determinant(MatrixElements<XkValue>(a), n) : XkValue();
            if (det.IsNull())
                det = XkMixedType::NativeBase()->CreateValue();
            return MatrixNode(span, { &a }, det, MDeterminantOp<XkValue>, false, { n });
        }
        const XkConstPtr<XkType> type = MatrixValue(a)->Type() ^ n;
        const XkReal det = fold ? XkMatrixRules::Determinant(MatrixElements<XkReal>(a), n) : XkReal(XkReal::NativeEmpty);
        return MatrixNode(span, { &a }, type->CreateValueFromReal(det), MDeterminantOp<XkReal>, false, { n });
    }
    const XkConstPtr<XkType> type = mixed ? MatrixMixedType() : MatrixValue(a)->Type() ^ -1;
    XkValue result = MatrixResult(*type, { MatrixDimension(a, 1), MatrixDimension(a, 0) });
    if (fold) {
        if (mixed)
            XkMatrixRules::Inverse(MatrixElements<XkValue>(a), MatrixElements<XkValue>(result), n);
        else
            XkMatrixRules::Inverse(MatrixElements<XkReal>(a), MatrixElements<XkReal>(result), n);
    }
    return MatrixNode(span, { &a }, result, mixed ? MInverseOp<XkValue> : MInverseOp<XkReal>, true, { n });
}

ArithParameter MatrixTranspose(const XkSourceLocation& location, ArithParameter& a)
{
    const int count = MatrixDimensionCount(a);
    if (count != 1 && count != 2)
        ThrowVectorOrMatrixExpected(a->Location);
    const XkValue& source = MatrixValue(a);
    const XkSourceLocation span = ArithSpan(location, a);
    const bool vector = count == 1;
    const int r = vector ? 1 : MatrixKeys(a, 0);
    const int q = vector ? MatrixKeys(a, 0) : MatrixKeys(a, 1);
    const QVector<XkDimension> dimensions = vector
        ? QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, 1)), MatrixDimension(a, 0) }
        : QVector<XkDimension> { MatrixDimension(a, 1), MatrixDimension(a, 0) };
    XkValue result = MatrixResult(source->Type(), dimensions);
    if (MatrixFoldable({ &a }) && source->CompactElementCount() >= r * q) {
        void* block = result->AddressCompact();
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < q; ++j)
                result->AssignElement(block, j * r + i, source->AddressCompact(unsigned(i * q + j)));
    }
    if (ArithAllConstant({ &a }))
        return ArithParameter(span, result);
    if (vector) {
        // The vector's storage already is the one-row matrix: its code
        // stays as it is.
        XkPtr<ArithCodes> code(new ArithCodes);
        *code += a->Code();
        return ArithNodeWithCode(span, ArithParameters { a }, result, code);
    }
    return MatrixNode(span, { &a }, result, MatrixTransposeOp(ArithFamily(a)), true, { r, q });
}
} // namespace

XkFunction::Parameter XkModFun::MatrixFunBase::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    const int id = FunctionIdentifier();
    // Only the numeric functions take a mixed array of one kind as that kind.
    parameters[0].CompileArray(dims, definition, id == c_MDetermId || id == c_MInverseId);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::MatrixFunBase::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& a = parameters[0];
    const int id = FunctionIdentifier();
    switch (id) {
    case c_MDetermId:
    case c_MInverseId:
        return MatrixDetermOrInverse(*this, definition, location, a, id == c_MInverseId);
    case c_TransposeId:
        return MatrixTranspose(location, a);
    case c_RowsId: {
        const int count = MatrixDimensionCount(a);
        if (count != 1 && count != 2)
            ThrowVectorOrMatrixExpected(a->Location);
        // Shapes are static: a constant, whatever the argument depends on.
        return Parameter(a->Location, XkInteger(MatrixKeys(a, 0)));
    }
    case c_ColumnsId:
        if (MatrixDimensionCount(a) != 2)
            ThrowMatrixExpected(a->Location);
        return Parameter(a->Location, XkInteger(MatrixKeys(a, 1)));
    default:
        XK_INVALID_CASE(QStringLiteral("MatrixFunBase"));
    }
}

XkFunction::Parameter XkModFun::MMultFunBase::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    parameters[0].CompileArray(dims, definition, true);
    parameters[1].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::MMultFunBase::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& left = parameters[0];
    Parameter& right = parameters[1];
    MatrixCheckKind(*this, definition, left, true);
    MatrixCheckKind(*this, definition, right, true);
    const bool mixed = MatrixHarmonizePair(left, right);
    QVector<XkDimension> dimensions;
    int rows = 1;
    int inner = 0;
    switch (MatrixDimensionCount(left)) {
    case 1:
        inner = MatrixKeys(left, 0);
        if (!MatrixDimension(right, 0).HasSameElements(MatrixDimension(left, 0), false))
            ThrowDimensionMismatch(right->Location);
        break;
    case 2:
        dimensions.append(MatrixDimension(left, 0));
        rows = MatrixKeys(left, 0);
        inner = MatrixKeys(left, 1);
        if (!MatrixDimension(right, 0).HasSameElements(MatrixDimension(left, 1), false))
            ThrowDimensionMismatch(right->Location);
        break;
    default:
        ThrowVectorOrMatrixExpected(left->Location);
    }
    int columns = 1;
    switch (MatrixDimensionCount(right)) {
    case 1:
        break;
    case 2:
        dimensions.append(MatrixDimension(right, 1));
        columns = MatrixKeys(right, 1);
        break;
    default:
        ThrowVectorOrMatrixExpected(right->Location);
    }
    const XkSourceLocation span = ArithSpan(location, right);
    const XkConstPtr<XkType> type
        = mixed ? MatrixMixedType() : ArithRealTypeOf(MatrixUnitOf(left) * MatrixUnitOf(right));
    const bool fold = MatrixFoldable({ &left, &right });
    if (dimensions.isEmpty()) {
        if (mixed) {
            XkValue dot = fold
                ? XkMatrixRules::Dot(MatrixElements<XkValue>(left), MatrixElements<XkValue>(right), inner)
                : XkValue();
            if (dot.IsNull())
                dot = XkMixedType::NativeBase()->CreateValue();
            return MatrixNode(span, { &left, &right }, dot, ScalarMMultOp<XkValue>, false, { inner });
        }
        const XkReal dot = fold
            ? XkMatrixRules::Dot(MatrixElements<XkReal>(left), MatrixElements<XkReal>(right), inner)
            : XkReal(XkReal::NativeEmpty);
        return MatrixNode(
            span, { &left, &right }, type->CreateValueFromReal(dot), ScalarMMultOp<XkReal>, false, { inner });
    }
    XkValue result = MatrixResult(*type, dimensions);
    if (fold) {
        if (mixed)
            XkMatrixRules::Mult(MatrixElements<XkValue>(left), MatrixElements<XkValue>(right),
                MatrixElements<XkValue>(result), rows, inner, columns);
        else
            XkMatrixRules::Mult(MatrixElements<XkReal>(left), MatrixElements<XkReal>(right),
                MatrixElements<XkReal>(result), rows, inner, columns);
    }
    return MatrixNode(span, { &left, &right }, result, mixed ? MMultOp<XkValue> : MMultOp<XkReal>, true,
        { rows, inner, columns });
}

XkFunction::Parameter XkModFun::MDivFunBase::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& first = parameters[0];
    Parameter& second = parameters[1];
    MatrixCheckKind(*this, definition, first, false);
    MatrixCheckKind(*this, definition, second, false);
    const bool mixed = MatrixHarmonizePair(first, second);
    const bool left = FunctionIdentifier() == c_MLDivId;
    QVector<XkDimension> dimensions;
    int rows = 0;
    int columns = 0;
    if (left) {
        // first \\ second: the inverse of the square first times second.
        Parameter& a = first;
        Parameter& b = second;
        if (MatrixDimensionCount(a) != 2 || MatrixKeys(a, 0) != MatrixKeys(a, 1))
            ThrowSquareMatrixExpected(a->Location);
        rows = MatrixKeys(a, 0);
        dimensions.append(MatrixDimension(a, 1));
        switch (MatrixDimensionCount(b)) {
        case 1:
            columns = 1;
            break;
        case 2:
            dimensions.append(MatrixDimension(b, 1));
            columns = MatrixKeys(b, 1);
            break;
        default:
            ThrowVectorOrMatrixExpected(b->Location);
        }
        if (MatrixKeys(b, 0) != rows)
            ThrowDimensionMismatch(b->Location);
    } else {
        // first // second: first times the inverse of the square second.
        Parameter& b = first;
        Parameter& a = second;
        switch (MatrixDimensionCount(b)) {
        case 1:
            rows = 1;
            columns = MatrixKeys(b, 0);
            break;
        case 2:
            dimensions.append(MatrixDimension(b, 0));
            rows = MatrixKeys(b, 0);
            columns = MatrixKeys(b, 1);
            break;
        default:
            ThrowVectorOrMatrixExpected(b->Location);
        }
        if (MatrixDimensionCount(a) != 2)
            ThrowSquareMatrixExpected(a->Location);
        if (MatrixKeys(a, 0) != columns)
            ThrowDimensionMismatch(a->Location);
        if (MatrixKeys(a, 1) != columns)
            ThrowSquareMatrixExpected(a->Location);
        dimensions.append(MatrixDimension(a, 0));
    }
    const XkSourceLocation span = ArithSpan(location, second);
    // The unit of the dividend over that of the inverted matrix.
    const XkUnit unit = left ? MatrixUnitOf(second) / MatrixUnitOf(first) : MatrixUnitOf(first) / MatrixUnitOf(second);
    const XkConstPtr<XkType> type = mixed ? MatrixMixedType() : ArithRealTypeOf(unit);
    XkValue result = MatrixResult(*type, dimensions);
    if (MatrixFoldable({ &first, &second })) {
        if (mixed) {
            const XkValue* x = MatrixElements<XkValue>(first);
            const XkValue* y = MatrixElements<XkValue>(second);
            XkValue* out = MatrixElements<XkValue>(result);
            left ? XkMatrixRules::LeftDivide(x, y, out, rows, columns) : XkMatrixRules::RightDivide(x, y, out, rows, columns);
        } else {
            const XkReal* x = MatrixElements<XkReal>(first);
            const XkReal* y = MatrixElements<XkReal>(second);
            XkReal* out = MatrixElements<XkReal>(result);
            left ? XkMatrixRules::LeftDivide(x, y, out, rows, columns) : XkMatrixRules::RightDivide(x, y, out, rows, columns);
        }
    }
    const Operation op = left ? (mixed ? MLDivOp<XkValue> : MLDivOp<XkReal>)
                              : (mixed ? MRDivOp<XkValue> : MRDivOp<XkReal>);
    return MatrixNode(span, { &first, &second }, result, op, true, { rows, columns });
}

XkFunction::Parameter XkModFun::MPowOpFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    parameters[0].CompileArray(dims, definition, true);
    parameters[1].CompileScalar(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::MPowOpFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& a = parameters[0];
    Parameter& exponent = parameters[1];
    exponent->HarmonizeAndVerifyIntegerScalar(definition);
    const bool constantExponent = exponent->IsConstant();
    const int k = int(ArithIntegerOf(exponent));
    // Plus infinity, indefinite, the reserved code, empty and minus infinity.
    if (constantExponent && unsigned(k) >= 0x7FFFFFFEu && unsigned(k) <= 0x80000002u)
        ThrowInvalidExponent(exponent->Location);
    const int family = ArithFamily(a);
    switch (family) {
    case MixedFamily:
        break;
    case IntegerFamily:
        a->PromoteToRealArray();
        break;
    case RealFamily:
        if (constantExponent)
            a->VerifyNormalUnitArray();
        else
            a->VerifyUnityArray();
        break;
    default:
        ThrowArgumentTypeUnsupported(a->Location, *this, family, &definition.Owner());
    }
    if (MatrixDimensionCount(a) != 2 || MatrixKeys(a, 0) != MatrixKeys(a, 1))
        ThrowSquareMatrixExpected(a->Location);
    const int n = MatrixKeys(a, 0);
    const bool mixed = family == MixedFamily;
    XkConstPtr<XkType> type;
    if (mixed)
        type = MatrixMixedType();
    else if (!constantExponent || k == 0)
        type = XkConstPtr<XkType>(XkRealType::NativeBase());
    else if (k == 1)
        type = XkConstPtr<XkType>(&MatrixValue(a)->Type());
    else
        type = ArithRealTypeOf(MatrixUnitOf(a) ^ k);
    XkValue result = MatrixResult(*type, { MatrixDimension(a, 0), MatrixDimension(a, 1) });
    if (MatrixFoldable({ &a, &exponent })) {
        if (mixed)
            XkMatrixRules::Power(MatrixElements<XkValue>(a), k, MatrixElements<XkValue>(result), n);
        else
            XkMatrixRules::Power(MatrixElements<XkReal>(a), k, MatrixElements<XkReal>(result), n);
    }
    return MatrixNode(ArithSpan(location, exponent), { &a, &exponent }, result,
        mixed ? MPowOp<XkValue> : MPowOp<XkReal>, true, { n });
}
