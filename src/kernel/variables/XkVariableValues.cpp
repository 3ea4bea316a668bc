// The value of a variable: creating, replacing and dropping it as its type
// and dimensions change, the limit on its size, the record of its sparse
// keys, and boxes of element positions within it.
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkUndo.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <algorithm>
#include <new>

namespace {
constexpr quint32 VariableValuesDataVariable = 0x400;
constexpr quint32 VariableValuesDefinitionChanged = 0x40;
constexpr quint32 VariableValuesElementsChanged = 0x40;
constexpr quint32 VariableValuesLinear = 0x200000;
constexpr uint32_t VariableValuesContinuousBit = 0x400;

QString VariableValuesText(const char* text)
{
    return QCoreApplication::translate("QObject", text, "exception");
}

// The list separator as the definition names it in messages.
QString VariableValuesListSeparator(const XkDefinition& definition)
{
    const XkModel* model = definition.Model();
    const XkNamedObject* comma = model ? model->SymbolTable().PredefinedKeyword(XkExpressionParser::ListSep) : nullptr;
    return comma ? XkExpressionParser::NameInMessage(*comma, definition) : QStringLiteral(",");
}
} // namespace

// ---- Element bounds ------------------------------------------------------------------

XkVariableDefinition::ElementBounds::ElementBounds(std::vector<Bound> bounds)
{
    for (const Bound& bound : bounds)
        Add(bound);
}

void XkVariableDefinition::ElementBounds::Add(const Bound& bound)
{
    m_Bounds.push_back(bound);
    m_Size *= bound.Count;
}

int XkVariableDefinition::ElementBounds::Lower() const
{
    int offset = 0;
    for (const Bound& bound : m_Bounds)
        offset = offset * bound.Count + bound.Lower;
    return offset;
}

int XkVariableDefinition::ElementBounds::Upper() const
{
    int offset = 0;
    for (const Bound& bound : m_Bounds)
        offset = offset * bound.Count + bound.Upper;
    return offset;
}

int XkVariableDefinition::ElementBounds::Offset() const
{
    for (const Bound& bound : m_Bounds) {
        if (bound.Lower != bound.Upper)
            return -1;
    }
    return Lower();
}

void XkVariableDefinition::ElementBounds::DerivedForAll(Function& function, int dimension, int base, int size)
{
    if (m_Bounds.empty()) {
        function(base);
        return;
    }
    const Bound& bound = m_Bounds[size_t(dimension)];
    if (bound.Count <= 0)
        return;
    const int stride = size / bound.Count;
    const bool last = dimension + 1 == int(m_Bounds.size());
    for (int position = bound.Lower; position <= bound.Upper; ++position) {
        const int offset = base + stride * position;
        if (last)
            function(offset);
        else
            DerivedForAll(function, dimension + 1, offset, stride);
    }
}

void XkVariableDefinition::ElementBoundsWithOffsetVector::DerivedForAll(
    Function& function, int dimension, int base, int size)
{
    if (dimension == int(m_Bounds.size())) {
        function(base);
        return;
    }
    const Bound& bound = m_Bounds[size_t(dimension)];
    if (bound.Count <= 0)
        return;
    const int stride = size / bound.Count;
    if (bound.Lower == -1) {
        for (int stored : m_Offsets)
            DerivedForAll(function, dimension + 1, base + stride * stored, stride);
        return;
    }
    for (int position = bound.Lower; position <= bound.Upper; ++position)
        DerivedForAll(function, dimension + 1, base + stride * position, stride);
}

// ---- The value -------------------------------------------------------------------------

void XkVariableDefinition::StoreValue(const XkValue& value, const XkValue& currentStep)
{
    const bool replaced = value.Get() != Value().Get() || currentStep.Get() != CurrentStepValue().Get();
    SetValueObject(value);
    SetCurrentStepValue(currentStep);
    // Code of readers holds addresses inside the old value objects.
    if (replaced && !Sinks().isEmpty())
        InvalidateReaders();
}

void XkVariableDefinition::MarkValueChanged()
{
    SetFlag(VariableValuesDefinitionChanged, true);
    ElementPart().SetFlag(VariableValuesElementsChanged, true);
    // The code no longer writes into the old value.
    Chunks().SetData(nullptr);
}

void XkVariableDefinition::ValueChangeTail(bool created)
{
    if (TestFlag(Propagating)) {
        SetFlag(PropertyCheckPending, true);
        if (!IsDirty()) {
            if (XkModel* model = Variable().Model())
                model->RegisterForDefinitionPropertyCheck(Variable());
        }
    }
    if (created && !IsDirty()) {
        TypePart().SetFlag(c_ValueTypeChanged, true);
        ElementPart().SetFlag(0x100, true);
    }
}

void XkVariableDefinition::RecordValueDimensions(const XkDimensions& dimensions, bool splitHistory)
{
    DimensionDefinitions& part = DimensionPart();
    if (m_ValueDimensionsKnown && part.ValueDimensions()->IsStaged() != dimensions->IsStaged())
        SetFlag(PropertyCheckPending, true);
    part.SetValueDimensions(dimensions);
    m_ValueDimensionsKnown = true;
    if (!splitHistory) {
        part.SetDimensionsWithoutTime(XkDimensions());
        return;
    }
    if (dimensions.Count() <= 1) {
        part.SetDimensionsWithoutTime(XkDimensions::c_ScalarDimensions);
        return;
    }
    QVector<XkDimension> rest;
    for (int i = 1; i < dimensions.Count(); ++i)
        rest.append(dimensions->At(i));
    XkDimensions without(rest);
    if (dimensions->IsSparse()) {
        const bool firstSparse = dimensions->SparsePositions().value(0, -1) == 0;
        without.Unshared().SetKeys(firstSparse ? dimensions->SparseKeysExceptFirst() : dimensions->Offsets());
    }
    part.SetDimensionsWithoutTime(without);
}

void XkVariableDefinition::CreateValue()
{
    const XkType* type = TypePart().ValueType().Get();
    if (!type || !m_ValueDimensionsKnown)
        return;
    const XkDimensions dimensions = DimensionPart().ValueDimensions();
    XkValue value = type->CreateValue(dimensions);
    MarkValueChanged();
    RecordValueDimensions(value->Dimensions(), HasExplicitHistory());
    DimensionPart().UpdateLastValidCardinality();
    XkValue currentStep;
    if (HasExplicitHistory()) {
        const XkDimensions& without = DimensionPart().DimensionsWithoutTime();
        currentStep = type->CreateValue(without.Count() > 0 ? without : XkDimensions::c_ScalarDimensions);
    }
    StoreValue(value, currentStep);
    if (m_Flows)
        m_Flows->CreateValue();
    ValueChangeTail(true);
}

void XkVariableDefinition::SetValue(const XkValue& value, bool share)
{
    // The caller's handle and ours: anything more shares the value.
    auto privateOf = [&](const XkValue& given) {
        XkValue own = given;
        if (!given.IsNull() && given->RefCount() > 2)
            own.MakeUnshared();
        return own;
    };
    const bool dataVariable = Variable().TestFlag(VariableValuesDataVariable);
    if (dataVariable && HasExplicitHistory() && !value.IsNull()) {
        MarkValueChanged();
        const XkValue own = privateOf(value);
        RecordValueDimensions(own->Dimensions(), true);
        const XkDimensions& without = DimensionPart().DimensionsWithoutTime();
        StoreValue(own, own->Type().CreateValue(without.Count() > 0 ? without : XkDimensions::c_ScalarDimensions));
        SetFlag(ValueChanged, true);
        ValueChangeTail(true);
        return;
    }
    XkValue stored = Value();
    if (share) {
        if (value.Get() != stored.Get()) {
            MarkValueChanged();
            stored = value;
        }
    } else if (!stored.IsNull() && stored.Get() != value.Get() && !value.IsNull() && stored->RefCount() <= 2
        && stored->SameStructure(*value)) {
        // Held by the definition and the variable alone: the elements are
        // copied into the storage compiled code already reads.
        stored.AssignAssumingSameStructure(value);
    } else {
        MarkValueChanged();
        stored = privateOf(value);
    }
    StoreValue(stored, XkValue());
    if (!stored.IsNull())
        RecordValueDimensions(stored->Dimensions(), false);
    SetFlag(ValueChanged, true);
    ValueChangeTail(true);
}

void XkVariableDefinition::ClearValue()
{
    InvalidateChunks(TypePart().ValueType().Get());
    if (m_Flows)
        m_Flows->ClearValue();
    if (Value().IsNull())
        return;
    StoreValue(XkValue(), XkValue());
    SetFlag(VariableValuesDefinitionChanged, true);
    ElementPart().SetFlag(VariableValuesElementsChanged, true);
    ValueChangeTail(false);
}

void XkVariableDefinition::ClearChunksAndValue()
{
    if (!Chunks().Empty())
        SetInstructionChange();
    Chunks().Clear();
    ClearValue();
}

void XkVariableDefinition::InvalidateChunks(const XkType* type)
{
    if (type && Chunks().SubChunkCount() > 0 && !DimensionPart().IsDirty()) {
        // Element by element: code compiled for this type stays.
        ElementPart().InvalidateChunks(*this, type);
    } else {
        Chunks().Invalidate();
        if ((Chunks().PropertyBits() & XkFunction::Chunk::c_DependantBits) != 0)
            SetFlag(PropertyCheckPending, true);
    }
    SetInstructionChange();
}

void XkVariableDefinition::SetValueType(const XkConstPtr<XkType>& type)
{
    TypeDefinition& part = TypePart();
    // Held here: the part may hold the only reference to the old type.
    const XkConstPtr<XkType> old = part.ValueType();
    if (old && type && (old.Get() == type.Get() || *old == *type))
        return;
    part.SetValueType(type);
    if (!type)
        return;
    if (Variable().TestFlag(VariableValuesDataVariable) && !Value().IsNull()) {
        XkValue value = Value();
        value.ChangeType(*type);
        StoreValue(value, CurrentStepValue());
        return;
    }
    if (DimensionPart().IsDirty() || !m_ValueDimensionsKnown) {
        XkValue value = Value();
        if (!value.IsNull() && value->RefCount() <= 2 && old && old->Compatible(*type)) {
            // A computed value keeps its quantity under the new unit (its
            // elements are base-unit numbers), where data keep the numbers
            // as written: code that already ran does not run again to
            // rescale it.
            if (value->Type().Family() == type->Family()) {
                bool copied = false;
                value = value->CastTo(*type, copied);
            } else {
                value.ChangeType(*type);
            }
            StoreValue(value, CurrentStepValue());
            SetFlag(VariableValuesDefinitionChanged, true);
        } else {
            ClearValue();
        }
    } else {
        CreateValue();
        InvalidateChunks(type.Get());
    }
    part.SetFlag(VariableValuesDefinitionChanged, true);
}

void XkVariableDefinition::ClearValueType()
{
    TypeDefinition& part = TypePart();
    if (!part.ValueType())
        return;
    part.SetValueType(XkConstPtr<XkType>());
    ElementPart().SetFlag(0x100, true);
    if (Variable().TestFlag(VariableValuesDataVariable) && !Value().IsNull()) {
        // The data outlive their type: the next type takes them over.
        InvalidateChunks(nullptr);
        StoreValue(Value(), XkValue());
        SetFlag(VariableValuesDefinitionChanged, true);
        ElementPart().SetFlag(VariableValuesElementsChanged, true);
        ValueChangeTail(false);
    } else {
        ClearValue();
    }
    part.SetFlag(VariableValuesDefinitionChanged, true);
}

// ---- Value dimensions ----------------------------------------------------------------

QString XkVariableDefinition::TooManyElementsMessage(const XkDimensions& dimensions, const QString& variableName)
{
    const QLocale locale;
    QStringList counts;
    for (int i = 0; i < dimensions.Count(); ++i)
        counts.append(locale.toString(dimensions->At(i).CompactElementCount()));
    const qint64 total = dimensions->LongCompactElementCount();
    QString message = VariableValuesText("Too many elements.") + QLatin1Char('\n');
    if (!variableName.isEmpty())
        message += VariableValuesText("Variable") + QStringLiteral(": ") + variableName + QLatin1Char('\n');
    const QString count
        = (total < 0 ? QStringLiteral(">") + locale.toString(qlonglong(INT64_MAX)) : locale.toString(qlonglong(total)))
        + QStringLiteral(" = (") + counts.join(QStringLiteral(" * ")) + QLatin1Char(')');
    return message
        + VariableValuesText("Cardinality %1 must not exceed %L2").arg(count).arg(qlonglong(c_MaxElementCount));
}

void XkVariableDefinition::MatchElementDefinitions(bool adapting)
{
    const XkDimensions& dims = DimensionPart().ValueDimensions();
    qint64 needed = 1;
    if (!Variable().TestFlag(VariableValuesDataVariable)) {
        const auto& definitions = DimensionPart().Definitions();
        for (size_t d = 0; d < definitions.size(); ++d) {
            switch (definitions[d]->Kind()) {
            case DimEachElement:
                needed *= int(d) < dims.Count() ? dims->At(int(d)).CompactElementCount() : 1;
                break;
            case DimFirstAndFollowing:
            case DimLeadingAndLast:
                needed *= 2;
                break;
            default:
                break;
            }
            if (needed > c_MaxElementCount)
                throw XkCompilerException(VariableValuesText("Too many elements."), XkSourceLocation());
        }
    }
    ElementDefinitions& elements = ElementPart();
    const qint64 present = elements.Count();
    if (present == needed)
        return;
    if (!adapting) {
        throw XkCompilerException(
            VariableValuesText(present < needed ? "Too few elements." : "Too many elements."), XkSourceLocation());
    }
    if (ReshapeElementDefinitions(needed))
        return;
    while (elements.Count() < needed)
        elements.Insert(elements.Count());
    while (elements.Count() > needed) {
        elements.Definitions().back()->ClearTokensAndSources();
        elements.Definitions().pop_back();
    }
    elements.SetFlag(c_ValidateElements, true);
}

bool XkVariableDefinition::ReshapeElementDefinitions(qint64 needed)
{
    ElementDefinitions& elements = ElementPart();
    const auto& definitions = DimensionPart().Definitions();
    const qint64 present = elements.Count();
    qint64 previous = 1;
    for (const auto& definition : definitions)
        previous *= definition->PreviousCount();
    // Only a vector laid out for the previous counts can be reshaped block
    // by block; a single dimension that keeps its count needs nothing.
    if (present != previous || present == 0 || (definitions.size() < 2 && present == needed))
        return false;
    const bool dataVariable = Variable().TestFlag(VariableValuesDataVariable);
    const XkDimensions& dims = DimensionPart().ValueDimensions();
    std::vector<qint64> counts;
    for (const auto& definition : definitions)
        counts.push_back(definition->PreviousCount());
    ElementDefinitions::DefinitionVector& vector = elements.Definitions();
    bool changed = false;
    for (size_t d = 0; d < definitions.size(); ++d) {
        qint64 count = 1;
        if (!dataVariable) {
            switch (definitions[d]->Kind()) {
            case DimEachElement:
            case DimSparse:
                // The count the dimension has now, as the needed count
                // takes it.
                count = int(d) < dims.Count() ? dims->At(int(d)).CompactElementCount()
                                              : definitions[d]->LastValidCardinality();
                break;
            case DimFirstAndFollowing:
            case DimLeadingAndLast:
                count = 2;
                break;
            default:
                break;
            }
        }
        const qint64 old = counts[d];
        if (count == old)
            continue;
        qint64 stride = 1; // element definitions per position of this dimension
        for (size_t e = d + 1; e < definitions.size(); ++e)
            stride *= counts[e];
        qint64 blocks = 1;
        for (size_t e = 0; e < d; ++e)
            blocks *= counts[e];
        if (blocks * count * stride > c_MaxElementCount)
            throw XkCompilerException(VariableValuesText("Too many elements."), XkSourceLocation());
        // Every block of this dimension grows or shrinks at its end, the
        // last block first so that the earlier ones keep their places.
        for (qint64 block = blocks - 1; block >= 0; --block) {
            const qint64 end = (block + 1) * old * stride;
            if (count > old) {
                for (qint64 i = 0; i < (count - old) * stride; ++i)
                    vector.insert(vector.begin() + end, std::make_unique<ElementDefinition>(*this, int(end)));
            } else {
                const qint64 first = end - (old - count) * stride;
                for (qint64 i = first; i < end; ++i)
                    vector[size_t(i)]->ClearTokensAndSources();
                vector.erase(vector.begin() + first, vector.begin() + end);
            }
        }
        counts[d] = count;
        changed = true;
    }
    if (!changed) {
        if (present > needed)
            throw XkCompilerException(VariableValuesText("Too many elements."), XkSourceLocation());
        if (present < needed)
            throw XkCompilerException(VariableValuesText("Too few elements."), XkSourceLocation());
        return true;
    }
    elements.SetDefinitions(std::move(vector));
    elements.SetFlag(c_ValidateElements, true);
    return true;
}

void XkVariableDefinition::ReshapeDataValue(const XkDimensions& dimensions)
{
    const XkValue old = Value();
    const XkDimensions oldDims = old->Dimensions();
    const unsigned oldCount = oldDims->CompactElementCount();
    const unsigned newCount = dimensions->CompactElementCount();
    if (oldCount == newCount || !WithinElementLimit(dimensions))
        return;
    XkValue reshaped = old->Type().CreateValue(dimensions);
    reshaped.MakeUnshared();
    const int n = dimensions.Count();
    const bool sameShape = n == oldDims.Count() && oldCount != 0 && !dimensions->IsSparse() && !oldDims->IsSparse();
    for (unsigned target = 0; target < newCount; ++target) {
        // The element at the same position in every dimension, where the old
        // dimensions reach it; otherwise the same flat position.
        qint64 source = target < oldCount ? qint64(target) : -1;
        if (sameShape) {
            source = 0;
            unsigned rest = target;
            unsigned newStride = newCount;
            unsigned oldStride = oldCount;
            for (int d = 0; d < n && source >= 0; ++d) {
                const unsigned newDim = unsigned(dimensions->At(d).CompactElementCount());
                const unsigned oldDim = unsigned(oldDims->At(d).CompactElementCount());
                newStride /= newDim;
                oldStride /= oldDim;
                const unsigned position = rest / newStride;
                rest %= newStride;
                source = position < oldDim ? source + qint64(position) * oldStride : -1;
            }
        }
        if (source >= 0) {
            const XkValueElement element = old->ValueElement(unsigned(source));
            if (!element.IsNull())
                reshaped->AssignElement(target, old->Type().CreateValue(element));
        }
    }
    StoreValue(reshaped, XkValue());
}

bool XkVariableDefinition::WithinElementLimit(const XkDimensions& dimensions)
{
    const qint64 count = dimensions->LongCompactElementCount();
    return count >= 0 && count <= c_MaxElementCount;
}

bool XkVariableDefinition::SetValueDimensions(XkDimensions& dimensions, bool subChunks)
{
    DimensionDefinitions& dimensionPart = DimensionPart();
    ElementDefinitions& elementPart = ElementPart();
    const bool scenarioDataOnEntry = elementPart.TestFlag(c_ScenarioData);

    bool changed = false;
    if (!m_ValueDimensionsKnown || !(*dimensionPart.ValueDimensions() == *dimensions)) {
        RecordValueDimensions(dimensions, HasExplicitHistory());
        changed = true;
    }
    if (!dimensionPart.TestFlag(c_DimensionsMatched)) {
        try {
            RemoveErrorInfo();
            // Data follow the dimensions where the edit allows adapting them
            // (a list change, or a library being loaded).
            const XkModel* model = Variable().Model();
            const bool adapting = XkSerializable::c_NondiscardingDelete
                && (!model
                    || (model->UndoManager().Mode() != XkUndoManager::Undoing
                        && model->UndoManager().Mode() != XkUndoManager::Redoing))
                && (dimensionPart.TestFlag(0x2000) || XkSerializable::c_LoadingExternal);
            if (dimensionPart.Count() > 0 && m_ValueDimensionsKnown && !dimensionPart.ValueDimensions()->IsSparse()
                && !elementPart.TestFlag(c_ScenarioData))
                MatchElementDefinitions(adapting);
            // The key definitions decide the used keys of sparse dimensions
            // and the order of the element definitions. Without a key part
            // the keys already live in the value dimensions.
            if (dimensionPart.Count() > 0 && m_ValueDimensionsKnown && dimensionPart.ValueDimensions()->IsSparse()
                && !elementPart.TestFlag(c_ScenarioData) && elementPart.Keys())
                elementPart.MatchSparseToDimensions(*this, changed);
            if (adapting && dimensionPart.Count() > 0 && Variable().TestFlag(VariableValuesDataVariable)
                && !Value().IsNull() && m_ValueDimensionsKnown)
                ReshapeDataValue(dimensionPart.ValueDimensions());
            if (dimensionPart.Count() > 0 && !elementPart.TestFlag(c_ScenarioData))
                UpdatePositionsInGrid();
            dimensionPart.UpdateLastValidCardinality();
            dimensionPart.SetFlag(c_DimensionsMatched, true);
        } catch (const XkCompilerException& error) {
            AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), error.Location(), error.IsWarning()));
            dimensions = dimensionPart.ValueDimensions();
            dimensionPart.SetValueDimensions(XkDimensions());
            m_ValueDimensionsKnown = false;
            changed = true;
        } catch (const std::bad_alloc&) {
            AddErrorInfo(XkDefinitionErrorInfo(this, VariableValuesText("Not enough memory"), {}, false));
            dimensions = dimensionPart.ValueDimensions();
            dimensionPart.SetValueDimensions(XkDimensions());
            m_ValueDimensionsKnown = false;
            changed = true;
        } catch (...) {
            AddErrorInfo(
                XkDefinitionErrorInfo(this, VariableValuesText("System error while compiling variable"), {}, false));
            dimensions = dimensionPart.ValueDimensions();
            dimensionPart.SetValueDimensions(XkDimensions());
            m_ValueDimensionsKnown = false;
            changed = true;
        }
    }

    if (changed) {
        if (m_Flows)
            m_Flows->SetValueDimensions(dimensionPart.ValueDimensions(), true);
        const XkValue value = Value();
        if (Variable().TestFlag(VariableValuesDataVariable) && !value.IsNull() && dimensionPart.Count() > 0) {
            const XkDimensions& now = dimensionPart.ValueDimensions();
            if (m_ValueDimensionsKnown && value->Dimensions()->CompactElementCount() == now->CompactElementCount()) {
                XkValue own = value;
                own.ChangeDimensions(now);
                StoreValue(own, XkValue());
            } else {
                qDebug() << "SetValueDimensions"
                         << "data dropped: element counts differ" << Variable().Name();
                StoreValue(XkValue(), XkValue());
            }
        } else {
            StoreValue(XkValue(), XkValue());
            Chunks().Main().ClearKeepStatus();
            SetFlag(VariableValuesDefinitionChanged, true);
            SetInstructionChange();
        }
    }

    const XkDimensions& now = dimensionPart.ValueDimensions();
    if (m_ValueDimensionsKnown && !scenarioDataOnEntry && subChunks && now.Count() >= 1) {
        if (WithinElementLimit(now)) {
            Chunks().CreateSubChunks(int(now->LongCompactElementCount()));
            Chunks().Main().Clear(*this);
        } else {
            const QString name = XkSerializable::c_LoadingExternal ? Variable().Name() : QString();
            const QString message = TooManyElementsMessage(now, name);
            if (dimensionPart.Count() > 0) {
                dimensionPart.RemoveErrorInfo();
                dimensionPart.AddErrorInfo(XkDefinitionErrorInfo(&dimensionPart, message, {}, false));
            } else {
                AddErrorInfo(XkDefinitionErrorInfo(this, message, {}, true));
            }
            dimensions = now;
            dimensionPart.SetValueDimensions(XkDimensions());
            dimensionPart.SetDimensionsWithoutTime(XkDimensions());
            m_ValueDimensionsKnown = false;
            StoreValue(XkValue(), XkValue());
            changed = true;
            Chunks().ClearSubChunks();
        }
    } else {
        Chunks().ClearSubChunks();
    }

    if (!TestFlag(c_SpecialStock) && !Flows() && TestFlag(VariableValuesLinear))
        Chunks().ClearPropertyBits(VariableValuesContinuousBit);
    if (HasExplicitHistory())
        Chunks().SetExplicitHistory();
    else
        Chunks().ClearExplicitHistory();
    return changed;
}

void XkVariableDefinition::ClearValueDimensions()
{
    if (!m_ValueDimensionsKnown)
        return;
    ClearValue();
    DimensionPart().SetValueDimensions(XkDimensions());
    DimensionPart().SetDimensionsWithoutTime(XkDimensions());
    m_ValueDimensionsKnown = false;
    if (!Chunks().Empty()) {
        SetInstructionChange();
        Chunks().Main().ClearKeepStatus();
    }
}

XkDimensions::SparseOffsets XkVariableDefinition::SparseKeyRecord(
    const XkDimensions& dimensions, const QVector<XkValueElements>& tuples, const QStringList& texts)
{
    XkDimensions::SparseOffsets record(true);
    const QVector<int>& sparse = dimensions->SparsePositions();
    for (int i = 0; i < tuples.size(); ++i) {
        const XkValueElements& tuple = tuples[i];
        const QString text = texts.value(i);
        if (tuple.Count() != sparse.size())
            throw XkCompilerException(VariableValuesText("Type or unit mismatch."), XkSourceLocation());
        for (int k = 0; k < tuple.Count(); ++k) {
            const XkType& type = dimensions->At(sparse[k]).Type();
            if (tuple.At(k).IsNull() || !type.Contains(type.CreateValue(tuple.At(k))))
                throw XkCompilerException(
                    VariableValuesText("Sparse key value is not member of dimension."), XkSourceLocation());
        }
        if (!record.Unshared()->Insert(tuple).second)
            throw XkCompilerException(
                VariableValuesText("Sparse keys %1 already defined.").arg(text), XkSourceLocation());
    }
    record.Unshared()->UpdateOffsets();
    return record;
}

XkValueElements XkVariableDefinition::SparseKeyTuple(KeyDefinition& key, const XkDimensions& dimensions)
{
    const XkTokens& tokens = key.GetTokens();
    if (tokens.IsEmpty())
        ThrowValueExpected(XkSourceLocation());
    const QVector<int>& sparse = dimensions->SparsePositions();
    XkFunction::ExpressionDimensions dims(true, false);
    const XkToken* cursor = tokens.List().constData();
    XkValueElements tuple;
    for (int k = 0; k < sparse.size(); ++k) {
        if (k > 0) {
            if (!XkExpressionParser::IsWord(*cursor, XkExpressionParser::ListSep))
                ThrowListSeparatorExpected(XkSourceLocation(*cursor), VariableValuesListSeparator(key));
            ++cursor;
        }
        const XkToken* first = cursor;
        if (cursor->Type() == XkToken::EndToken)
            ThrowValueExpected(XkSourceLocation(*cursor));
        XkFunction::Parameter node = XkFunction::GetExpr(dims, key, cursor, 0);
        node->LoadIfVariable(dims, key, XkFunction::LoadWholeArray);
        const XkSourceLocation at(first, cursor == first ? first : cursor - 1);
        if (node->ConstValue.IsNull())
            ThrowValueExpected(at);
        const XkValue& value = node->ConstValue;
        const XkType& type = dimensions->At(sparse[k]).Type();
        if (value->Dimensions().Count() != 0 || !value->Type().Compatible(type))
            throw XkCompilerException(VariableValuesText("Type or unit mismatch."), at);
        tuple.Append(value);
    }
    // More elements than sparse dimensions: the tuple does not fit.
    if (cursor->Type() != XkToken::EndToken)
        throw XkCompilerException(VariableValuesText("Type or unit mismatch."), XkSourceLocation(*cursor));
    return tuple;
}

namespace {
// The key tuple of every key definition in order and the record they make;
// errors without a location of their own are located at the key at fault.
XkDimensions::SparseOffsets VariableValuesReadKeys(
    const XkVariableDefinition::KeyDefinitions* keys, const XkDimensions& dimensions, QVector<XkValueElements>& tuples)
{
    XkDimensions::SparseOffsets record(true);
    if (!keys)
        return record;
    for (const auto& key : keys->Definitions()) {
        const XkSourceLocation whole(key->GetTokens().List());
        try {
            const XkValueElements tuple = XkVariableDefinition::SparseKeyTuple(*key, dimensions);
            for (int k = 0; k < tuple.Count(); ++k) {
                const XkType& type = dimensions->At(dimensions->SparsePositions()[k]).Type();
                if (!type.Contains(type.CreateValue(tuple.At(k))))
                    throw XkCompilerException(
                        VariableValuesText("Sparse key value is not member of dimension."), whole);
            }
            if (!record.Unshared()->Insert(tuple).second) {
                QString text;
                for (const XkToken& token : key->GetTokens().List()) {
                    if (token.Type() == XkToken::EndToken)
                        continue;
                    if (XkExpressionParser::IsWord(token, XkExpressionParser::ListSep))
                        text += VariableValuesListSeparator(*key) + QLatin1Char(' ');
                    else if (const XkNamedObject* object = token.ObjectPtr())
                        text += XkExpressionParser::NameInMessage(*object, *key);
                    else
                        text += token.TokenText();
                }
                throw XkCompilerException(VariableValuesText("Sparse keys %1 already defined.").arg(text), whole);
            }
            tuples.append(tuple);
        } catch (const XkCompilerException& error) {
            if (!error.Location().IsNull() || whole.IsNull())
                throw;
            throw XkCompilerException(error.Message(), whole, error.IsWarning());
        }
    }
    record.Unshared()->UpdateOffsets();
    return record;
}

// Where a fault of an element definition is shown: its own text, else the
// element part's.
XkSourceLocation VariableValuesAt(const XkDefinition& definition)
{
    return XkSourceLocation(definition.GetTokens().List());
}
} // namespace

XkDimensions::SparseOffsets XkVariableDefinition::MatchSparseKeys()
{
    QVector<XkValueElements> tuples;
    return VariableValuesReadKeys(ElementPart().Keys(), DimensionPart().ValueDimensions(), tuples);
}

// ---- Last valid cardinality and the element definitions of one key -------------------

void XkVariableDefinition::DimensionDefinitions::UpdateLastValidCardinality()
{
    if (!Whole().HasValueDimensions())
        return;
    const XkDimensions& dims = m_ValueDimensions;
    const int n = std::min(dims.Count(), Count());
    for (int d = 0; d < n; ++d)
        m_Definitions[size_t(d)]->SetLastValidCardinality(dims->At(d).CompactElementCount());
}

XkVariableDefinition::DimensionDefinition& XkVariableDefinition::DimensionDefinitions::AcquireAt(int index)
{
    if (index < 0)
        XK_INVALID_CALL(QStringLiteral("AcquireAt"));
    while (Count() <= index)
        Insert(Count());
    return *m_Definitions[size_t(index)];
}

int XkVariableDefinition::DimensionDefinitions::CorrespondingCompactElementDefinitionCount() const
{
    if (Whole().Variable().TestFlag(VariableValuesDataVariable))
        return 1;
    qint64 count = 1;
    for (const auto& definition : m_Definitions) {
        switch (definition->Kind()) {
        case DimEachElement:
            count *= definition->LastValidCardinality();
            break;
        case DimFirstAndFollowing:
        case DimLeadingAndLast:
            count *= 2;
            break;
        default:
            break;
        }
        if (count > c_MaxElementCount)
            throw XkCompilerException(VariableValuesText("Too many elements."), XkSourceLocation());
    }
    return int(count);
}

// ---- Sorting element definitions into the order of the sparse keys -------------------

class XkVariableDefinition::UndoMatchSparseCommand : public XkCommand
{
public:
    UndoMatchSparseCommand(XkNamedVariable& variable, int keys, int block)
        : m_Variable(&variable)
        , m_Block(block)
        , m_TargetRows(keys, 0)
        , m_SerializedKeys(keys)
    { }
    void SetTargetRow(int row, int key) { m_TargetRows[row] = key; }
    void SetSerializedKey(int key, const XkTokens& tokens)
    {
        m_SerializedKeys[key] = tokens.Rep() ? tokens->SerializedText() : QString();
    }

    void Do(XkUndoManager&) override
    {
        XkVariableDefinition& definition = m_Variable->VariableDefinition();
        ElementDefinitions& elements = definition.ElementPart();
        const int n = int(m_TargetRows.size());
        // The key definitions as they were written.
        elements.DeleteKeys();
        KeyDefinitions& keys = elements.AcquireKeys();
        XkDeserializeContext context;
        for (int i = 0; i < n; ++i) {
            KeyDefinition& key = keys.Insert(keys.Count());
            key.SetFirstElement(i * m_Block);
            XkSerializedText::Deserialize(key, m_SerializedKeys[i], context);
        }
        // Every row of element definitions back to its key.
        ElementDefinitions::DefinitionVector& present = elements.Definitions();
        ElementDefinitions::DefinitionVector restored(size_t(n) * size_t(m_Block));
        for (int r = 0; r < n; ++r) {
            for (int k = 0; k < m_Block; ++k) {
                const size_t from = size_t(r) * size_t(m_Block) + size_t(k);
                const size_t to = size_t(m_TargetRows[r]) * size_t(m_Block) + size_t(k);
                if (from < present.size() && to < restored.size())
                    restored[to] = std::move(present[from]);
            }
        }
        for (size_t i = 0; i < restored.size(); ++i) {
            if (!restored[i])
                restored[i] = std::make_unique<ElementDefinition>(definition, int(i));
        }
        for (std::unique_ptr<ElementDefinition>& left : present) {
            if (left)
                left->ClearTokensAndSources();
        }
        elements.SetDefinitions(std::move(restored));
        definition.DimensionPart().SetFlag(c_DimensionsMatched, false);
    }

private:
    XkNamedVariable* m_Variable;
    int m_Block;
    std::vector<int> m_TargetRows;
    std::vector<QString> m_SerializedKeys;
};

void XkVariableDefinition::ElementDefinitions::SetDefinitions(DefinitionVector definitions)
{
    m_Definitions = std::move(definitions);
    Renumber();
}

void XkVariableDefinition::ElementDefinitions::MatchSparseToDimensions(XkVariableDefinition& definition, bool& changed)
{
    DimensionDefinitions& dimensionPart = definition.DimensionPart();
    const XkDimensions& dims = dimensionPart.ValueDimensions();
    const int block = dimensionPart.CorrespondingCompactElementDefinitionCount();
    const int keyCount = m_pKeys ? m_pKeys->Count() : 0;
    const int used = dims->Offsets().IsNull() ? 0 : dims->Offsets()->Count();
    if (keyCount != used) {
        XkDimensions cleared = dims;
        cleared.Unshared().ClearKeys();
        definition.RecordValueDimensions(cleared, definition.HasExplicitHistory());
        changed = true;
    }

    QVector<XkValueElements> tuples;
    const XkDimensions::SparseOffsets record = VariableValuesReadKeys(m_pKeys, dimensionPart.ValueDimensions(), tuples);
    if (!(dimensionPart.ValueDimensions()->Offsets() == record)) {
        XkDimensions keyed = dimensionPart.ValueDimensions();
        keyed.Unshared().SetKeys(record);
        definition.RecordValueDimensions(keyed, definition.HasExplicitHistory());
        changed = true;
    }

    // Parsed keys can be written back when the sorting is undone.
    XkModel* model = definition.Variable().Model();
    XkPtr<UndoMatchSparseCommand> undo;
    if (TestFlag(Parsed) && model && model->UndoManager().Enabled())
        undo = new UndoMatchSparseCommand(definition.Variable(), keyCount, block);

    // Key i owns the element definitions from its first up to the next
    // key's first; keys that do not know their first own one block each.
    const KeyDefinitions::DefinitionVector& keys = m_pKeys->Definitions();
    bool firstsKnown = true;
    for (const auto& key : keys)
        firstsKnown = firstsKnown && key->FirstElement() >= 0;
    const int present = Count();
    const auto firstOf = [&](int i) {
        if (i >= keyCount)
            return present;
        return std::min(present, firstsKnown ? keys[size_t(i)]->FirstElement() : i * block);
    };
    // Every key is checked before anything moves: a fault leaves the
    // element definitions as they are.
    for (int i = 0; i < keyCount; ++i) {
        const int first = firstOf(i);
        const int end = std::max(first, firstOf(i + 1));
        if (end - first > block)
            throw XkCompilerException(
                VariableValuesText("Too many elements."), VariableValuesAt(*m_Definitions[size_t(first + block)]));
        if (end - first < block) {
            const XkSourceLocation at
                = end > first ? VariableValuesAt(*m_Definitions[size_t(end - 1)]) : VariableValuesAt(*keys[size_t(i)]);
            throw XkCompilerException(VariableValuesText("Too few elements."), at);
        }
    }
    DefinitionVector sorted(size_t(keyCount) * size_t(block));
    for (int i = 0; i < keyCount; ++i) {
        const int first = firstOf(i);
        const int offset = record->Offset(tuples[i]);
        if (undo) {
            undo->SetTargetRow(offset, i);
            undo->SetSerializedKey(i, keys[size_t(i)]->GetTokens());
        }
        for (int j = 0; j < block; ++j)
            sorted[size_t(offset) * size_t(block) + size_t(j)] = std::move(m_Definitions[size_t(first + j)]);
    }
    // What no key owns goes, clean, with its tokens.
    for (std::unique_ptr<ElementDefinition>& left : m_Definitions) {
        if (!left)
            continue;
        left->SetFlag(RefreshReasons, false);
        while (left->IsDirty())
            left->BecomeClean(0);
        left->ClearTokensAndSources();
    }
    SetDefinitions(std::move(sorted));
    // The keys now live in the value dimensions.
    DeleteKeys();
    if (undo)
        model->UndoManager().Add(XkPtr<XkUndoUnit>(undo.Get()));
    // Element definitions wait for the keys before they compile: those that
    // never compiled do so now, against the matched dimensions; validation
    // brings them to the common type.
    for (const std::unique_ptr<ElementDefinition>& element : m_Definitions) {
        if (!TestFlag(c_ElementWise) || element->ValueType() || element->IsDirty() || !element->HasTokens())
            continue;
        element->SetFlag(TokensChanged, true);
        element->Refresh();
    }
    SetFlag(c_ValidateElements, true);
}
