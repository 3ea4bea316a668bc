// The pseudo-inverse of mixed matrices with their units, the compile step
// of "minversesvd" and its operation.
#include "kernel/functions/math/XkInverseSvd.h"

#include "foundation/XkException.h"
#include "foundation/XkSvd.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/functions/math/XkValueMatrix.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimensions.h"

#include <QCoreApplication>
#include <bit>
#include <vector>

using namespace XkMathCompile;

namespace {
constexpr int32_t c_SvdEntry = 8 + XkFunction::OpCodes::c_OwnedEntrySize;

[[noreturn]] void ThrowSvdUnitError()
{
    throw XkUserException(QCoreApplication::translate("exception", "Type or unit error."));
}

// The value behind any number of mixed wrappings.
XkValue SvdSpecific(XkValue element)
{
    while (!element.IsNull() && element->Type().Family() == MixedFamily)
        element = element->Specific();
    return element;
}

// The real of an element in the unit: converted as a currency when its own
// unit is not compatible with it.
XkReal SvdRealIn(const XkValue& element, const XkUnit& unit)
{
    const XkValue specific = SvdSpecific(element);
    if (specific.IsNull())
        return XkReal::NativeEmpty;
    XkReal x = specific->CastToReal();
    if (XkReal::IsNaN(x) || specific->Type().Family() != RealFamily)
        return x;
    const XkUnit own = specific->Type().Unit();
    if (!own.IsNull() && !own->Compatible(*unit) && !specific->TryConvertCurrency(unit, x))
        ThrowSvdUnitError();
    return x;
}

// One matrix with one running unit per column (or per row).
void SvdInverseOne(int rows, int columns, const XkValue* source, XkValue* destination, double threshold,
    bool perColumn)
{
    const int groups = perColumn ? columns : rows;
    // Null until a unit is found.
    std::vector<XkUnit> units(static_cast<size_t>(groups), XkUnit(XkPtr<XkUnit::RUnit>()));
    std::vector<char> converted(size_t(groups), 0);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const size_t g = size_t(perColumn ? j : i);
            bool flag = converted[g] != 0;
            XkSvdUnits::MatchUnit(source[i * columns + j], units[g], flag);
            converted[g] = flag ? 1 : 0;
        }
    }
    for (XkUnit& unit : units) {
        if (unit.IsNull())
            unit = XkUnit::DefaultUnit();
    }
    std::vector<XkReal> reals(size_t(rows) * size_t(columns));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const size_t g = size_t(perColumn ? j : i);
            const XkValue& element = source[i * columns + j];
            reals[size_t(i * columns + j)] = !converted[g] ? XkReal(XkMatrixElement<XkValue>::CastToDouble(element))
                                                           : SvdRealIn(element, units[g]);
        }
    }
    std::vector<XkReal> inverse(reals.size());
    XkInverseSvd(rows, columns, reals.data(), inverse.data(), 1, threshold);
    std::vector<XkConstPtr<XkType>> types;
    for (const XkUnit& unit : units)
        types.push_back(XkRealType::Create(
            unit ^ -1, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    // The inverse is columns x rows: row j belongs to argument column j,
    // column r to argument row r.
    for (int j = 0; j < columns; ++j) {
        for (int r = 0; r < rows; ++r) {
            const size_t at = size_t(j * rows + r);
            destination[at] = types[size_t(perColumn ? j : r)]->CreateValueFromReal(inverse[at]);
        }
    }
}

// -1 (the default) for an empty threshold and for an infinite or
// indefinite one, which is reported as invalid.
double SvdThreshold(double threshold, bool& invalid)
{
    invalid = false;
    if (XkReal::IsEmptyCoded(threshold))
        return -1.0;
    constexpr uint64_t exponent = 0x7FF0000000000000ull;
    if ((std::bit_cast<uint64_t>(threshold) & exponent) == exponent) {
        invalid = true;
        return -1.0;
    }
    return threshold;
}

template <class T> void SvdInverse(int rows, int columns, const T* source, T* destination, int count, double t)
{
    XkInverseSvd(rows, columns, source, destination, count, t);
}

void SvdWarn(XkFunction::RuntimeContext& context, const QString& message)
{
    if (context.definition)
        context.definition->AddRuntimeWarningErrorInfo(message, context.step);
}
} // namespace

void XkSvdUnits::MatchUnit(const XkValue& element, XkUnit& unit, bool& converted)
{
    if (element.IsNull() || element->IsZeroOrEmpty() == XkLogical::True)
        return;
    XkUnit own;
    switch (element->Type().Family()) {
    case ErrorFamily:
        return;
    case MixedFamily:
        MatchUnit(element->Specific(), unit, converted);
        return;
    case IntegerFamily:
        own = XkUnit::DefaultUnit();
        break;
    case RealFamily:
        own = element->Type().Unit();
        break;
    default:
        ThrowSvdUnitError();
    }
    if (unit.IsNull()) {
        unit = own;
        return;
    }
    if (own->Compatible(*unit))
        return;
    XkReal x = element->CastToReal();
    if (!element->TryConvertCurrency(unit, x))
        ThrowSvdUnitError();
    converted = true;
}

void XkInverseSvd(int rows, int columns, const XkValue* source, XkValue* destination, int count, double threshold)
{
    const size_t size = size_t(rows) * size_t(columns);
    for (int k = 0; k < count; ++k, source += size, destination += size) {
        try {
            SvdInverseOne(rows, columns, source, destination, threshold, true);
        } catch (const XkException&) {
            SvdInverseOne(rows, columns, source, destination, threshold, false);
        }
    }
}

XkFunction::Parameter XkModFun::MInverseSvdFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    parameters[0].CompileArray(dims, definition, true);
    if (parameters.size() > 1)
        parameters[1].CompileScalar(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::MInverseSvdFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& matrix = parameters[0];
    const int family = ArithFamily(matrix);
    switch (family) {
    case MixedFamily:
        break;
    case IntegerFamily:
        matrix->PromoteToRealArray();
        break;
    case RealFamily:
        matrix->VerifyNormalUnitArray();
        break;
    default:
        ThrowArgumentTypeUnsupported(matrix->Location, *this, family, &definition.Owner());
    }
    Parameter* threshold = parameters.size() > 1 ? &parameters[1] : nullptr;
    double constantThreshold = -1.0;
    if (threshold) {
        const int thresholdFamily = ArithFamily(*threshold);
        switch (thresholdFamily) {
        case ErrorFamily:
        case IntegerFamily:
            (*threshold)->PromoteToRealScalar();
            break;
        case RealFamily:
            (*threshold)->VerifyUnity();
            break;
        default:
            ThrowArgumentTypeUnsupported((*threshold)->Location, *this, thresholdFamily, &definition.Owner());
        }
        constantThreshold = double(ArithRealOf(*threshold));
    }
    const XkValue& argument = matrix->ConstValue;
    const int dimensionCount = argument.IsNull() ? 0 : argument->DimensionCount();
    if (dimensionCount < 2)
        ThrowTooFewDimensions(matrix->Location);

    // The leading dimensions, then the last, then the second-to-last.
    const XkDimensions dimensions = argument->Dimensions();
    QVector<XkDimension> resultDimensions;
    for (int i = 0; i < dimensionCount - 2; ++i)
        resultDimensions.append((*dimensions)[i]);
    resultDimensions.append((*dimensions)[dimensionCount - 1]);
    resultDimensions.append((*dimensions)[dimensionCount - 2]);
    const bool mixed = family == MixedFamily;
    const XkConstPtr<XkType> type
        = mixed ? XkConstPtr<XkType>(XkMixedType::NativeBase()) : argument->Type() ^ -1;
    XkValue result = type->CreateValue(XkDimensions(resultDimensions));

    // The compile-time result, computed as the operation computes it.
    const int rows = (*dimensions)[dimensionCount - 2].KeyCount();
    const int columns = (*dimensions)[dimensionCount - 1].KeyCount();
    const int size = rows * columns;
    const int elements = result->CompactElementCount();
    bool invalid = false;
    const double t = SvdThreshold(XkReal::IsEmptyCoded(constantThreshold) ? -1.0 : constantThreshold, invalid);
    // A sparse argument stores fewer elements than its matrices hold.
    if (size > 0 && argument->CompactElementCount() == elements) {
        try {
            if (mixed)
                SvdInverse(rows, columns, static_cast<const XkValue*>(argument->AddressCompact()),
                    static_cast<XkValue*>(result->AddressCompact()), elements / size, t);
            else
                SvdInverse(rows, columns, static_cast<const XkReal*>(argument->AddressCompact()),
                    static_cast<XkReal*>(result->AddressCompact()), elements / size, t);
        } catch (const XkException&) {
            result->AssignIndefiniteElements(result->AddressCompact(), 0, elements);
        }
    }

    XkPtr<ArithCodes> code(new ArithCodes);
    *code += matrix->Code();
    if (threshold && !(*threshold)->IsConstant()) {
        *code += (*threshold)->Code();
    } else {
        *code += LiteralValOp<XkReal>;
        *code += threshold ? constantThreshold : double(XkReal::NativeEmpty);
    }
    *code += mixed ? MInverseSvdOp<XkValue> : MInverseSvdOp<XkReal>;
    *code += new ArithCodes::OwnedValueObject(XkValue(result->Clone()));
    return ArithNodeWithCode(ArithSpan(location, parameters.back()), parameters, result, code);
}

template <class T> int32_t MInverseSvdOp(XkFunction::RuntimeContext& context)
{
    const XkValue result = context.Owned<XkFunction::OpCodes::OwnedValueObject>(8)->Value();
    bool invalid = false;
    const double given = context.realStack.Pop();
    const double threshold = SvdThreshold(given, invalid);
    if (invalid)
        SvdWarn(context,
            QCoreApplication::translate("exception", "Invalid threshold %1.")
                .arg(XkReal(given).Text(*context.model->SymbolTable().Locales().English())));
    const T* source = reinterpret_cast<const T*>(context.pointerStack.Pop());
    const int dimensionCount = result.IsNull() ? 0 : result->DimensionCount();
    const int columns = dimensionCount >= 2 ? result->Dimension(dimensionCount - 2)->KeyCount() : 0;
    const int rows = dimensionCount >= 2 ? result->Dimension(dimensionCount - 1)->KeyCount() : 0;
    if (!source || rows * columns == 0) {
        context.pointerStack.Push(0);
        return c_SvdEntry;
    }
    T* destination = static_cast<T*>(result->AddressCompact());
    const int elements = result->CompactElementCount();
    try {
        SvdInverse(rows, columns, source, destination, elements / (rows * columns), threshold);
    } catch (const XkException& error) {
        SvdWarn(context, error.Message());
        result->AssignIndefiniteElements(destination, 0, elements);
    }
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(destination));
    return c_SvdEntry;
}

template int32_t MInverseSvdOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t MInverseSvdOp<XkValue>(XkFunction::RuntimeContext&);

void XkInverseSvdOpsRegisterEntries()
{
    XkFunction::OpCodes::RegisterEntrySize(MInverseSvdOp<XkReal>, c_SvdEntry);
    XkFunction::OpCodes::RegisterEntrySize(MInverseSvdOp<XkValue>, c_SvdEntry);
}
