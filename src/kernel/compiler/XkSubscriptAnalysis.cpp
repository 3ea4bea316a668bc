// Subscripted variable references: a variable read with one subscript per
// dimension. The subscripts are analysed first (positions known at compile
// time fold into one element offset, the others become offset operations,
// kept dimensions and interpolated positions are recorded), then the load
// that reads the selected elements is chosen, and a reference that reads
// between elements ends in the interpolation operation that reduces the
// loaded block to the result.
#include "foundation/XkException.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkInterpolation.h"
#include "kernel/compiler/XkSparseLookupOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>
#include <QVector>
#include <cmath>

namespace {
using SubscriptAnalysisNode = XkFunction::Parameter::RParameter;

// The subscript mode word the subscript reader leaves on every subscript.
constexpr uint16_t c_SubscriptAnalysisRuleMask = XkInterpolationWord::c_RuleMask;
constexpr uint16_t c_SubscriptAnalysisInterpolate = XkInterpolationWord::c_Interpolate;
constexpr uint16_t c_SubscriptAnalysisBackward = XkInterpolationWord::c_Backward;
constexpr uint16_t c_SubscriptAnalysisForward = 3;
constexpr uint16_t c_SubscriptAnalysisLookup = XkInterpolationWord::c_Lookup;
constexpr uint16_t c_SubscriptAnalysisBalance = XkInterpolationWord::c_Balance;
constexpr uint16_t c_SubscriptAnalysisDecumulate = XkInterpolationWord::c_Decumulate;
constexpr uint16_t c_SubscriptAnalysisConserve = XkInterpolationWord::c_Balance;
constexpr uint16_t c_SubscriptAnalysisKept = XkInterpolationWord::c_Kept;
constexpr uint16_t c_SubscriptAnalysisRedim = 0x1000;
constexpr uint16_t c_SubscriptAnalysisNonSpecific = 0x2000;
constexpr uint16_t c_SubscriptAnalysisRedimBits = c_SubscriptAnalysisRedim | c_SubscriptAnalysisNonSpecific;

// Result bits of this compile: the reference reads uncertainty samples; a
// history read over a kept time dimension; a mixed single read whose
// subscript reads model data only; where the non-specific subscript is.
constexpr uint32_t c_SubscriptAnalysisReadsSamples = 0x10000;
constexpr uint32_t c_SubscriptAnalysisHistoryOverTime = 0x8000;
constexpr uint32_t c_SubscriptAnalysisMixedModelRead = 0x4000;
constexpr int c_SubscriptAnalysisNonSpecificShift = SubscriptAnalysisNode::c_NonSpecificShift;
constexpr uint32_t c_SubscriptAnalysisNonSpecificMask = SubscriptAnalysisNode::c_NonSpecificMask;
// The bits under which a subscript counts as reading model data only.
constexpr uint32_t c_SubscriptAnalysisVaryingBits
    = SubscriptAnalysisNode::c_NonStaticBits | SubscriptAnalysisNode::c_NonConstantBits;

// A reference keeps at most this many dimensions and reads at most this many
// sparse dimensions: the run-time tables and index registers hold no more.
constexpr int c_SubscriptAnalysisMaxKept = XkFunction::c_IndexRegisterCount;
constexpr int c_SubscriptAnalysisMaxSparse = XkFunction::c_IndexRegisterCount;

// Reserved words named in messages.
constexpr int c_SubscriptAnalysisRedimWord = 61;
constexpr int c_SubscriptAnalysisConserveWord = 66;
constexpr int c_SubscriptAnalysisDecumulateWord = 68;

bool SubscriptAnalysisIsInterpolation(uint16_t mode)
{
    return (mode & c_SubscriptAnalysisLookup)
        && ((mode & c_SubscriptAnalysisRuleMask) == c_SubscriptAnalysisInterpolate
            || (mode & c_SubscriptAnalysisBalance) != 0);
}

// Messages of the analysis translated in the default context.
[[noreturn]] void SubscriptAnalysisRaise(
    const XkSourceLocation& location, const char* text, const QString& argument = {})
{
    QString message = QCoreApplication::translate("QObject", text);
    if (!argument.isNull())
        message = message.arg(argument);
    throw XkCompilerException(message, location);
}

// The name of a reserved word as the definition's author types it.
QString SubscriptAnalysisWordName(const XkDefinition& definition, int id, const char* english)
{
    const XkNamedObject& owner = definition.Owner();
    XkModel* model = owner.Model();
    if (!model)
        return QString::fromLatin1(english);
    const XkNamedObject* word = model->SymbolTable().PredefinedKeyword(id);
    const XkLocaleInfo* language = model->SymbolTable().Locales().Current();
    if (!word || !language)
        return QString::fromLatin1(english);
    return model->SymbolTable().Name(*word, *language, XkNameFormat::InputDefinitionFormat(), &owner, owner.Parent());
}

// The position a constant lookup subscript stands for: the whole position of
// its element under the backward or forward rule, NaN when there is none.
double SubscriptAnalysisLookupPosition(const SubscriptAnalysisNode& subscript, const XkDimension& dimension)
{
    const uint16_t rule = (subscript.SubscriptMode & c_SubscriptAnalysisRuleMask) == c_SubscriptAnalysisBackward
        ? c_SubscriptAnalysisBackward
        : c_SubscriptAnalysisForward;
    const XkType& type = dimension.Type();
    const double position = type.RealOrdinalEx(subscript.ConstValue, rule, type.Cardinality());
    return std::isfinite(position) ? position : std::nan("");
}

bool SubscriptAnalysisRealAlongIntegers(const SubscriptAnalysisNode& subscript, const XkDimension& dimension)
{
    return !subscript.Value().IsNull() && subscript.Value()->Type().Family() == RealFamily
        && dimension.Type().Family() == IntegerFamily;
}

// What the analysis learns about a reference, handed to the load choice.
struct SubscriptAnalysisState
{
    XkValue value;
    int family = ErrorFamily;
    int64_t baseOffset = 0;
    int constantCount = 0;
    int dynamicCount = 0;
    int presumedCount = 0;
    int64_t presumedOffset = 0;
    int sparseTypeCount = 0;
    int sparseKeyCount = 0;
    int sparseDynamicCount = 0;
    bool partial = false;
    bool interpolating = false;
    // Per kept dense dimension.
    QVector<int32_t> resultPositions;
    QVector<int32_t> counts;
    QVector<int32_t> sourceStrides;
    // Per subscript on a sparse dimension.
    QVector<int> sparseSlots;
    XkValueElements lowerKeys;
    XkValueElements upperKeys;
    QVector<XkConstPtr<XkType>> subsetTypes;
    // Per dimension of the loaded block R.
    QVector<XkConstPtr<XkType>> intermediateTypes;
    QVector<uint16_t> words;
    // Per subscript: it has a dimension in R.
    QVector<bool> inBlock;
    XkPtr<XkDimensions::SparseOffsets::RSparseOffsets> selection;
    XkDimensions block;

    int KeptCount() const { return int(counts.size()); }
};

void SubscriptAnalysisAddKept(
    SubscriptAnalysisState& analysis, const XkSourceLocation& location, int32_t count, int32_t stride)
{
    if (analysis.KeptCount() >= c_SubscriptAnalysisMaxKept)
        ThrowTooManyDimensions(location);
    analysis.resultPositions.append(analysis.KeptCount() + analysis.sparseTypeCount);
    analysis.counts.append(count);
    analysis.sourceStrides.append(stride);
}

void SubscriptAnalysisAddSparse(SubscriptAnalysisState& analysis, const XkSourceLocation& location)
{
    if (analysis.sparseSlots.size() >= c_SubscriptAnalysisMaxSparse)
        ThrowTooManyDimensions(location);
}
} // namespace

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, XkNamedVariable& variable,
    Parameters& subscripts, XkDefinition& definition, const XkDimensions& dimensions, bool history, bool samples,
    bool baseValue, bool singleEvaluation)
    : Kind(KindValue)
    , PropertyBits(ReadsModelData | FreshValue)
    , Location(location)
{
    if (variable.Definition().TestFlag(XkDefinition::EndSetDefinitionPending))
        PropertyBits |= PendingDefinition;
    InitSubscripts(
        location, variable, subscripts, definition, dimensions, history, samples, baseValue, singleEvaluation);
}

void XkFunction::Parameter::RParameter::LoadType()
{
    if (Kind != KindNamedType)
        return;
    const XkType* type = Referent ? Referent->ListTypePtr() : nullptr;
    if (!type)
        ThrowTypeExpected(Location);
    ReferentType = type;
    Kind = KindType;
}

void XkFunction::Parameter::RParameter::InitSubscripts(const XkSourceLocation& location, XkNamedVariable& variable,
    Parameters& subscripts, XkDefinition& definition, XkDimensions dimensions, bool history, bool samples,
    bool baseValue, bool singleEvaluation)
{
    SubscriptAnalysisState analysis;
    PropertyBits |= variable.PropertyBits() & 0xFFu;
    analysis.value = baseValue ? variable.FirstValue() : variable.CurrentValue();
    if (analysis.value.IsNull()) {
        // A variable that holds no value yet reads as the empty mixed value.
        SetValueAndCodeToEmptyMixed();
        return;
    }
    const XkValue& value = analysis.value;
    const XkType& valueType = value->Type();
    analysis.family = valueType.Family();
    const int count = subscripts.size();
    if (count > dimensions.Count())
        ThrowTooManySubscripts(location);
    if (count < dimensions.Count())
        ThrowCompilerMessage(location, "Too few subscripts.");
    const int historyTime = history ? (samples ? 1 : 0) : -1;
    const bool mixedScalar = analysis.family == MixedFamily && singleEvaluation;
    analysis.inBlock.fill(false, count);

    // ---- Analysis ---------------------------------------------------------------
    for (int i = 0; i < count; ++i) {
        RParameter& subscript = *subscripts[i];
        const XkDimension& dimension = dimensions->At(i);
        const bool sparse = dimension.IsSparse();
        switch (subscript.Kind) {
        case KindNamedType:
            subscript.LoadType();
            break;
        case KindIndex:
            subscript.LoadIndex(definition);
            break;
        case KindVariable: {
            ExpressionDimensions own(false, i == historyTime);
            subscript.LoadVariable(own, definition, LoadElement);
            break;
        }
        default:
            break;
        }
        const uint16_t mode = subscript.SubscriptMode;
        if ((mode & c_SubscriptAnalysisLookup) && sparse)
            SubscriptAnalysisRaise(subscript.Location, "Cannot interpolate into discrete dimension");

        if (subscript.Kind == KindType) {
            if (analysis.family == MixedFamily)
                PropertyBits |= FloatingType;
            XkConstPtr<XkType> wanted; // T2
            XkConstPtr<XkType> over; // T3
            if (sparse) {
                wanted = &dimension.UsedKeysAsType();
                over = wanted;
            } else {
                wanted = (mode & c_SubscriptAnalysisNonSpecific) ? &dimension.Type() : subscript.ReferentType.Get();
                over = (mode & c_SubscriptAnalysisRedimBits) == c_SubscriptAnalysisRedim ? subscript.ReferentType.Get()
                                                                                         : &dimension.Type();
            }
            if (mode & c_SubscriptAnalysisNonSpecific) {
                if (PropertyBits & c_SubscriptAnalysisNonSpecificMask)
                    SubscriptAnalysisRaise(subscript.Location, "Non-specific %1 already specified.",
                        SubscriptAnalysisWordName(definition, c_SubscriptAnalysisRedimWord, "redim"));
                if (i + 1 > int(c_SubscriptAnalysisNonSpecificMask >> c_SubscriptAnalysisNonSpecificShift))
                    ThrowTooManyDimensions(location);
                PropertyBits |= uint32_t(i + 1) << c_SubscriptAnalysisNonSpecificShift;
            }
            if (over->Compatible(*wanted)) {
                analysis.inBlock[i] = true;
                if (sparse) {
                    SubscriptAnalysisAddSparse(analysis, location);
                    analysis.sparseSlots.append(analysis.KeptCount() + analysis.sparseTypeCount);
                    analysis.lowerKeys.Append(wanted->First());
                    analysis.upperKeys.Append(wanted->Last());
                    const XkConstPtr<XkType> subset = wanted->CreateSubset();
                    analysis.subsetTypes.append(subset);
                    analysis.intermediateTypes.append(subset);
                    analysis.words.append(0);
                    ++analysis.sparseTypeCount;
                    continue;
                }
                const int n = over->Cardinality();
                const int m = wanted->Cardinality();
                const bool compact = wanted->IsCompactSubset(*over);
                const bool lookup = (mode & c_SubscriptAnalysisLookup) != 0;
                const bool conserve = (mode & c_SubscriptAnalysisBalance) == c_SubscriptAnalysisConserve;
                if (m > 0 && (!lookup || (conserve && compact))) {
                    if (!compact)
                        SubscriptAnalysisRaise(subscript.Location,
                            "Subscript type is not a compact subset of the variable dimension. Consider using "
                            "interpolation.");
                    if (analysis.KeptCount() > 0 && m < n)
                        analysis.partial = true;
                    int a = over->Ordinal(wanted->First());
                    int b = over->Ordinal(wanted->Last());
                    if (b >= n || a < 0 || b < 0) {
                        if (n > 0)
                            ThrowSubscriptOutOfRange(location);
                        definition.AddErrorInfo(XkDefinitionErrorInfo(&definition,
                            QCoreApplication::translate("QObject", "Dimension has no elements"), location,
                            quint32(XkDefinitionErrorInfo::CompiletimeNote), -1));
                        a = 0;
                        b = -1;
                    }
                    SubscriptAnalysisAddKept(analysis, location, b - a + 1, dimension.Stride());
                    analysis.words.append(0);
                    analysis.intermediateTypes.append(wanted);
                    analysis.baseOffset += int64_t(a) * dimension.Stride();
                } else if (m > 0) {
                    if (analysis.family != RealFamily)
                        SubscriptAnalysisRaise(subscript.Location, "Real value required for interpolation.");
                    SubscriptAnalysisAddKept(analysis, location, n, dimension.Stride());
                    analysis.words.append(mode);
                    analysis.intermediateTypes.append(over);
                    analysis.interpolating = true;
                } else {
                    SubscriptAnalysisAddKept(analysis, location, 0, dimension.Stride());
                    analysis.words.append(0);
                    analysis.intermediateTypes.append(wanted);
                }
                continue;
            }
            // A type that stands for one named element of a compatible list
            // is that element.
            const XkNamedObject* element = wanted->LeftHandSidePtr();
            const XkType* elementType = element ? element->ElementTypePtr() : nullptr;
            if (!elementType || !elementType->Compatible(*over))
                ThrowTypeMismatch(subscript.Location);
            subscript.Kind = KindValue;
            subscript.ReferentType = nullptr;
            subscript.ConstValue = (*elementType)[unsigned(int32_t(element->Ordinal()))];
            subscript.CompiledCode = new OpCodes;
            XkAppendLiteral(subscript.Code(), subscript.ConstValue, "InitSubscripts");
        } else if (subscript.Kind != KindValue) {
            ThrowSubscriptExpected(subscript.Location);
        }

        // A value subscript. A lookup along an integer axis may place a real
        // between two elements: it keeps its real value, which the axis
        // places by its real ordinal.
        if (!(mode & c_SubscriptAnalysisLookup) || !SubscriptAnalysisRealAlongIntegers(subscript, dimension))
            subscript.HarmonizeAndVerifyCompatibleScalar(definition, dimension.Type(), false, true, false);
        if (mixedScalar && (subscript.PropertyBits & c_SubscriptAnalysisVaryingBits) == ReadsModelData) {
            subscript.PropertyBits &= ~uint32_t(ReadsModelData);
            PropertyBits |= c_SubscriptAnalysisMixedModelRead;
        }
        if (mode & c_SubscriptAnalysisDecumulate) {
            const bool conserve = (mode & c_SubscriptAnalysisBalance) == c_SubscriptAnalysisConserve;
            SubscriptAnalysisRaise(subscript.Location, "Cannot %1 non-type subscript.",
                conserve ? SubscriptAnalysisWordName(definition, c_SubscriptAnalysisConserveWord, "conserve")
                         : SubscriptAnalysisWordName(definition, c_SubscriptAnalysisDecumulateWord, "decumulate"));
        }
        const XkType& type = dimension.Type();
        const int cardinality = type.Cardinality();
        const bool interpolation = SubscriptAnalysisIsInterpolation(mode);
        bool resolved = false;
        if (subscript.IsConstant()) {
            if (sparse) {
                SubscriptAnalysisAddSparse(analysis, location);
                analysis.sparseSlots.append(-1);
                analysis.lowerKeys.Append(subscript.ConstValue);
                analysis.upperKeys.Append(subscript.ConstValue);
                analysis.subsetTypes.append(XkConstPtr<XkType>());
                ++analysis.sparseKeyCount;
                resolved = true;
            } else if ((mode & c_SubscriptAnalysisLookup) && !interpolation) {
                const double position = SubscriptAnalysisLookupPosition(subscript, dimension);
                if (!std::isnan(position)) {
                    analysis.baseOffset += int64_t(position) * dimension.Stride();
                    ++analysis.constantCount;
                    subscript.SubscriptMode = 0;
                    resolved = true;
                }
            } else if (!(mode & c_SubscriptAnalysisLookup)) {
                const int ordinal = type.Ordinal(subscript.ConstValue);
                if (ordinal >= 0 && ordinal < cardinality) {
                    analysis.baseOffset += int64_t(ordinal) * dimension.Stride();
                    ++analysis.constantCount;
                    resolved = true;
                }
            }
        }
        if (!resolved) {
            PropertyBits |= subscript.PropertyBits;
            if (analysis.family == MixedFamily)
                PropertyBits |= FloatingType;
            const bool isStatic = (subscript.PropertyBits & c_NonStaticBits) == 0;
            if (sparse) {
                SubscriptAnalysisAddSparse(analysis, location);
                analysis.sparseSlots.append(-1);
                analysis.lowerKeys.Append(type.CreateValue());
                analysis.upperKeys.Append(type.CreateValue());
                analysis.subsetTypes.append(XkConstPtr<XkType>());
                ++analysis.sparseDynamicCount;
            } else if (interpolation) {
                if (mode & c_SubscriptAnalysisRedim)
                    SubscriptAnalysisRaise(subscript.Location, "Cannot %1 non-type subscript.",
                        SubscriptAnalysisWordName(definition, c_SubscriptAnalysisRedimWord, "redim"));
                if (analysis.family != RealFamily)
                    SubscriptAnalysisRaise(subscript.Location, "Real value required for interpolation.");
                SubscriptAnalysisAddKept(analysis, location, cardinality, dimension.Stride());
                analysis.words.append(mode);
                analysis.intermediateTypes.append(XkConstPtr<XkType>(&type));
                analysis.inBlock[i] = true;
                analysis.interpolating = true;
            } else if (mode & c_SubscriptAnalysisLookup) {
                if (isStatic) {
                    const double position = SubscriptAnalysisLookupPosition(subscript, dimension);
                    if (!std::isnan(position)) {
                        analysis.presumedOffset += int64_t(position) * dimension.Stride();
                        ++analysis.presumedCount;
                    }
                }
                AddSubscriptToOffsetInterpolateOp(subscript, dimension);
                ++analysis.dynamicCount;
                subscript.SubscriptMode = 0;
            } else {
                if (isStatic) {
                    const int ordinal = type.Ordinal(subscript.ConstValue);
                    if (ordinal >= 0 && ordinal < cardinality) {
                        analysis.presumedOffset += int64_t(ordinal) * dimension.Stride();
                        ++analysis.presumedCount;
                    }
                }
                ++analysis.dynamicCount;
                if (history && i == count - 1)
                    AddSubscriptToOffset_LookupBackwardOp(subscript, dimension);
                else
                    AddSubscriptToOffsetOp(subscript, dimension);
            }
        }
        if (analysis.KeptCount() > 0)
            analysis.partial = true;
    }

    // A selection of sparse entries: the stored tuples within the key ranges,
    // whose keys make up the subsets of the kept sparse dimensions.
    if (analysis.sparseTypeCount > 0) {
        if (analysis.sparseDynamicCount > 0)
            throw XkCompilerException(
                QStringLiteral("InitSubscripts - array(sparse scalars, sparse type keys) not yet implemented"),
                location);
        const XkDimensions::SparseOffsets& offsets = dimensions->Offsets();
        analysis.selection = offsets.IsNull()
            ? XkPtr<XkDimensions::SparseOffsets::RSparseOffsets>(new XkDimensions::SparseOffsets::RSparseOffsets)
            : offsets->Select(analysis.lowerKeys, analysis.upperKeys);
        QVector<XkType*> subsets;
        for (const XkConstPtr<XkType>& subset : analysis.subsetTypes)
            subsets.append(const_cast<XkType*>(subset.Get()));
        analysis.selection->FillSubsets(subsets);
    }
    {
        QVector<XkDimension> block;
        int p = 0;
        for (int i = 0; i < count; ++i) {
            if (!analysis.inBlock.at(i))
                continue;
            block.append(XkDimension(*analysis.intermediateTypes.at(p), dimensions->At(i).NamedObject()));
            ++p;
        }
        analysis.block = XkDimensions(block);
    }

    // ---- Load selection -----------------------------------------------------------
    const XkDimensions& block = analysis.block;
    const int kept = analysis.KeptCount();
    const int dynamic = analysis.dynamicCount;
    const bool archive = history || samples;
    bool historySources = false;
    if (samples) {
        PropertyBits |= c_SubscriptAnalysisReadsSamples;
    } else if (history) {
        if (count > 0 && subscripts[0]->Kind == KindType)
            PropertyBits |= c_SubscriptAnalysisHistoryOverTime;
        else if (variable.VariableDefinition().HasExplicitHistory())
            historySources = true;
        else
            PropertyBits |= ReadsLevel;
    }

    // Where each selected sparse entry comes from and lands.
    QVector<int32_t> sourceOffsets;
    QVector<int32_t> targetOffsets;
    if (!analysis.selection.IsNull()) {
        const int entryStride = dimensions->FirstSparseDimension().Stride();
        for (const auto& [tuple, offset] : analysis.selection->Tuples()) {
            int64_t target = 0;
            for (int j = 0; j < analysis.sparseSlots.size(); ++j) {
                const int slot = analysis.sparseSlots.at(j);
                if (slot < 0)
                    continue;
                const XkDimension& kept = block->At(slot);
                target += int64_t(kept.Type().Ordinal(XkKeyTuple::At(tuple, j))) * kept.Stride();
            }
            sourceOffsets.append(int32_t(int64_t(offset) * entryStride));
            targetOffsets.append(int32_t(target));
        }
    }

    // Keys all known at compile time: the entry is found now.
    if (analysis.sparseTypeCount == 0 && analysis.sparseDynamicCount == 0 && analysis.sparseKeyCount > 0) {
        const int keyOffset = dimensions->ValueOffsetSparseKeys(analysis.lowerKeys);
        if (keyOffset < 0) {
            PropertyBits &= ~uint32_t(ReadsModelData);
            ConstValue = valueType.CreateValue(block);
            CompiledCode = new OpCodes;
            if (ConstValue->DimensionCount() > 0)
                AddArrayByRefOp(nullptr);
            else
                Code().AddEmpty(analysis.family);
            Kind = KindValue;
            return;
        }
        analysis.baseOffset += keyOffset;
        analysis.constantCount += analysis.sparseKeyCount;
        analysis.sparseKeyCount = 0;
    }

    void* first = nullptr;
    const void* end = nullptr;
    if (!archive) {
        if (analysis.baseOffset >= 0 && analysis.baseOffset <= INT32_MAX)
            first = value->AddressCompactEx(unsigned(analysis.baseOffset));
        end = value->AddressCompactEnd();
    }

    // Keys computed at run time: every sparse subscript leaves its key for
    // the load, in the order of the sparse dimensions.
    const bool keyed = analysis.sparseTypeCount == 0 && analysis.sparseDynamicCount > 0;
    if (keyed) {
        for (int i = 0; i < count; ++i) {
            if (!dimensions->At(i).IsSparse())
                continue;
            RParameter& subscript = *subscripts[i];
            if (subscript.IsConstant())
                XkAppendLiteral(Code(), subscript.ConstValue, "InitSubscripts");
            else if (subscript.CompiledCode.Get())
                Code() += *subscript.CompiledCode;
        }
    }

    const int32_t baseOffset = int32_t(analysis.baseOffset);
    const int32_t* counts = analysis.counts.constData();
    const int32_t* strides = analysis.sourceStrides.constData();
    const XkDimensions valueDimensions = value->Dimensions();
    // Reads with no stored source: the empty block.
    auto fallback = [&] {
        CompiledCode = new OpCodes;
        AddArrayByRefOp(nullptr);
    };
    // Which value sources the chosen load registers: none, the result only,
    // the result with its subscripts, or one element.
    enum class Sources
    {
        None,
        Result,
        Whole,
        Element
    };
    Sources sources = Sources::None;
    bool becameVariable = false;

    if (analysis.sparseTypeCount > 0) {
        ConstValue = valueType.CreateValue(block);
        QVector<int32_t> resultStrides;
        for (int k = 0; k < kept; ++k)
            resultStrides.append(block->At(analysis.resultPositions.at(k)).Stride());
        const XkPtr<OpCodes::OwnedValueObject> result(new OpCodes::OwnedValueObject(ConstValue));
        const int32_t entries = int32_t(sourceOffsets.size());
        if (archive) {
            XkAppendArchiveLookupSparseArrayOp(Code(), analysis.family, variable, baseOffset, dynamic, result.Get(),
                entries, sourceOffsets.constData(), targetOffsets.constData(), kept, counts, strides,
                resultStrides.constData());
            sources = Sources::Whole;
        } else if (first) {
            XkAppendLookupSparseArrayOp(Code(), analysis.family, first, dynamic, result.Get(), entries,
                sourceOffsets.constData(), targetOffsets.constData(), kept, counts, strides, resultStrides.constData());
            sources = Sources::Whole;
        } else {
            fallback();
        }
    } else if (kept > 0 && !archive && *block == *valueDimensions) {
        // The whole variable as it is.
        Kind = KindVariable;
        Referent = &variable;
        ConstValue = value;
        CompiledCode = nullptr;
        PropertyBits &= ~uint32_t(FreshValue);
        becameVariable = true;
        if (analysis.interpolating) {
            if (value.Get() == variable.CurrentValue().Get()) {
                SimpleLoadVariable(definition);
            } else {
                // The first value object while the variable holds a second:
                // read that one, not the current one.
                Kind = KindValue;
                Referent = nullptr;
                AddArrayByRefOp(value->AddressCompact());
            }
        }
    } else if (kept > 0 && block->CompactElementCount() == 0) {
        ConstValue = valueType.CreateValue(block);
        fallback();
    } else if (kept > 0) {
        ConstValue = valueType.CreateValue(block);
        const bool constantOrKept = analysis.constantCount + kept == count;
        if (constantOrKept && analysis.partial) {
            if (archive) {
                AddArchiveArrayByValOp(variable, baseOffset, kept, counts, strides);
                sources = Sources::Whole;
            } else if (first) {
                AddArrayByValOp(first, end, kept, counts, strides);
                sources = Sources::Whole;
            } else {
                fallback();
            }
        } else if (constantOrKept) {
            if (archive)
                AddArchiveArrayByRefOp(variable, baseOffset);
            else
                AddArrayByRefOp(first);
            sources = Sources::Whole;
        } else if (archive) {
            if (keyed && analysis.partial)
                AddArchiveLookupArrayByValKeyOp(variable, baseOffset, dynamic, valueDimensions, kept, counts, strides);
            else if (keyed)
                AddArchiveLookupArrayByRefKeyOp(variable, baseOffset, dynamic, valueDimensions);
            else if (analysis.partial)
                AddArchiveLookupArrayByValOp(variable, baseOffset, dynamic, kept, counts, strides);
            else
                AddArchiveLookupArrayByRefOp(variable, baseOffset, dynamic);
            sources = Sources::Result;
        } else if (!first) {
            fallback();
        } else {
            if (keyed && analysis.partial)
                AddLookupArrayByValKeyOp(first, dynamic, valueDimensions, kept, counts, strides);
            else if (keyed)
                AddLookupArrayByRefKeyOp(first, dynamic, valueDimensions);
            else if (analysis.partial)
                AddLookupArrayByValOp(first, dynamic, kept, counts, strides);
            else
                AddLookupArrayByRefOp(first, dynamic);
            sources = Sources::Result;
        }
    } else if (analysis.constantCount == count) {
        if (archive) {
            ConstValue = valueType.CreateValue();
            AddArchiveScalarByRefOp(variable, baseOffset);
        } else if (first) {
            ConstValue = value->ValueAt(first, 0);
            AddScalarByRefOp(first);
        } else {
            ConstValue = valueType.CreateValue();
            CompiledCode = new OpCodes;
            Code().AddEmpty(analysis.family);
        }
        sources = Sources::Element;
    } else {
        ConstValue = valueType.CreateValue();
        if (archive && keyed) {
            AddArchiveLookupScalarByKeyOp(variable, baseOffset, dynamic, valueDimensions);
        } else if (archive) {
            AddArchiveLookupScalarByRefOp(variable, baseOffset, dynamic);
        } else if (!first) {
            CompiledCode = new OpCodes;
            Code().AddEmpty(analysis.family);
        } else if (keyed) {
            AddLookupScalarByKeyOp(first, dynamic, valueDimensions);
        } else {
            // The compile-time value shows the element the presumed positions
            // name, when every computed position was presumed and it is stored.
            int32_t snapshot = -1;
            if (analysis.presumedCount == dynamic && analysis.presumedOffset >= 0
                && analysis.baseOffset + analysis.presumedOffset < int64_t(value->CompactElementCount()))
                snapshot = int32_t(analysis.presumedOffset);
            AddLookupScalarByRefOp(first, dynamic, snapshot);
        }
        sources = Sources::Whole;
    }

    if (sources != Sources::None && (!archive || historySources) && singleEvaluation) {
        XkVariableDefinition& source = variable.VariableDefinition();
        if (sources == Sources::Element) {
            source.RegisterValueSources(*this, baseOffset);
        } else if (!history && !samples && !analysis.selection.IsNull()) {
            // Through the selected stored keys: the sparse dimensions take no
            // subscript of their own.
            Parameters dense;
            for (int i = 0; i < count; ++i) {
                if (!dimensions->At(i).IsSparse())
                    dense.append(subscripts[i]);
            }
            source.RegisterValueSources(
                *this, dense, definition, XkDimensions::SparseOffsets(analysis.selection.Get()));
        } else if (!history && !samples) {
            source.RegisterValueSources(*this, subscripts, definition);
        } else {
            source.RegisterValueSources(*this);
        }
        // The element definitions the read reaches become sources of the
        // reading definition (a variable reading itself is ordered by its
        // chunks alone).
        if (!history && !samples && &definition.Owner() != &variable)
            source.RegisterDefinitionSources(definition, subscripts, definition.Owner().Definition());
    }
    if (baseValue)
        PropertyBits &= ~uint32_t(ReadsLevel | ReadsContinuousLevel);
    if (!becameVariable)
        Kind = KindValue;
    if (!analysis.interpolating)
        return;

    // ---- Interpolation tail ----------------------------------------------------------
    PropertyBits |= FreshValue;
    if (analysis.family != RealFamily)
        XK_INVALID_CASE(QStringLiteral("InitSubscripts"));
    QVector<XkDimension> output;
    QVector<uint16_t> words;
    int p = 0;
    for (int i = 0; i < count; ++i) {
        RParameter& subscript = *subscripts[i];
        const XkDimension& dimension = dimensions->At(i);
        if (subscript.Kind == KindType) {
            const uint16_t word = analysis.words.at(p);
            const XkType& type = word != 0 ? *subscript.ReferentType : *analysis.intermediateTypes.at(p);
            output.append(XkDimension(type, dimension.NamedObject()));
            words.append(uint16_t(word | c_SubscriptAnalysisKept));
            ++p;
        } else if (subscript.SubscriptMode & c_SubscriptAnalysisLookup) {
            AddSubscriptToRealOffset(subscript, block->At(p));
            words.append(analysis.words.at(p));
            ++p;
        }
    }
    const XkDimensions outputDimensions(output);
    if (output.isEmpty()) {
        XkAppendInterpolateArrayRetScalarOp(Code(), block, words, location);
        ConstValue = valueType.CreateValue();
    } else {
        ConstValue = valueType.CreateValue(outputDimensions);
        XkAppendInterpolateArrayRetArrayOp(Code(), block, ConstValue, words, location);
    }
    Kind = KindValue;
}
